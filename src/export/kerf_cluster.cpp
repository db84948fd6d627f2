/*
 * Compensates one cluster of nested contours without the clipping library's union, by splitting it
 * into units and joining their results. cluster_by_units prepares oriented rings and returns
 * false, leaving the caller to fall back, when the cluster is too large, a ring degenerates, a
 * parent lies outside the cluster, rings cross, or the geometry nests other than h says.
 * make_units groups the outer outlines into unit 0 and gives each hole a unit of its own with the
 * parts in it. join_units offsets the units in depth order and links each hole unit under the
 * outline holding its container. depth_first then reorders the joined outlines so that each is
 * followed by those it holds.
 */
#include <algorithm>
#include <cstddef>

#include "export/kerf_units.h"

namespace qv::kerf {

namespace {

// What a thread reuses from one cluster to the next.
struct Scratch {
    // Indexed by local member index; the vector only grows, so the point storage of each ring is
    // reused across clusters.
    std::vector<Ring> rings;
    std::vector<const Ring*> all, in;
    std::vector<Unit> units;
    std::vector<int> unit_of, holder, first_child, next_sibling, last_child, stack, index;
    KerfResult joined;
    UnitResult res;
};

// The members of a cluster (ascending) by their local index.
class Members {
  public:
    // Holds a reference, so member_list must outlive this object; local() relies on the list being
    // sorted ascending.
    explicit Members(const std::vector<int>& members) : members_(members) {}
    // The local index of contour i, -1 when it is not a member.
    int local(int i) const {
        const auto it = std::lower_bound(members_.begin(), members_.end(), i);
        return it != members_.end() && *it == i ? static_cast<int>(it - members_.begin()) : -1;
    }
    std::size_t size() const { return members_.size(); }
    int operator[](std::size_t j) const { return members_[j]; }

  private:
    const std::vector<int>& members_;
};

// Whether the contours nest as their hierarchy says.
bool nest_as_said(const Hierarchy& h, const Members& members, const Scratch& w) {
    const std::size_t m = members.size();
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        const Ring& c = w.rings[j];
        int holders = 0;
        // A top-level contour needs no parent among its holders.
        bool parent_holds = h.parent[i] < 0;
        for (std::size_t x = 0; x < m; ++x) {
            // The box test is a cheap filter; the even-odd test of the first point then decides
            // whether ring x holds ring j.
            if (x == j || !box_within(c, w.rings[x]) || !inside(c.p[0], w.rings[x])) continue;
            ++holders;
            if (members[x] == h.parent[i]) parent_holds = true;
        }
        // The number of holders must equal the depth, and the parent must be one of them;
        // otherwise the cluster falls back.
        if (holders != h.depth[i] || !parent_holds) return false;
    }
    return true;
}

// The units into w.units: the outer outlines, then each hole with the parts in
// it, by depth. Returns how many.
std::size_t make_units(const Hierarchy& h, const Members& members, Scratch& w) {
    const std::size_t m = members.size();
    // Unit 0 is reserved for the outer outlines, so hole units are numbered from 1.
    std::size_t units = 1;
    const auto add_unit = [&](bool hole) {
        // Grows w.units only when needed and clears members in place, keeping the vectors'
        // capacity.
        if (w.units.size() <= units) w.units.resize(units + 1);
        w.units[units].members.clear();
        w.units[units].hole = hole;
        return units++;
    };
    if (w.units.empty()) w.units.resize(1);
    w.units[0].members.clear();
    w.units[0].hole = false;
    w.unit_of.assign(m, -1);
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        if (h.depth[i] == 0) {
            w.units[0].members.push_back(members[j]);
        } else if (h.depth[i] % 2 == 1) {
            const std::size_t u = add_unit(true);
            w.unit_of[j] = static_cast<int>(u);
            w.units[u].members.push_back(members[j]);
        }
    }
    // Runs as a second pass because a part may come before its hole in member order. For example,
    // with A at depth 0, B at 1 under A, C at 2 under B and D at 1 under A, the units are {A}, {B,
    // C} and {D}.
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        if (h.depth[i] > 0 && h.depth[i] % 2 == 0)
            w.units[static_cast<std::size_t>(
                        w.unit_of[static_cast<std::size_t>(members.local(h.parent[i]))])]
                .members.push_back(members[j]);
    }
    const auto depth_of = [&](const Unit& u) {
        return h.depth[static_cast<std::size_t>(u.members[0])];
    };
    const auto by_depth = [&](const Unit& a, const Unit& b) { return depth_of(a) < depth_of(b); };
    const auto first = w.units.begin() + 1;
    const auto last = w.units.begin() + static_cast<std::ptrdiff_t>(units);
    // Depth order makes the unit that holds a hole's container come earlier, so its holder entry
    // is set before the hole needs it. The stable sort keeps member order among holes of equal
    // depth.
    if (!std::is_sorted(first, last, by_depth)) std::stable_sort(first, last, by_depth);
    return units;
}

