#include "export/cut_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "export/parallel_for.h"

namespace qv {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double signed_area(std::span<const MmPoint> pts) {
    double a = 0.0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        a += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return a / 2.0;
}

// floor(q) clamped to [0, count - 1]: once clamped, q is not negative and
// truncation floors it.
int cell_of(double q, int count) {
    return static_cast<int>(std::clamp(q, 0.0, static_cast<double>(count - 1)));
}

struct Edge {
    MmPoint a, b;
    int path;
};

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

struct Box {
    double x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
    void add(const MmPoint& p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool contains(const MmPoint& p) const {
        return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
    }
};

// Where the edge is at height y (the edge is not horizontal).
double x_at(const Edge& e, double y) {
    return e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
}

// The edges of all containers in a grid of cells: an edge is listed in every
// cell its stretch within the cell's row passes through, so that a search
// along a short horizontal line looks at the edges near it only.
class EdgeGrid {
  public:
    explicit EdgeGrid(std::vector<Edge> edges) : edges_(std::move(edges)) {
        if (edges_.empty()) return;
        Box b;
        double sum_len = 0.0;
        for (const Edge& e : edges_) {
            b.add(e.a);
            b.add(e.b);
            sum_len += std::abs(e.b.x - e.a.x) + std::abs(e.b.y - e.a.y);
        }
        x0_ = b.x0;
        y0_ = b.y0;
        const double w = b.x1 - b.x0, h = b.y1 - b.y0;
        const double n = static_cast<double>(edges_.size());
        // About two edges per cell, cells no smaller than an edge on average.
        double cs = std::max(std::sqrt(w * h / std::max(1.0, n / 2.0)), sum_len / n);
        if (!(cs > 0.0) || !std::isfinite(cs)) cs = std::max({w, h, 1.0});
        const double limit = std::max(1.0, std::min(8192.0, 2.0 * n));
        gw_ = static_cast<int>(std::clamp(std::ceil(w / cs), 1.0, limit));
        gh_ = static_cast<int>(std::clamp(std::ceil(h / cs), 1.0, limit));
        cw_ = w > 0.0 ? w / gw_ : 1.0;
        ch_ = h > 0.0 ? h / gh_ : 1.0;
        start_.assign(static_cast<std::size_t>(gw_) * static_cast<std::size_t>(gh_) + 1, 0);
        // The cells of each edge in turn, found once.
        std::vector<std::uint32_t> visits, ends(edges_.size());
        visits.reserve(edges_.size() + edges_.size() / 2);
        for_each_cell([&](std::size_t cell, std::uint32_t k) {
            ++start_[cell + 1];
            visits.push_back(static_cast<std::uint32_t>(cell));
            ends[k] = static_cast<std::uint32_t>(visits.size());
        });
        for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        ids_.resize(start_.back());
        std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
        std::uint32_t v = 0;
        for (std::uint32_t k = 0; k < edges_.size(); ++k)
            for (; v < ends[k]; ++v) ids_[fill[visits[v]]++] = k;
    }

    bool empty() const { return edges_.empty(); }
    int cols() const { return gw_; }
    const Edge& edge(std::uint32_t k) const { return edges_[k]; }
    int col(double x) const { return cell_of((x - x0_) / cw_, gw_); }
    int row(double y) const { return cell_of((y - y0_) / ch_, gh_); }
    double col_x(int c) const { return x0_ + c * cw_; }
    bool covers_y(double y) const { return y >= y0_ && y <= y0_ + ch_ * gh_; }
    std::span<const std::uint32_t> cell(int r, int c) const {
        const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(gw_) +
                              static_cast<std::size_t>(c);
        return {ids_.data() + start_[k], ids_.data() + start_[k + 1]};
    }

