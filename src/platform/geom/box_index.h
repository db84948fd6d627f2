#pragma once
// The bounding boxes of polygons, each listed in the one to four cells it
// overlaps on the level of cells about its size (levels double in size): the
// boxes holding a point are found by looking at one cell per level.
#include <cstdint>
#include <vector>

#include "platform/geom/edge_grid.h"
#include "platform/geom/plane.h"

namespace qv::geom {

class BoxIndex {
  public:
    // The boxes i with use[i] set; the others are left out.
    BoxIndex(const std::vector<Box2>& boxes, const std::vector<char>& use);

    // Calls fn(i) for each box i that holds q (boxes: the ones indexed).
    template <class P, class Fn>
    void holding(const P& q, const std::vector<Box2>& boxes, Fn&& fn) const {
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
    Box2 all_;
    std::vector<Level> levels_;
};

}  // namespace qv::geom
