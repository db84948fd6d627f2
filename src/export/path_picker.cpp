/*
 * Picks, for the cut order, the unused path nearest a moving head. The constructor gathers
 * candidate points: both ends of an open path, and every step-th vertex of a closed one. build()
 * sorts them into a uniform grid once there are more than 256. pick() finds the nearest candidate
 * whose path is not yet marked in the shared used vector, by a linear scan or a ring-by-ring grid
 * search. The grid search drops used candidates as it meets them, and the grid is rebuilt once
 * three quarters of the paths alive at the last build are used.
 */
#include "export/path_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

PathPicker::PathPicker(std::span<const PlanPath> paths, std::span<const int> ids,
                       std::vector<char>& used)
    : used_(used) {
    // Candidates are counted first so that cands_ is reserved once. An open path gives 2; a closed
    // one gives ceil(size / step). For example, 40 points give step 2 and 20 candidates.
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
        // An empty path adds no candidate, so it can never be picked.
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

// The linear scan keeps the first candidate at the smallest squared distance, so ties go to the
// earlier candidate, while grid_pick breaks ties by the lower path id.
int PathPicker::pick(const MmPoint& head) {
    int best = -1;
    if (!gridded_) {
        double bd = kInf;
        for (const Cand& c : cands_)
            if (!used_[static_cast<std::size_t>(c.path)] &&
                geom::squared_distance(c.p, head) < bd) {
                bd = geom::squared_distance(c.p, head);
                best = c.path;
            }
    } else {
        best = grid_pick(head);
    }
    if (best >= 0) {
        used_[static_cast<std::size_t>(best)] = 1;
        ++used_count_;
        // Once more than three quarters of the paths alive at the last build are used (e.g. 76 of
        // 100), dead candidates are erased and the grid rebuilt, so later searches stop walking
        // them; build() resets both counts.
        if (gridded_ && used_count_ * 4 > alive_at_build_ * 3) {
            std::erase_if(cands_, [&](const Cand& c) {
                return used_[static_cast<std::size_t>(c.path)] != 0;
            });
            build();
        }
    }
    return best;
}

void PathPicker::build() {
    gridded_ = false;
    used_count_ = 0;
    alive_at_build_ = 0;
    // A path's candidates lie side by side (added and removed together).
    for (std::size_t k = 0; k < cands_.size(); ++k)
        if (k == 0 || cands_[k].path != cands_[k - 1].path) ++alive_at_build_;
    // With 256 candidates or fewer, gridded_ stays false and pick() scans linearly.
    if (cands_.size() <= 256) return;
    geom::Box2 box;
    for (const Cand& c : cands_) box.add(c.p);
    x0_ = box.x0;
    y0_ = box.y0;
    const double x1 = box.x1, y1 = box.y1;
    const double w = std::max(x1 - x0_, 1e-9), h = std::max(y1 - y0_, 1e-9);
    // The cell side aims at about two candidates per cell. For example, a 100 by 50 box with 1000
    // candidates gives sqrt(5000 / 500) ≈ 3.16, hence 32 by 16 cells.
    cs_ = std::sqrt(w * h / (static_cast<double>(cands_.size()) / 2.0));
    // Should that size come out zero or not finite, one cell spanning the longer side is used.
    if (!(cs_ > 0.0) || !std::isfinite(cs_)) cs_ = std::max(w, h);
    gw_ = std::clamp(static_cast<int>(w / cs_) + 1, 1, 4096);
    gh_ = std::clamp(static_cast<int>(h / cs_) + 1, 1, 4096);
    // For the example, cs_ becomes 3.125. The tiny factor keeps the far edge of the box inside the
    // last column and row.
    cs_ = std::max(w / gw_, h / gh_) * (1.0 + 1e-9);
    // The candidates by cell, side by side; each cell's live ones run from
    // its start to its end.
    const std::size_t cells = static_cast<std::size_t>(gw_) * static_cast<std::size_t>(gh_);
    // Counting sort: start_[c + 1] first counts cell c's candidates, and the prefix sum turns
    // start_ into each cell's first slot, with start_[cells] the total.
    start_.assign(cells + 1, 0);
    cell_of_.resize(cands_.size());
    for (std::size_t k = 0; k < cands_.size(); ++k) {
        cell_of_[k] = static_cast<std::uint32_t>(cell(cands_[k].p));
        ++start_[cell_of_[k] + 1];
    }
    for (std::size_t c = 1; c <= cells; ++c) start_[c] += start_[c - 1];
    // end_ advances as items_ is filled; grid_pick later shrinks it as used candidates are swapped
    // out.
    end_.assign(start_.begin(), start_.end() - 1);
    items_.resize(cands_.size());
    for (std::size_t k = 0; k < cands_.size(); ++k) items_[end_[cell_of_[k]]++] = cands_[k];
    gridded_ = true;
}

int PathPicker::col(double x) const {
    // A head outside the box is clamped to the border column, so the search starts at the nearest
    // edge cell.
    return std::clamp(static_cast<int>(std::floor((x - x0_) / cs_)), 0, gw_ - 1);
}

int PathPicker::row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - y0_) / cs_)), 0, gh_ - 1);
}

std::size_t PathPicker::cell(const MmPoint& p) const {
    return static_cast<std::size_t>(row(p.y)) * static_cast<std::size_t>(gw_) +
           static_cast<std::size_t>(col(p.x));
}

// Searches square rings of cells around the head's cell, ring r being the cells r columns or rows
// away.
int PathPicker::grid_pick(const MmPoint& head) {
    const int cx = col(head.x), cy = row(head.y);
    double bd = kInf;
    int best = -1;
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= gw_ || y >= gh_) return;
        const std::size_t c = static_cast<std::size_t>(y) * static_cast<std::size_t>(gw_) +
                              static_cast<std::size_t>(x);
        std::uint32_t& end = end_[c];
        for (std::uint32_t k = start_[c]; k < end;) {
            const Cand& v = items_[k];
            // A used path's candidate is overwritten by the cell's last live one and the live
            // range shortened; k stays put so the swapped-in candidate is examined too.
            if (used_[static_cast<std::size_t>(v.path)]) {
                items_[k] = items_[end - 1];
                --end;
                continue;
            }
            const double d = geom::squared_distance(v.p, head);
            // Ties go to the lower path id, so the result does not hang on the order within a
            // cell.
            if (d < bd || (d == bd && v.path < best)) {
                bd = d;
                best = v.path;
            }
            ++k;
        }
    };
    // rmax rings reach every cell from any start cell, so -1 comes back only when no live
    // candidate remains.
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
        // Any cell beyond ring r lies at least r * cs_ from the head in x or y. For example, with
        // cs_ = 3.125, a best at squared distance 30 after ring 2 ends the search, since 30 <=
        // 39.06.
        const double reach = r * cs_;
        if (best >= 0 && bd <= reach * reach) break;
    }
    return best;
}

}  // namespace qv