  private:
    template <class Fn>
    void for_each_cell(Fn&& fn) const {
        for (std::uint32_t k = 0; k < edges_.size(); ++k) {
            const Edge& e = edges_[k];
            const double lo = std::min(e.a.y, e.b.y), hi = std::max(e.a.y, e.b.y);
            const int r0 = row(lo), r1 = row(hi);
            if (r0 == r1) {
                const std::size_t base =
                    static_cast<std::size_t>(r0) * static_cast<std::size_t>(gw_);
                const int c1 = col(std::max(e.a.x, e.b.x));
                for (int c = col(std::min(e.a.x, e.b.x)); c <= c1; ++c)
                    fn(base + static_cast<std::size_t>(c), k);
                continue;
            }
            for (int r = r0; r <= r1; ++r) {
                const double ya = std::max(lo, y0_ + r * ch_);
                const double yb = std::min(hi, y0_ + (r + 1) * ch_);
                const double xa = x_at(e, ya), xb = x_at(e, yb);
                const double pad = 1e-9 * (cw_ + std::abs(xa) + std::abs(xb));
                const int c0 = col(std::min(xa, xb) - pad), c1 = col(std::max(xa, xb) + pad);
                for (int c = c0; c <= c1; ++c)
                    fn(static_cast<std::size_t>(r) * static_cast<std::size_t>(gw_) +
                           static_cast<std::size_t>(c),
                       k);
            }
        }
    }

    std::vector<Edge> edges_;
    std::vector<std::uint32_t> start_, ids_;
    double x0_ = 0.0, y0_ = 0.0, cw_ = 1.0, ch_ = 1.0;
    int gw_ = 1, gh_ = 1;
};

// The bounding boxes of the containers, each listed in the one to four cells
// it overlaps on the level of cells about its size (levels double in size):
// the boxes holding a point are found by looking at one cell per level.
class BoxIndex {
  public:
    BoxIndex(const std::vector<Box>& boxes, const std::vector<char>& use) {
        Box all;
        std::size_t count = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!use[i]) continue;
            all.add({boxes[i].x0, boxes[i].y0});
            all.add({boxes[i].x1, boxes[i].y1});
            ++count;
        }
        if (count == 0) return;
        all_ = all;
        const double w = all.x1 - all.x0, h = all.y1 - all.y0;
        // About one box per cell, at most 4096 cells a side (a flat spread of
        // boxes would otherwise ask for a very long row of cells).
        double cs =
            std::max(std::sqrt(w * h / static_cast<double>(count)), std::max(w, h) / 4096.0);
        if (!(cs > 0.0) || !std::isfinite(cs)) cs = std::max({w, h, 1.0});
        // Up to the level whose cell spans everything.
        int top = 0;
        while (cs * std::ldexp(1.0, top) < std::max(w, h) && top < 60) ++top;
        levels_.resize(static_cast<std::size_t>(top) + 1);
        for (int l = 0; l <= top; ++l) {
            Level& lv = levels_[static_cast<std::size_t>(l)];
            lv.cs = cs * std::ldexp(1.0, l);
            lv.gw = static_cast<int>(std::floor(w / lv.cs)) + 1;
            lv.gh = static_cast<int>(std::floor(h / lv.cs)) + 1;
        }
        // The level and cells of each box.
        struct Place {
            int level, c0, r0, c1, r1;
        };
        std::vector<Place> place(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!use[i]) continue;
            for (int l = 0; l <= top; ++l) {
                const Level& lv = levels_[static_cast<std::size_t>(l)];
                const Place p{l, lv.col(boxes[i].x0 - all.x0), lv.col(boxes[i].y0 - all.y0),
                              lv.col(boxes[i].x1 - all.x0), lv.col(boxes[i].y1 - all.y0)};
                if ((p.c1 - p.c0 <= 1 && p.r1 - p.r0 <= 1) || l == top) {
                    place[i] = p;
                    break;
                }
            }
        }
        for (Level& lv : levels_)
            lv.start.assign(static_cast<std::size_t>(lv.gw) * static_cast<std::size_t>(lv.gh) + 1,
                            0);
        const auto each = [&](auto&& fn) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (!use[i]) continue;
                const Place& p = place[i];
                Level& lv = levels_[static_cast<std::size_t>(p.level)];
                for (int r = p.r0; r <= p.r1; ++r)
                    for (int c = p.c0; c <= p.c1; ++c) fn(lv, lv.index(c, r), static_cast<int>(i));
            }
        };
        each([](Level& lv, std::size_t k, int) { ++lv.start[k + 1]; });
        std::vector<std::vector<std::uint32_t>> fill(levels_.size());
        for (std::size_t l = 0; l < levels_.size(); ++l) {
            Level& lv = levels_[l];
            for (std::size_t k = 1; k < lv.start.size(); ++k) lv.start[k] += lv.start[k - 1];
            lv.ids.resize(lv.start.back());
            fill[l].assign(lv.start.begin(), lv.start.end() - 1);
        }
        each([&](Level& lv, std::size_t k, int i) {
            lv.ids[fill[static_cast<std::size_t>(&lv - levels_.data())][k]++] = i;
        });
    }

    // Calls fn(i) for each box i that holds q.
    template <class Fn>
    void holding(const MmPoint& q, const std::vector<Box>& boxes, Fn&& fn) const {
        if (levels_.empty() || !all_.contains(q)) return;
        for (const Level& lv : levels_) {
            if (lv.ids.empty()) continue;
            const std::size_t k = lv.index(lv.col(q.x - all_.x0), lv.col(q.y - all_.y0));
            for (std::uint32_t s = lv.start[k]; s < lv.start[k + 1]; ++s) {
                const int i = lv.ids[s];
                if (boxes[static_cast<std::size_t>(i)].contains(q)) fn(i);
            }
        }
    }

  private:
    struct Level {
        double cs = 1.0;
        int gw = 1, gh = 1;
        std::vector<std::uint32_t> start;
        std::vector<int> ids;
        int col(double d) const { return cell_of(d / cs, std::max(gw, gh)); }
        std::size_t index(int c, int r) const {
            return static_cast<std::size_t>(std::min(r, gh - 1)) * static_cast<std::size_t>(gw) +
                   static_cast<std::size_t>(std::min(c, gw - 1));
        }
    };
    Box all_;
    std::vector<Level> levels_;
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
    std::vector<Box> box(n);
    std::vector<char> container(n, 0);
    std::vector<Edge> edges;
    std::size_t total = 0;
    for (const PlanPath& p : paths) total += p.closed ? p.pts.size() : 0;
    edges.reserve(total);
    for (std::size_t i = 0; i < n; ++i) {
        const auto pts = paths[i].pts;
        if (!paths[i].closed || pts.size() < 3) continue;
        area[i] = signed_area(pts);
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

std::vector<CutStep> traced_order(std::size_t count) {
    std::vector<CutStep> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i].index = static_cast<int>(i);
    return order;
}

