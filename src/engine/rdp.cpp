#include <cmath>
#include <utility>
#include <vector>

#include "engine/trace.h"

namespace qv {

Contour rdp_simplify(const Contour& points, double epsilon, const std::atomic<bool>* cancel) {
    const std::size_t n = points.size();
    if (n < 3) return points;
    std::vector<char> keep(n, 1);
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw Cancelled();
        const auto [start, end] = stack.back();
        stack.pop_back();
        if (end <= start + 1) continue;
        const double x1 = points[start].x, y1 = points[start].y;
        const double dx = points[end].x - x1, dy = points[end].y - y1;
        const double l2 = dx * dx + dy * dy;
        double dmax = -1.0;
        // Squared distances clearly below dmax² cannot beat dmax; only the
        // others pay for the square root, so the comparison stays exact.
        double skip_below = -1.0;
        std::size_t idx = 0;
        bool found = false;
        for (std::size_t i = start + 1; i < end; ++i) {
            const double px = points[i].x, py = points[i].y;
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
            if (e < skip_below) continue;
            const double d = std::sqrt(e);
            if (d > dmax) {
                dmax = d;
                idx = i;
                found = true;
                skip_below = dmax * dmax * (1.0 - 1e-12);
            }
        }
        if (found && dmax > epsilon) {
            stack.emplace_back(start, idx);
            stack.emplace_back(idx, end);
        } else {
            for (std::size_t i = start + 1; i < end; ++i) keep[i] = 0;
        }
    }
    Contour out;
    std::size_t kept = 0;
    for (char k : keep) kept += k != 0;
    out.reserve(kept);
    for (std::size_t i = 0; i < n; ++i) {
        if (keep[i]) out.push_back(points[i]);
    }
    return out;
}

}  // namespace qv
