/*
 * Lists which edges pass through each cell of a uniform grid laid over the edges' bounding box.
 * The constructor sizes the cells from the box's area and the edges' mean length, and caps each
 * side at 2n cells or 8192. It then walks each edge's cells once with for_each_cell() and stores
 * the lists as a counting sort, with start_ giving each cell's offset into ids_.
 */
#include "platform/geom/edge_grid.h"

#include <algorithm>
#include <cmath>

namespace qv::geom {

// Example: cell_of(3.7, 3) is 2 and cell_of(-0.5, 3) is 0, so positions outside the range land in
// the border cells.
int cell_of(double q, int count) {
    // Once clamped, q is not negative and truncation floors it.
    return static_cast<int>(std::clamp(q, 0.0, static_cast<double>(count - 1)));
}

double x_at(const Edge& e, double y) {
    // Divides by the edge's height. for_each_cell() calls it only when the edge's lowest and
    // highest rows differ, so a.y and b.y differ.
    return e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
}

EdgeGrid::EdgeGrid(std::vector<Edge> edges) : edges_(std::move(edges)) {
    if (edges_.empty()) return;
    Box2 b;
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
    // Example: 100 edges of Manhattan length 2 in a 100 by 50 box give cs = max(sqrt(5000 / 50),
    // 2) = 10 and a limit of 200, so the grid is 10 by 5 cells.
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
        // ends[k] is the size of visits after edge k's cells, so the fill loop below replays each
        // edge's cells from visits without walking its geometry again.
        ends[k] = static_cast<std::uint32_t>(visits.size());
    });
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    ids_.resize(start_.back());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    std::uint32_t v = 0;
    for (std::uint32_t k = 0; k < edges_.size(); ++k)
        for (; v < ends[k]; ++v) ids_[fill[visits[v]]++] = k;
}

template <class Fn>
void EdgeGrid::for_each_cell(Fn&& fn) const {
    for (std::uint32_t k = 0; k < edges_.size(); ++k) {
        const Edge& e = edges_[k];
        const double lo = std::min(e.a.y, e.b.y), hi = std::max(e.a.y, e.b.y);
        const int r0 = row(lo), r1 = row(hi);
        if (r0 == r1) {
            const std::size_t base = static_cast<std::size_t>(r0) * static_cast<std::size_t>(gw_);
            const int c1 = col(std::max(e.a.x, e.b.x));
            for (int c = col(std::min(e.a.x, e.b.x)); c <= c1; ++c)
                fn(base + static_cast<std::size_t>(c), k);
            continue;
        }
        for (int r = r0; r <= r1; ++r) {
            // Clipping the edge to row r's band lists only the cells it crosses in that row, not
            // its whole bounding box.
            const double ya = std::max(lo, y0_ + r * ch_);
            const double yb = std::min(hi, y0_ + (r + 1) * ch_);
            const double xa = x_at(e, ya), xb = x_at(e, yb);
            // The relative pad widens the column range slightly, so an edge that crosses exactly
            // on a cell border is listed in both neighbours despite rounding in x_at().
            const double pad = 1e-9 * (cw_ + std::abs(xa) + std::abs(xb));
            const int c0 = col(std::min(xa, xb) - pad), c1 = col(std::max(xa, xb) + pad);
            for (int c = c0; c <= c1; ++c)
                fn(static_cast<std::size_t>(r) * static_cast<std::size_t>(gw_) +
                       static_cast<std::size_t>(c),
                   k);
        }
    }
}

}  // namespace qv::geom
