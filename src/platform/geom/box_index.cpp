/*
 * Indexes the used boxes in a stack of grids over their common bounding box. Level 0 has about one
 * box per cell, and each next level has cells twice as wide, up to one cell that covers
 * everything. Each box is listed on the first level where it spans at most two columns and two
 * rows, so it sits in at most four cells of that level.
 */
#include "platform/geom/box_index.h"

#include <algorithm>
#include <cmath>

namespace qv::geom {

BoxIndex::BoxIndex(const std::vector<Box2>& boxes, const std::vector<char>& use) {
    Box2 all;
    std::size_t count = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!use[i]) continue;
        all.add(boxes[i].x0, boxes[i].y0);
        all.add(boxes[i].x1, boxes[i].y1);
        ++count;
    }
    // With no box in use, levels_ stays empty, which is the first thing holding() tests.
    if (count == 0) return;
    all_ = all;
    const double w = all.x1 - all.x0, h = all.y1 - all.y0;
    // About one box per cell, at most 4096 cells a side (a flat spread of
    // boxes would otherwise ask for a very long row of cells).
    double cs = std::max(std::sqrt(w * h / static_cast<double>(count)), std::max(w, h) / 4096.0);
    // A zero or non-finite size, as when every box is the same point, falls back to a single cell
    // of max(w, h, 1).
    if (!(cs > 0.0) || !std::isfinite(cs)) cs = std::max({w, h, 1.0});
    // Up to the level whose cell spans everything.
    int top = 0;
    while (cs * std::ldexp(1.0, top) < std::max(w, h) && top < 60) ++top;
    levels_.resize(static_cast<std::size_t>(top) + 1);
    for (int l = 0; l <= top; ++l) {
        Level& lv = levels_[static_cast<std::size_t>(l)];
        lv.cs = cs * std::ldexp(1.0, l);
        // Example: w = 100, h = 10 and ten boxes give cs = 10 and top = 4 (10 * 16 >= 100), and
        // level 0 gets 11 by 2 cells.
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
        lv.start.assign(static_cast<std::size_t>(lv.gw) * static_cast<std::size_t>(lv.gh) + 1, 0);
    const auto each = [&](auto&& fn) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!use[i]) continue;
            const Place& p = place[i];
            Level& lv = levels_[static_cast<std::size_t>(p.level)];
            for (int r = p.r0; r <= p.r1; ++r)
                for (int c = p.c0; c <= p.c1; ++c) fn(lv, lv.index(c, r), static_cast<int>(i));
        }
    };
    // The first pass counts the entries of each cell into start[k + 1]. The prefix sum then turns
    // start into offsets into ids, and fill tracks each cell's next free slot for the second pass.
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

}  // namespace qv::geom
