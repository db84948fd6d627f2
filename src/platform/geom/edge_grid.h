#pragma once
// Edges of polygons in a grid of cells over their box: an edge is listed in
// every cell its stretch within the cell's row passes through, so that a search
// along a short horizontal line looks at the edges near it only.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geom/plane.h"

namespace qv::geom {

struct Edge {
    Point2 a, b;
    int path = 0;  // the polygon it belongs to
};

// floor(q) clamped to [0, count - 1].
int cell_of(double q, int count);

// Where the edge is at height y (the edge is not horizontal).
double x_at(const Edge& e, double y);

class EdgeGrid {
  public:
    explicit EdgeGrid(std::vector<Edge> edges);

    bool empty() const { return edges_.empty(); }
    int cols() const { return gw_; }
    const Edge& edge(std::uint32_t k) const { return edges_[k]; }
    int col(double x) const { return cell_of((x - x0_) / cw_, gw_); }
    int row(double y) const { return cell_of((y - y0_) / ch_, gh_); }
    // The left side of column c.
    double col_x(int c) const { return x0_ + c * cw_; }
    bool covers_y(double y) const { return y >= y0_ && y <= y0_ + ch_ * gh_; }
    // The edges listed in the cell, by their indices.
    std::span<const std::uint32_t> cell(int r, int c) const {
        const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(gw_) +
                              static_cast<std::size_t>(c);
        return {ids_.data() + start_[k], ids_.data() + start_[k + 1]};
    }

  private:
    template <class Fn>
    void for_each_cell(Fn&& fn) const;

    std::vector<Edge> edges_;
    std::vector<std::uint32_t> start_, ids_;
    double x0_ = 0.0, y0_ = 0.0, cw_ = 1.0, ch_ = 1.0;
    int gw_ = 1, gh_ = 1;
};

}  // namespace qv::geom