// The units' results joined up into w.joined: a hole unit's outermost
// outlines lie in the outline that holds the hole's container. False when a
// hole's container merged away.
bool join_units(const MmContours& contours, const Hierarchy& h, const Members& members,
                std::size_t units, const Step& s, Scratch& w) {
    KerfResult& joined = w.joined;
    joined.paths.clear();
    joined.hierarchy.parent.clear();
    joined.hierarchy.depth.clear();
    // Each member's holder is the index in `joined` of the outline that encloses it after
    // offsetting; -1 means none.
    w.holder.assign(members.size(), -1);  // by local index, into `joined`
    for (std::size_t k = 0; k < units; ++k) {
        const Unit& u = w.units[k];
        w.in.clear();
        for (const int i : u.members)
            w.in.push_back(&w.rings[static_cast<std::size_t>(members.local(i))]);
        int base = -1;
        if (u.hole) {
            base = w.holder[static_cast<std::size_t>(
                members.local(h.parent[static_cast<std::size_t>(u.members[0])]))];
            // The contour holding this hole produced no outline, for example because it merged
            // away, so the hole cannot be placed.
            if (base < 0) return false;
        }
        UnitResult& res = w.res;
        // unit_direct is tried first; when it returns false, unit_clipper computes the unit
        // instead.
        if (!unit_direct(u, w.in, s, res)) unit_clipper(u, contours, w.in, s.d, res);
        const int first = static_cast<int>(joined.paths.size());
        // A hole unit's outlines sit one level below the outline that holds it.
        const int base_depth =
            base < 0 ? 0 : joined.hierarchy.depth[static_cast<std::size_t>(base)] + 1;
        for (std::size_t o = 0; o < res.kerf.paths.size(); ++o) {
            const int p = res.kerf.hierarchy.parent[o];
            joined.paths.push_back(std::move(res.kerf.paths[o]));
            joined.hierarchy.parent.push_back(p >= 0 ? first + p : base);
            joined.hierarchy.depth.push_back(base_depth + res.kerf.hierarchy.depth[o]);
        }
        // A hole unit's member 0 is the hole itself, which is skipped. A negative res.holder falls
        // back to base.
        for (std::size_t j = u.hole ? 1 : 0; j < u.members.size(); ++j)
            w.holder[static_cast<std::size_t>(members.local(u.members[j]))] =
                res.holder[j] >= 0 ? first + res.holder[j] : base;
    }
    return true;
}

// Each outline of w.joined followed by those it holds, as the clipping library
// gives them (parents already come before their children), appended to out.
void depth_first(Scratch& w, KerfResult& out) {
    KerfResult& joined = w.joined;
    const std::size_t count = joined.paths.size();
    w.first_child.assign(count, -1);
    w.next_sibling.assign(count, -1);
    w.last_child.assign(count, -1);
    int first_root = -1, last_root = -1;
    // Builds linked child lists in the order the outlines appear, so that siblings keep their
    // relative order.
    for (std::size_t o = 0; o < count; ++o) {
        const int p = joined.hierarchy.parent[o];
        int& last = p >= 0 ? w.last_child[static_cast<std::size_t>(p)] : last_root;
        if (last >= 0)
            w.next_sibling[static_cast<std::size_t>(last)] = static_cast<int>(o);
        else
            (p >= 0 ? w.first_child[static_cast<std::size_t>(p)] : first_root) =
                static_cast<int>(o);
        last = static_cast<int>(o);
    }
    w.index.assign(count, -1);
    w.stack.clear();
    out.paths.reserve(count);
    out.hierarchy.parent.reserve(count);
    out.hierarchy.depth.reserve(count);
    // Preorder walk without recursion: the stack keeps the next sibling to resume once a subtree
    // ends. For example, joined parents [-1, -1, 0] come out in the order 0, 2, 1 with parents -1,
    // 0, -1.
    for (int o = first_root; o >= 0;) {
        const auto uo = static_cast<std::size_t>(o);
        const int p = joined.hierarchy.parent[uo];
        w.index[uo] = static_cast<int>(out.paths.size());
        out.paths.push_back(std::move(joined.paths[uo]));
        // Valid because a parent precedes its children in `joined`, so its new index is already
        // set.
        out.hierarchy.parent.push_back(p >= 0 ? w.index[static_cast<std::size_t>(p)] : -1);
        out.hierarchy.depth.push_back(joined.hierarchy.depth[uo]);
        if (w.first_child[uo] >= 0) {
            w.stack.push_back(w.next_sibling[uo]);
            o = w.first_child[uo];
        } else {
            o = w.next_sibling[uo];
        }
        while (o < 0 && !w.stack.empty()) {
            o = w.stack.back();
            w.stack.pop_back();
        }
    }
}

}  // namespace

bool cluster_by_units(const MmContours& contours, const Hierarchy& h,
                      const std::vector<int>& member_list, const Step& s, KerfResult& out) {
    // Thread-local, so clusters processed on different threads use separate buffers; every field
    // is reset or overwritten before use.
    thread_local Scratch w;
    const Members members(member_list);
    const std::size_t m = members.size();
    // The nesting and band checks compare every pair of contours.
    if (m > kMaxDirect) return false;
    if (w.rings.size() < m) w.rings.resize(m);
    w.all.resize(m);
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        // Odd depth marks a hole, so prepare_ring turns the ring to keep the material on its left.
        if (!prepare_ring(contours[i], h.depth[i] % 2 == 1, w.rings[j])) return false;
        // Every parent must be in the cluster; otherwise the local() lookups in make_units and
        // join_units would give -1.
        if (h.parent[i] >= 0 && members.local(h.parent[i]) < 0) return false;
        w.all[j] = &w.rings[j];
    }
    if (!none_cross(w.all) || !nest_as_said(h, members, w)) return false;
    const std::size_t units = make_units(h, members, w);
    if (!join_units(contours, h, members, units, s, w)) return false;
    // Appends to out without clearing it first.
    depth_first(w, out);
    return true;
}

}  // namespace qv::kerf
