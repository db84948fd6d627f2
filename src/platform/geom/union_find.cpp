/*
 * Keeps one parent index per element, with each root pointing to itself; find shortens paths as it
 * walks, and both unions relink one root under the other.
 */
#include "platform/geom/union_find.h"

#include <algorithm>
#include <numeric>

namespace qv::geom {

UnionFind::UnionFind(std::size_t n) : parent_(n) {
    std::iota(parent_.begin(), parent_.end(), 0);
}

int UnionFind::find(int x) {
    while (parent_[static_cast<std::size_t>(x)] != x) {
        int& up = parent_[static_cast<std::size_t>(x)];
        // Path halving: x's link skips to its grandparent, so 3→2→1→1 leaves 3 pointing at 1 and
        // the walk continues from 1.
        up = parent_[static_cast<std::size_t>(up)];
        x = up;
    }
    return x;
}

void UnionFind::unite(int a, int b) {
    const int ra = find(a);
    parent_[static_cast<std::size_t>(ra)] = find(b);
}

void UnionFind::unite_to_smaller(int a, int b) {
    const int ra = find(a), rb = find(b);
    if (ra != rb) parent_[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
}

}  // namespace qv::geom
