#pragma once
// The cut plan of a drawing: which paths are holes (nesting depth by even-odd
// containment) and in which order, from which vertex and in which direction a
// machine cuts them. The plan is a permutation with a start vertex and a
// reverse flag per path, so that any data kept per path (curve segments,
// open/closed) follows it through apply_step().
#include <span>
#include <vector>

#include "export/mm_mapping.h"

namespace qv {

// One path of the drawing. Open paths (closed = false) contain nothing; they
// get the depth of where they lie and take part in the order.
struct PlanPath {
    std::span<const MmPoint> pts;
    bool closed = true;
};

struct Hierarchy {
    // The innermost closed path containing the path, -1 for none.
    std::vector<int> parent;
    // How many closed paths contain the path (even-odd): even for outer
    // outlines and the parts inside holes, odd for holes.
    std::vector<int> depth;
};

// Containment of each path by a point just inside it (for an open path, the
// midpoint of its first segment): robust to outlines that touch or share
// edges. A grid of the edges and an index of the paths' boxes keep it near
// linear in the number of edges. Paths of fewer than 3 points, or of no area,
// contain nothing.
Hierarchy contour_hierarchy(std::span<const PlanPath> paths);

inline bool is_hole(const Hierarchy& h, std::size_t i) {
    return h.depth[i] % 2 == 1;
}

// One cut: the path, the vertex it starts at and whether it runs backwards
// from there (index, index - 1, ...). An open path starts at one of its ends.
struct CutStep {
    int index = 0;
    int start = 0;
    bool reverse = false;
};

// The order as traced: every path from its first vertex, forwards.
std::vector<CutStep> traced_order(std::size_t count);

// Holes and inner parts before the paths that contain them; among the paths
// of one container, nearest-neighbour travel from the head's position (which
// starts at `head`); each closed path starts at its vertex nearest to the
// head and runs counter-clockwise when its depth is even and clockwise when
// odd (the other way round with `climb`).
std::vector<CutStep> inside_first_order(std::span<const PlanPath> paths, const Hierarchy& h,
                                        MmPoint head, bool climb);

// The points of a path as the step cuts them (a closed path keeps its first
// point unrepeated).
template <class Point>
std::vector<Point> apply_step(const std::vector<Point>& pts, const CutStep& step) {
    std::vector<Point> out;
    const std::size_t n = pts.size();
    out.reserve(n);
    if (n == 0) return out;
    std::size_t k = static_cast<std::size_t>(step.start) % n;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(pts[k]);
        k = step.reverse ? (k + n - 1) % n : (k + 1) % n;
    }
    return out;
}

// The length of the path, with the closing segment when closed.
double path_length(std::span<const MmPoint> pts, bool closed);

// Where the head stands after the step.
MmPoint step_end(std::span<const MmPoint> pts, bool closed, const CutStep& step);

// The head's travel (pen up) from `head` through the steps.
double travel_length(std::span<const PlanPath> paths, std::span<const CutStep> order, MmPoint head);

}  // namespace qv
