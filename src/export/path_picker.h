#pragma once
// Nearest-neighbour picking among the paths of one container, for the cut
// order: a few vertices of each path (the ends of an open one) in a grid,
// searched ring by ring.
#include <cstdint>
#include <span>
#include <vector>

#include "export/cut_plan.h"

namespace qv {

class PathPicker {
  public:
    // The paths `ids` of `paths`; `used` marks the paths picked (shared by
    // the pickers of all containers).
    PathPicker(std::span<const PlanPath> paths, std::span<const int> ids, std::vector<char>& used);

    // The nearest unused path to head, marked used; -1 when none is left.
    int pick(const MmPoint& head);

  private:
    struct Cand {
        MmPoint p;
        int path;
    };

    void build();
    int col(double x) const;
    int row(double y) const;
    std::size_t cell(const MmPoint& p) const;
    int grid_pick(const MmPoint& head);

    std::vector<char>& used_;
    std::vector<Cand> cands_;
    std::vector<Cand> items_;
    std::vector<std::uint32_t> start_, end_, cell_of_;
    bool gridded_ = false;
    std::size_t used_count_ = 0, alive_at_build_ = 0;
    double x0_ = 0.0, y0_ = 0.0, cs_ = 1.0;
    int gw_ = 0, gh_ = 0;
};

}  // namespace qv
