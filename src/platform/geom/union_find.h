#pragma once
// Disjoint sets of the indices 0..n-1, with path halving.
#include <cstddef>
#include <vector>

namespace qv::geom {

class UnionFind {
  public:
    // Each index in a set of its own.
    explicit UnionFind(std::size_t n);

    // The root of x's set.
    int find(int x);
    // Joins the sets of a and b under the root of b's set.
    void unite(int a, int b);
    // Joins the sets of a and b under the smaller of their roots, so that a
    // set's root is its least index when every join goes this way.
    void unite_to_smaller(int a, int b);
    // Puts the root x under `root` (which must not lie in x's set).
    void attach(int x, int root) { parent_[static_cast<std::size_t>(x)] = root; }
    std::size_t size() const { return parent_.size(); }

  private:
    std::vector<int> parent_;
};

}  // namespace qv::geom
