#include <algorithm>
#include <cstddef>

#include "export/kerf_clipper.h"
#include "export/kerf_units.h"

namespace qv::kerf {

namespace {

// The innermost outline of k.paths[from..] at a depth of the parity `odd`
// around q, -1 for none.
int holder_of(const KerfResult& k, std::size_t from, bool odd, const MmPoint& q) {
    int best = -1;
    Ring ring;
    for (std::size_t o = from; o < k.paths.size(); ++o) {
        if ((k.hierarchy.depth[o] % 2 == 1) != odd) continue;
        if (best >= 0 && k.hierarchy.depth[o] <= k.hierarchy.depth[static_cast<std::size_t>(best)])
            continue;
        ring.p = k.paths[o];
        bound(ring);
        if (inside(q, ring)) best = static_cast<int>(o);
    }
    return best;
}

// The unit's contours moved, each marked in `lib` where the library must take
// it: its moved ring turned over or left its side, crossed a ring, or has a
// ring between it and its contour; then what lies within the kerf of a marked
// contour goes with it. False when every contour is marked.
bool mark_library(const Unit& u, const std::vector<const Ring*>& in, const Step& s,
                  std::vector<Ring>& moved_store, std::vector<char>& lib) {
    const std::size_t m = in.size();
    thread_local std::vector<const Ring*> all;
    thread_local std::vector<std::size_t> member_of;  // of each pair of rings in `all`
    thread_local std::vector<std::pair<int, int>> crossings;
    thread_local std::vector<std::size_t> todo;
    all.clear();
    member_of.clear();
    lib.assign(m, 0);
    for (std::size_t j = 0; j < m; ++j) {
        const bool hole = u.hole && j == 0;
        const Ring& c = *in[j];
        Ring& moved = moved_store[j];
        bool ok = offset_ring(c, s, moved);
        if (ok) {
            // The moved ring keeps the contour's direction and lies on its side.
            const double area = geom::twice_signed_area(moved.p);
            ok = (hole ? area < 0.0 : area > 0.0) &&
                 (hole ? inside(moved.p[0], c) : inside(c.p[0], moved));
        }
        if (!ok) {
            lib[j] = 1;
            continue;
        }
        all.push_back(&c);
        all.push_back(&moved);
        member_of.push_back(j);
    }
    crossings.clear();
    none_cross(all, &crossings, true);
    for (const auto& [a, b] : crossings) {
        lib[member_of[static_cast<std::size_t>(a / 2)]] = 1;
        lib[member_of[static_cast<std::size_t>(b / 2)]] = 1;
    }
    // No ring lies between a contour and its moved ring.
    for (std::size_t t = 0; t < member_of.size(); ++t) {
        const std::size_t j = member_of[t];
        const bool hole = u.hole && j == 0;
        const Ring& outer = hole ? *in[j] : moved_store[j];
        const Ring& inner = hole ? moved_store[j] : *in[j];
        for (std::size_t x = 0; x < all.size(); ++x) {
            if (x / 2 == t) continue;
            const Ring& r = *all[x];
            if (box_within(r, outer) && inside(r.p[0], outer) && !inside(r.p[0], inner)) {
                lib[j] = 1;
                lib[member_of[x / 2]] = 1;
            }
        }
    }
    // What lies within the kerf of a contour left to the library goes with it.
    todo.clear();
    for (std::size_t j = 0; j < m; ++j)
        if (lib[j]) todo.push_back(j);
    if (todo.size() == m) return false;
    const double gap = 2.0 * s.d + 1e-3;
    while (!todo.empty()) {
        const std::size_t y = todo.back();
        todo.pop_back();
        for (std::size_t x = 0; x < m; ++x)
            if (!lib[x] && !apart(*in[x], *in[y], gap)) {
                lib[x] = 1;
                todo.push_back(x);
            }
    }
    return !std::all_of(lib.begin(), lib.begin() + static_cast<std::ptrdiff_t>(m),
                        [](char c) { return c != 0; });
}

// A hole unit whose hole the library takes: the hole by the library, with the
// parts in it near it; the others, moved, lie in the outline of what is left
// of the hole around them. False when one of them lies in none.
bool join_hole_by_library(const ClipperLib::Paths& paths, const std::vector<const Ring*>& in,
                          const Step& s, const std::vector<char>& lib,
                          std::vector<Ring>& moved_store, UnitResult& res) {
    KerfResult& k = res.kerf;
    const std::size_t m = in.size();
    append_clipper(paths, s.d, true, -1, 0, k);
    const std::size_t from_lib = k.paths.size();
    for (std::size_t j = 1; j < m; ++j)
        if (lib[j]) res.holder[j] = holder_of(k, 0, true, in[j]->p[0]);
    for (std::size_t j = 1; j < m; ++j) {
        if (lib[j]) continue;
        const int parent = holder_of(k, 0, false, in[j]->p[0]);
        if (parent < 0 || static_cast<std::size_t>(parent) >= from_lib) return false;
        res.holder[j] = static_cast<int>(k.paths.size());
        k.paths.push_back(std::move(moved_store[j].p));
        k.hierarchy.parent.push_back(parent);
        k.hierarchy.depth.push_back(k.hierarchy.depth[static_cast<std::size_t>(parent)] + 1);
    }
    return true;
}

}  // namespace

bool unit_direct(const Unit& u, const std::vector<const Ring*>& in, const Step& s,
                 UnitResult& res) {
    const std::size_t m = in.size();
    thread_local std::vector<Ring> moved_store;
    if (moved_store.size() < m) moved_store.resize(m);
    thread_local std::vector<char> lib;  // left to the library
    if (!mark_library(u, in, s, moved_store, lib)) return false;

    KerfResult& k = res.kerf;
    k.paths.clear();
    k.hierarchy.parent.clear();
    k.hierarchy.depth.clear();
    res.holder.assign(m, -1);
    ClipperLib::Paths paths;
    for (std::size_t j = 0; j < m; ++j)
        if (lib[j]) paths.push_back(to_clipper(in[j]->p));
    if (u.hole && lib[0]) return join_hole_by_library(paths, in, s, lib, moved_store, res);
    // The moved contours (a hole's first, the parts in it inside it), then the
    // library's outlines for the rest.
    const int top_parent = u.hole ? 0 : -1;
    const int top_depth = u.hole ? 1 : 0;
    for (std::size_t j = 0; j < m; ++j) {
        if (lib[j]) continue;
        res.holder[j] = static_cast<int>(k.paths.size());
        k.paths.push_back(std::move(moved_store[j].p));
        const bool hole = u.hole && j == 0;
        k.hierarchy.parent.push_back(hole ? -1 : top_parent);
        k.hierarchy.depth.push_back(hole ? 0 : top_depth);
    }
    const std::size_t from_lib = k.paths.size();
    append_clipper(paths, s.d, false, top_parent, top_depth, k);
    for (std::size_t j = 0; j < m; ++j)
        if (lib[j]) res.holder[j] = holder_of(k, from_lib, top_depth == 1, in[j]->p[0]);
    return true;
}

void unit_clipper(const Unit& u, const MmContours& contours, const std::vector<const Ring*>& in,
                  double d, UnitResult& res) {
    ClipperLib::Paths paths;
    paths.reserve(u.members.size());
    for (const int i : u.members)
        paths.push_back(to_clipper(contours[static_cast<std::size_t>(i)]));
    res.kerf = clipper_offset(paths, d, u.hole);
    // Each part is held by the innermost outline of the result around it that
    // bounds material (even depths for outer outlines, odd ones in a hole).
    const KerfResult& k = res.kerf;
    thread_local std::vector<Ring> out;
    if (out.size() < k.paths.size()) out.resize(k.paths.size());
    for (std::size_t o = 0; o < k.paths.size(); ++o) {
        out[o].p = k.paths[o];
        if (!out[o].p.empty()) bound(out[o]);
    }
    res.holder.assign(in.size(), -1);
    for (std::size_t j = u.hole ? 1 : 0; j < in.size(); ++j) {
        int best = -1;
        for (std::size_t o = 0; o < k.paths.size(); ++o) {
            if (k.hierarchy.depth[o] % 2 != (u.hole ? 1 : 0)) continue;
            if (!box_within(*in[j], out[o]) || !inside(in[j]->p[0], out[o])) continue;
            if (best < 0 ||
                k.hierarchy.depth[o] > k.hierarchy.depth[static_cast<std::size_t>(best)])
                best = static_cast<int>(o);
        }
        res.holder[j] = best;
    }
}

}  // namespace qv::kerf
