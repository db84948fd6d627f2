/*
 * Orders paths for cutting, either as traced or inside first, where every path's nested paths are
 * cut before the path that holds them. inside_first_order walks the nesting from Nesting with a
 * stack of PathPicker frames, one per group of siblings, choosing by the head position. Each
 * emitted path is started by step_from, and the head then moves to the step's end. path_length and
 * travel_length measure the cut and the moves between cuts along an order.
 */
#include <cmath>
#include <limits>

#include "export/cut_plan.h"
#include "export/path_picker.h"
#include "platform/geom/plane.h"

namespace qv {

namespace {

using geom::squared_distance;

// The paths listed by their containers: the children of each path side by
// side (by index), the roots after them.
class Nesting {
  public:
    // This is a counting sort by parent, with roots in slot n_. For parents {-1,0,0}, first_
    // becomes [0,2,2,2,3], so children(0) is {1,2} and roots() is {0}. The extra entry in first_
    // lets the root slot have an end.
    explicit Nesting(const Hierarchy& h) : n_(h.parent.size()), first_(n_ + 2, 0), listed_(n_) {
        const auto slot = [&](std::size_t i) {
            const int p = h.parent[i];
            return p >= 0 ? static_cast<std::size_t>(p) : n_;
        };
        for (std::size_t i = 0; i < n_; ++i) ++first_[slot(i) + 1];
        for (std::size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
        // fill starts at each slot's offset and advances as indices are placed, so siblings keep
        // ascending index order.
        std::vector<std::uint32_t> fill(first_.begin(), first_.end() - 1);
        for (std::size_t i = 0; i < n_; ++i) listed_[fill[slot(i)]++] = static_cast<int>(i);
    }

    std::span<const int> children(std::size_t p) const {
        return {listed_.data() + first_[p], listed_.data() + first_[p + 1]};
    }
    std::span<const int> roots() const { return children(n_); }

  private:
    std::size_t n_;
    std::vector<std::uint32_t> first_;
    std::vector<int> listed_;
};

// The step that cuts the path from the head: an open path from its nearer end,
// a closed one from its vertex nearest to the head, counter-clockwise when its
// depth is even and clockwise when odd (the other way round with `climb`).
CutStep step_from(const PlanPath& path, int id, int depth, const MmPoint& head, bool climb) {
    const auto pts = path.pts;
    CutStep step;
    step.index = id;
    if (pts.empty()) return step;
    if (!path.closed) {
        // An open path is cut from its end nearer the head. On a tie it runs forward from its
        // first point.
        step.reverse = squared_distance(pts.back(), head) < squared_distance(pts.front(), head);
        step.start = step.reverse ? static_cast<int>(pts.size() - 1) : 0;
        return step;
    }
    std::size_t best = 0;
    double bd = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const double d = squared_distance(pts[k], head);
        if (d < bd) {
            bd = d;
            best = k;
        }
    }
    step.start = static_cast<int>(best);
    // Direction comes from the sign of the area. Even depths want counter-clockwise and odd depths
    // clockwise, swapped by climb. For example, a depth-1 path that is counter-clockwise, with
    // climb off, is reversed. Paths of fewer than 3 points are never reversed.
    const bool ccw = geom::signed_area(pts) > 0.0;
    const bool want_ccw = (depth % 2 == 0) != climb;
    step.reverse = pts.size() >= 3 && ccw != want_ccw;
    return step;
}

}  // namespace

std::vector<CutStep> traced_order(std::size_t count) {
    std::vector<CutStep> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i].index = static_cast<int>(i);
    return order;
}

std::vector<CutStep> inside_first_order(std::span<const PlanPath> paths, const Hierarchy& h,
                                        MmPoint head, bool climb) {
    const std::size_t n = paths.size();
    const Nesting nesting(h);
    std::vector<char> used(n, 0);
    std::vector<CutStep> order;
    order.reserve(n);

    const auto emit = [&](int id) {
        const PlanPath& path = paths[static_cast<std::size_t>(id)];
        const CutStep step =
            step_from(path, id, h.depth[static_cast<std::size_t>(id)], head, climb);
        if (!path.pts.empty()) head = step_end(path.pts, path.closed, step);
        order.push_back(step);
    };

    // after is the parent to emit once all of this frame's children are exhausted. For the root
    // frame it is -1, so nothing is emitted.
    struct Frame {
        PathPicker picker;
        int after;
    };
    std::vector<Frame> stack;
    stack.push_back({PathPicker(paths, nesting.roots(), used), -1});
    while (!stack.empty()) {
        // The picker chooses from the current head, and emit moves the head after each path, so
        // each choice follows the last cut's end.
        const int c = stack.back().picker.pick(head);
        if (c < 0) {
            const int after = stack.back().after;
            stack.pop_back();
            if (after >= 0) emit(after);
            continue;
        }
        const std::span<const int> kids = nesting.children(static_cast<std::size_t>(c));
        if (kids.empty()) {
            emit(c);
        } else if (kids.size() == 1 &&
                   nesting.children(static_cast<std::size_t>(kids[0])).empty()) {
            // A single path inside (a hole without parts in it): no picking.
            used[static_cast<std::size_t>(kids[0])] = 1;
            emit(kids[0]);
            emit(c);
        } else
            stack.push_back({PathPicker(paths, kids, used), c});
    }
    // Paths no picker held (no points) keep their place at the end.
    for (std::size_t i = 0; i < n; ++i)
        if (!used[i] && paths[i].pts.empty()) order.push_back({static_cast<int>(i), 0, false});
    // The pickers share `used`; the single-child branch sets it by hand because no picker takes
    // that child.
    return order;
}

double path_length(std::span<const MmPoint> pts, bool closed) {
    double len = 0.0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        len += std::sqrt(squared_distance(pts[i - 1], pts[i]));
    // The closing side is counted only for more than two points.
    if (closed && pts.size() > 2) len += std::sqrt(squared_distance(pts.back(), pts.front()));
    return len;
}

MmPoint step_end(std::span<const MmPoint> pts, bool closed, const CutStep& step) {
    if (pts.empty()) return {};
    const std::size_t n = pts.size();
    const std::size_t s = static_cast<std::size_t>(step.start) % n;
    if (closed) return pts[s];
    // A closed cut ends where it starts. An open one ends at its other end: forward from 0 on 5
    // points ends at pts[4], and reversed from 4 ends at pts[(4+1)%5] = pts[0].
    return step.reverse ? pts[(s + 1) % n] : pts[(s + n - 1) % n];
}

double travel_length(std::span<const PlanPath> paths, std::span<const CutStep> order,
                     MmPoint head) {
    double len = 0.0;
    for (const CutStep& s : order) {
        const PlanPath& p = paths[static_cast<std::size_t>(s.index)];
        if (p.pts.empty()) continue;
        // Only the straight moves from the head to each step's start are summed, not the cuts
        // themselves.
        len += std::sqrt(
            squared_distance(head, p.pts[static_cast<std::size_t>(s.start) % p.pts.size()]));
        head = step_end(p.pts, p.closed, s);
    }
    return len;
}

}  // namespace qv