namespace {

double dist2(const MmPoint& a, const MmPoint& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Nearest-neighbour picking among the paths of one container: a few vertices
// of each path (the ends of an open one) in a grid, searched ring by ring.
class Picker {
  public:
    Picker(std::span<const PlanPath> paths, std::span<const int> ids, std::vector<char>& used)
        : used_(used) {
        std::size_t count = 0;
        for (int id : ids) {
            const std::size_t size = paths[static_cast<std::size_t>(id)].pts.size();
            if (!paths[static_cast<std::size_t>(id)].closed)
                count += size ? 2 : 0;
            else
                count += (size + std::max<std::size_t>(1, size / 16) - 1) /
                         std::max<std::size_t>(1, size / 16);
        }
        cands_.reserve(count);
        for (int id : ids) {
            const auto pts = paths[static_cast<std::size_t>(id)].pts;
            if (pts.empty()) continue;
            if (!paths[static_cast<std::size_t>(id)].closed) {
                cands_.push_back({pts.front(), id});
                cands_.push_back({pts.back(), id});
                continue;
            }
            const std::size_t step = std::max<std::size_t>(1, pts.size() / 16);
            for (std::size_t k = 0; k < pts.size(); k += step) cands_.push_back({pts[k], id});
        }
        build();
    }

    // The nearest unused path to head, marked used; -1 when none is left.
    int pick(const MmPoint& head) {
        int best = -1;
        if (!gridded_) {
            double bd = kInf;
            for (const Cand& c : cands_)
                if (!used_[static_cast<std::size_t>(c.path)] && dist2(c.p, head) < bd) {
                    bd = dist2(c.p, head);
                    best = c.path;
                }
        } else {
            best = grid_pick(head);
        }
        if (best >= 0) {
            used_[static_cast<std::size_t>(best)] = 1;
            ++used_count_;
            if (gridded_ && used_count_ * 4 > alive_at_build_ * 3) {
                std::erase_if(cands_, [&](const Cand& c) {
                    return used_[static_cast<std::size_t>(c.path)] != 0;
                });
                build();
            }
        }
        return best;
    }

  private:
    struct Cand {
        MmPoint p;
        int path;
    };

    void build() {
        gridded_ = false;
        used_count_ = 0;
        alive_at_build_ = 0;
        // A path's candidates lie side by side (added and removed together).
        for (std::size_t k = 0; k < cands_.size(); ++k)
            if (k == 0 || cands_[k].path != cands_[k - 1].path) ++alive_at_build_;
        if (cands_.size() <= 256) return;
        x0_ = y0_ = kInf;
        double x1 = -kInf, y1 = -kInf;
        for (const Cand& c : cands_) {
            x0_ = std::min(x0_, c.p.x);
            y0_ = std::min(y0_, c.p.y);
            x1 = std::max(x1, c.p.x);
            y1 = std::max(y1, c.p.y);
        }
        const double w = std::max(x1 - x0_, 1e-9), h = std::max(y1 - y0_, 1e-9);
        cs_ = std::sqrt(w * h / (static_cast<double>(cands_.size()) / 2.0));
        if (!(cs_ > 0.0) || !std::isfinite(cs_)) cs_ = std::max(w, h);
        gw_ = std::clamp(static_cast<int>(w / cs_) + 1, 1, 4096);
        gh_ = std::clamp(static_cast<int>(h / cs_) + 1, 1, 4096);
        cs_ = std::max(w / gw_, h / gh_) * (1.0 + 1e-9);
        // The candidates by cell, side by side; each cell's live ones run from
        // its start to its end.
        const std::size_t cells = static_cast<std::size_t>(gw_) * static_cast<std::size_t>(gh_);
        start_.assign(cells + 1, 0);
        cell_of_.resize(cands_.size());
        for (std::size_t k = 0; k < cands_.size(); ++k) {
            cell_of_[k] = static_cast<std::uint32_t>(cell(cands_[k].p));
            ++start_[cell_of_[k] + 1];
        }
        for (std::size_t c = 1; c <= cells; ++c) start_[c] += start_[c - 1];
        end_.assign(start_.begin(), start_.end() - 1);
        items_.resize(cands_.size());
        for (std::size_t k = 0; k < cands_.size(); ++k) items_[end_[cell_of_[k]]++] = cands_[k];
        gridded_ = true;
    }

    int col(double x) const {
        return std::clamp(static_cast<int>(std::floor((x - x0_) / cs_)), 0, gw_ - 1);
    }
    int rowi(double y) const {
        return std::clamp(static_cast<int>(std::floor((y - y0_) / cs_)), 0, gh_ - 1);
    }
    std::size_t cell(const MmPoint& p) const {
        return static_cast<std::size_t>(rowi(p.y)) * static_cast<std::size_t>(gw_) +
               static_cast<std::size_t>(col(p.x));
    }

    int grid_pick(const MmPoint& head) {
        const int cx = col(head.x), cy = rowi(head.y);
        double bd = kInf;
        int best = -1;
        const auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= gw_ || y >= gh_) return;
            const std::size_t c = static_cast<std::size_t>(y) * static_cast<std::size_t>(gw_) +
                                  static_cast<std::size_t>(x);
            std::uint32_t& end = end_[c];
            for (std::uint32_t k = start_[c]; k < end;) {
                const Cand& v = items_[k];
                if (used_[static_cast<std::size_t>(v.path)]) {
                    items_[k] = items_[end - 1];
                    --end;
                    continue;
                }
                const double d = dist2(v.p, head);
                if (d < bd || (d == bd && v.path < best)) {
                    bd = d;
                    best = v.path;
                }
                ++k;
            }
        };
        const int rmax = std::max(gw_, gh_);
        for (int r = 0; r <= rmax; ++r) {
            if (r == 0) {
                visit(cx, cy);
            } else {
                for (int x = cx - r; x <= cx + r; ++x) {
                    visit(x, cy - r);
                    visit(x, cy + r);
                }
                for (int y = cy - r + 1; y <= cy + r - 1; ++y) {
                    visit(cx - r, y);
                    visit(cx + r, y);
                }
            }
            const double reach = r * cs_;
            if (best >= 0 && bd <= reach * reach) break;
        }
        return best;
    }

