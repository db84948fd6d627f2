#include "export/cut_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "export/parallel_for.h"
#include "platform/geom/box_index.h"
#include "platform/geom/edge_grid.h"
#include "platform/geom/plane.h"

namespace qv {

namespace {

using geom::Box2;
using geom::BoxIndex;
using geom::cell_of;
using geom::Edge;
using geom::EdgeGrid;
using geom::x_at;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Where a horizontal line at y crosses the edge, if it does (half-open in y,
// so a line through a vertex counts once).
bool crossing(const Edge& e, double y, double& x) {
    if (!((e.a.y <= y && y < e.b.y) || (e.b.y <= y && y < e.a.y))) return false;
    x = e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
    return true;
}

// The edges of the containers, bucketed by rows of y.
class EdgeRows {
  public:
    explicit EdgeRows(std::vector<Edge> edges) : edges_(std::move(edges)) {
        if (edges_.empty()) return;
        y0_ = kInf;
        double y1 = -kInf;
        for (const Edge& e : edges_) {
            y0_ = std::min({y0_, e.a.y, e.b.y});
            y1 = std::max({y1, e.a.y, e.b.y});
        }
        // Rows about as high as an edge on average: each edge in one or two rows.
        double sum_dy = 0.0;
        for (const Edge& e : edges_) sum_dy += std::abs(e.b.y - e.a.y);
        const double mean_dy = sum_dy / static_cast<double>(edges_.size());
        const double by_height = std::ceil((y1 - y0_) / mean_dy);
        rows_ = static_cast<int>(std::clamp<double>(
            std::min(by_height, static_cast<double>(edges_.size() / 2)), 1.0, 1 << 21));
        h_ = (y1 - y0_) / rows_;
        if (!(h_ > 0.0)) {
            rows_ = 1;
            h_ = 1.0;
        }
        std::vector<std::uint32_t> count(static_cast<std::size_t>(rows_) + 1, 0);
        for (const Edge& e : edges_) {
            const int r0 = row(std::min(e.a.y, e.b.y)), r1 = row(std::max(e.a.y, e.b.y));
            for (int r = r0; r <= r1; ++r) ++count[static_cast<std::size_t>(r) + 1];
        }
        for (std::size_t r = 1; r < count.size(); ++r) count[r] += count[r - 1];
        start_ = count;
        // Each row's edges side by side, for scanning a row without jumping about.
        std::vector<Edge> by_row(count.back());
        for (const Edge& e : edges_) {
            const int r0 = row(std::min(e.a.y, e.b.y)), r1 = row(std::max(e.a.y, e.b.y));
            for (int r = r0; r <= r1; ++r) by_row[count[static_cast<std::size_t>(r)]++] = e;
        }
        edges_ = std::move(by_row);
    }

    // Calls fn(edge) for each edge that the line at y crosses (half-open in y).
    template <class Fn>
    void edges_crossing(double y, Fn&& fn) const {
        if (edges_.empty() || y < y0_ || y > y0_ + h_ * rows_) return;
        const int r = row(y);
        for (std::uint32_t k = start_[static_cast<std::size_t>(r)];
             k < start_[static_cast<std::size_t>(r) + 1]; ++k) {
            const Edge& e = edges_[k];
            if ((e.a.y <= y && y < e.b.y) || (e.b.y <= y && y < e.a.y)) fn(e);
        }
    }

  private:
    int row(double y) const { return cell_of((y - y0_) / h_, rows_); }

    std::vector<Edge> edges_;
    std::vector<std::uint32_t> start_;
    double y0_ = 0.0, h_ = 1.0;
    int rows_ = 0;
};

// A point strictly inside the closed path i and outside everything nested in
// it: on the line through the middle of one of its edges, halfway to the next
// crossing of any edge on the inner side. Edges that another path crosses at
// the same point (outlines sharing an edge) are passed over while others are
// left to try.
bool inner_point(std::span<const MmPoint> pts, int i, double area, const EdgeGrid& grid,
                 MmPoint& q) {
    const std::size_t n = pts.size();
    const std::size_t stride = std::max<std::size_t>(1, n / 16);
    bool found = false;
    for (std::size_t k = 0; k < n; k += stride) {
        const MmPoint& a = pts[k];
        const MmPoint& b = pts[(k + 1) % n];
        if (a.y == b.y) {
            if (stride > 1) k -= stride - 1;  // the next edge instead
            continue;
        }
        // The inside lies left of the edge's direction when the area is positive.
        const double side = ((area > 0.0) == (b.y > a.y)) ? -1.0 : 1.0;
        const int step = side > 0.0 ? 1 : -1;
        const double eps = 1e-12 * std::max({1.0, std::abs(a.x), std::abs(b.x)});
        // Along the edge: its middle first, then nearer its ends (an edge shared only in part).
        for (const double t : {0.5, 0.25, 0.75, 0.125, 0.875}) {
            const double y = a.y + (b.y - a.y) * t;
            const double xe = a.x + (b.x - a.x) * t;
            double next = kInf;
            bool shared = false;
            double x = 0.0;
            for (std::size_t u = 0, v = n - 1; u < n; v = u++) {
                if (v == k) continue;
                if (crossing(Edge{pts[v], pts[u], i}, y, x) && side * (x - xe) > 0.0)
                    next = std::min(next, side * (x - xe));
            }
            if (!grid.empty() && grid.covers_y(y)) {
                const int r = grid.row(y);
                // From the cell just behind the edge, cell by cell into the inside,
                // until the cells lie beyond the nearest crossing found.
                for (int c = grid.col(xe - side * eps); c >= 0 && c < grid.cols(); c += step) {
                    const double near = step > 0 ? grid.col_x(c) - xe : xe - grid.col_x(c + 1);
                    if (near > eps && near >= next) break;
                    for (const std::uint32_t id : grid.cell(r, c)) {
                        const Edge& e = grid.edge(id);
                        if (e.path == i) continue;
                        if (!((e.a.y <= y && y < e.b.y) || (e.b.y <= y && y < e.a.y))) continue;
                        // Edges wholly on the outer side, or beyond the nearest so far, need no
                        // crossing.
                        const double lo = side * (e.a.x - xe), hi = side * (e.b.x - xe);
                        if (std::max(lo, hi) < -eps || std::min(lo, hi) >= next) continue;
                        const double cx = x_at(e, y);
                        if (std::abs(cx - xe) <= eps)
                            shared = true;
                        else if (side * (cx - xe) > 0.0)
                            next = std::min(next, side * (cx - xe));
                    }
                }
            }
            if (next == kInf) continue;
            if (!found || !shared) q = {xe + side * next / 2.0, y};
            found = true;
            if (!shared) return true;
        }
    }
    return found;
}

// Even-odd: whether a ray from q to the left crosses the edges an odd number
// of times (half-open in y, so a ray through a vertex counts once).
template <class EachEdge>
bool odd_crossings(const MmPoint& q, EachEdge&& each_edge) {
    bool odd = false;
    each_edge([&](const Edge& e) {
        if (e.a.x >= q.x && e.b.x >= q.x) return;  // wholly right of q
        if ((e.a.x >= q.x || e.b.x >= q.x) && x_at(e, q.y) >= q.x) return;
        odd = !odd;
    });
    return odd;
}

}  // namespace

Hierarchy contour_hierarchy(std::span<const PlanPath> paths) {
    const std::size_t n = paths.size();
    Hierarchy h;
    h.parent.assign(n, -1);
    h.depth.assign(n, 0);
    std::vector<double> area(n, 0.0);
    std::vector<Box2> box(n);
    std::vector<char> container(n, 0);
    std::vector<Edge> edges;
    std::size_t total = 0;
    for (const PlanPath& p : paths) total += p.closed ? p.pts.size() : 0;
    edges.reserve(total);
    for (std::size_t i = 0; i < n; ++i) {
        const auto pts = paths[i].pts;
        if (!paths[i].closed || pts.size() < 3) continue;
        area[i] = geom::signed_area(pts);
        if (area[i] == 0.0 || !std::isfinite(area[i])) continue;
        container[i] = 1;
        for (const MmPoint& p : pts) box[i].add(p);
        for (std::size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++)
            if (pts[a].y != pts[b].y) edges.push_back({pts[b], pts[a], static_cast<int>(i)});
    }
    const EdgeGrid grid(std::move(edges));
    const BoxIndex boxes(box, container);

    // Large containers get rows of their own edges; small ones are walked whole.
    constexpr std::size_t kWalkWhole = 48;
    std::vector<std::unique_ptr<EdgeRows>> own_rows(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto pts = paths[j].pts;
        if (!container[j] || pts.size() <= kWalkWhole) continue;
        std::vector<Edge> own;
        own.reserve(pts.size());
        for (std::size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++)
            if (pts[a].y != pts[b].y) own.push_back({pts[b], pts[a], static_cast<int>(j)});
        own_rows[j] = std::make_unique<EdgeRows>(std::move(own));
    }
    const auto contains = [&](std::size_t j, const MmPoint& q) {
        if (own_rows[j])
            return odd_crossings(q, [&](auto&& fn) { own_rows[j]->edges_crossing(q.y, fn); });
        const auto pts = paths[j].pts;
        return odd_crossings(q, [&](auto&& fn) {
            for (std::size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++) {
                const Edge e{pts[b], pts[a], static_cast<int>(j)};
                if ((e.a.y <= q.y && q.y < e.b.y) || (e.b.y <= q.y && q.y < e.a.y)) fn(e);
            }
        });
    };

    // Each path on its own: the paths share nothing but what is read.
    parallel_for(n, 4096, [&](std::size_t i0, std::size_t i1) {
        for (std::size_t i = i0; i < i1; ++i) {
            const auto pts = paths[i].pts;
            if (pts.empty()) continue;
            MmPoint q = pts[0];
            const bool inside =
                area[i] != 0.0 && inner_point(pts, static_cast<int>(i), area[i], grid, q);
            if (!inside && pts.size() >= 2)
                q = {(pts[0].x + pts[1].x) / 2.0, (pts[0].y + pts[1].y) / 2.0};
            // Only the containers whose boxes hold q can contain it.
            int parent = -1, depth = 0;
            boxes.holding(q, box, [&](int j) {
                if (j == static_cast<int>(i) || !contains(static_cast<std::size_t>(j), q)) return;
                ++depth;
                const double aj = std::abs(area[static_cast<std::size_t>(j)]);
                if (parent < 0 || aj < std::abs(area[static_cast<std::size_t>(parent)]) ||
                    (aj == std::abs(area[static_cast<std::size_t>(parent)]) && j < parent))
                    parent = j;
            });
            h.parent[i] = parent;
            h.depth[i] = depth;
        }
    });
    return h;
}

}  // namespace qv
