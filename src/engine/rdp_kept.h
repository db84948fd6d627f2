#pragma once
// The Ramer-Douglas-Peucker decisions over any sequence of points, so that a
// contour held in memory and one whose points are made as they are read are
// thinned identically.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/trace.h"

namespace qv {

// Points: size(), at(i) and scan(first, last, f), which calls f(i, point) for
// i in [first, last) in order; at least 3 points. Returns the indices of the
// points that survive, in increasing order (always the first and the last).
template <class Points>
std::vector<std::size_t> rdp_kept(const Points& points, double epsilon,
                                  const std::atomic<bool>* cancel) {
    const std::size_t n = points.size();
    std::vector<std::size_t> kept{0, n - 1};
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw Cancelled();
        const auto [start, end] = stack.back();
        stack.pop_back();
        if (end <= start + 1) continue;
        const cv::Point2d a = points.at(start), b = points.at(end);
        const double x1 = a.x, y1 = a.y;
        const double dx = b.x - x1, dy = b.y - y1;
        const double l2 = dx * dx + dy * dy;
        // The farthest point so far: its squared distance e_max and, made
        // only when needed, its distance sqrt(e_max). A point is farther when
        // sqrt(e) > sqrt(e_max), the first of equals winning. The square root
        // is monotonic, so e <= e_max never wins; e above `clear` (e_max
        // raised by far more than a rounding step) always wins, its root
        // being certainly larger; only e between the two pays for both roots.
        double e_max = -1.0, clear = -1.0;
        std::size_t idx = 0;
        bool found = false;
        points.scan(start + 1, end, [&](std::size_t i, const cv::Point2d& q) {
            const double px = q.x, py = q.y;
            double ex, ey;
            if (l2 == 0.0) {
                ex = px - x1;
                ey = py - y1;
            } else {
                const double t = ((px - x1) * dx + (py - y1) * dy) / l2;
                ex = px - (x1 + t * dx);
                ey = py - (y1 + t * dy);
            }
            const double e = ex * ex + ey * ey;
            if (!(e > clear)) {
                if (!(e > e_max) || !(std::sqrt(e) > std::sqrt(e_max))) return;
            }
            e_max = e;
            clear = e * (1.0 + 1e-12);
            idx = i;
            found = true;
        });
        const double dmax = found ? std::sqrt(e_max) : -1.0;
        // A point that splits its range stays: it is an end of both halves and
        // interior to no later range. Every other interior point goes.
        if (found && dmax > epsilon) {
            kept.push_back(idx);
            stack.emplace_back(start, idx);
            stack.emplace_back(idx, end);
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

}  // namespace qv