    std::vector<char>& used_;
    std::vector<Cand> cands_;
    std::vector<Cand> items_;
    std::vector<std::uint32_t> start_, end_, cell_of_;
    bool gridded_ = false;
    std::size_t used_count_ = 0, alive_at_build_ = 0;
    double x0_ = 0.0, y0_ = 0.0, cs_ = 1.0;
    int gw_ = 0, gh_ = 0;
};

}  // namespace

std::vector<CutStep> inside_first_order(std::span<const PlanPath> paths, const Hierarchy& h,
                                        MmPoint head, bool climb) {
    const std::size_t n = paths.size();
    // The children of each path side by side (by index), the roots after them.
    std::vector<std::uint32_t> first(n + 2, 0);
    const auto slot = [&](std::size_t i) {
        const int p = h.parent[i];
        return p >= 0 ? static_cast<std::size_t>(p) : n;
    };
    for (std::size_t i = 0; i < n; ++i) ++first[slot(i) + 1];
    for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    std::vector<int> listed(n);
    {
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < n; ++i) listed[fill[slot(i)]++] = static_cast<int>(i);
    }
    const auto children = [&](std::size_t p) {
        return std::span<const int>(listed.data() + first[p], listed.data() + first[p + 1]);
    };
    const std::span<const int> roots = children(n);
    std::vector<char> used(n, 0);
    std::vector<CutStep> order;
    order.reserve(n);

    const auto emit = [&](int id) {
        const PlanPath& path = paths[static_cast<std::size_t>(id)];
        const auto pts = path.pts;
        CutStep step;
        step.index = id;
        if (pts.empty()) {
            order.push_back(step);
            return;
        }
        if (!path.closed) {
            step.reverse = dist2(pts.back(), head) < dist2(pts.front(), head);
            step.start = step.reverse ? static_cast<int>(pts.size() - 1) : 0;
        } else {
            std::size_t best = 0;
            double bd = kInf;
            for (std::size_t k = 0; k < pts.size(); ++k) {
                const double d = dist2(pts[k], head);
                if (d < bd) {
                    bd = d;
                    best = k;
                }
            }
            step.start = static_cast<int>(best);
            const bool ccw = signed_area(pts) > 0.0;
            const bool want_ccw = (h.depth[static_cast<std::size_t>(id)] % 2 == 0) != climb;
            step.reverse = pts.size() >= 3 && ccw != want_ccw;
        }
        head = step_end(pts, path.closed, step);
        order.push_back(step);
    };

    struct Frame {
        Picker picker;
        int after;
    };
    std::vector<Frame> stack;
    stack.push_back({Picker(paths, roots, used), -1});
    while (!stack.empty()) {
        const int c = stack.back().picker.pick(head);
        if (c < 0) {
            const int after = stack.back().after;
            stack.pop_back();
            if (after >= 0) emit(after);
            continue;
        }
        const std::span<const int> kids = children(static_cast<std::size_t>(c));
        if (kids.empty()) {
            emit(c);
        } else if (kids.size() == 1 && children(static_cast<std::size_t>(kids[0])).empty()) {
            // A single path inside (a hole without parts in it): no picking.
            used[static_cast<std::size_t>(kids[0])] = 1;
            emit(kids[0]);
            emit(c);
        } else
            stack.push_back({Picker(paths, kids, used), c});
    }
    // Paths no picker held (no points) keep their place at the end.
    for (std::size_t i = 0; i < n; ++i)
        if (!used[i] && paths[i].pts.empty()) order.push_back({static_cast<int>(i), 0, false});
    return order;
}

double path_length(std::span<const MmPoint> pts, bool closed) {
    double len = 0.0;
    for (std::size_t i = 1; i < pts.size(); ++i) len += std::sqrt(dist2(pts[i - 1], pts[i]));
    if (closed && pts.size() > 2) len += std::sqrt(dist2(pts.back(), pts.front()));
    return len;
}

MmPoint step_end(std::span<const MmPoint> pts, bool closed, const CutStep& step) {
    if (pts.empty()) return {};
    const std::size_t n = pts.size();
    const std::size_t s = static_cast<std::size_t>(step.start) % n;
    if (closed) return pts[s];
    return step.reverse ? pts[(s + 1) % n] : pts[(s + n - 1) % n];
}

double travel_length(std::span<const PlanPath> paths, std::span<const CutStep> order,
                     MmPoint head) {
    double len = 0.0;
    for (const CutStep& s : order) {
        const PlanPath& p = paths[static_cast<std::size_t>(s.index)];
        if (p.pts.empty()) continue;
        len += std::sqrt(dist2(head, p.pts[static_cast<std::size_t>(s.start) % p.pts.size()]));
        head = step_end(p.pts, p.closed, s);
    }
    return len;
}

}  // namespace qv
