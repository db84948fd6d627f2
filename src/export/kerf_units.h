#pragma once
// The kerf of clusters of contours, unit by unit. A unit is a set of contours
// whose kerf depends on them alone: either the outer outlines of a cluster
// (they grow and may merge), or a hole with the parts directly in it (the hole
// shrinks, the parts grow, and they may meet). In both, the empty space the
// contours bound shrinks by half the kerf.
#include <vector>

#include "export/kerf.h"
#include "export/kerf_rings.h"

namespace qv::kerf {

// The most contours a cluster may have to be compensated by moving edges
// (some checks compare each pair of them).
inline constexpr std::size_t kMaxDirect = 512;

struct Unit {
    std::vector<int> members;  // contour indices; for a hole unit the hole first
    bool hole = false;
};

// The compensated outlines of a unit with their nesting within it (parent -1
// and depth 0 for its outermost ones), and the outline of the unit's result
// that holds each of its parts, -1 where a part merged into what surrounds it.
struct UnitResult {
    KerfResult kerf;
    std::vector<int> holder;  // for each part of the unit, in unit order
};

// The unit's kerf, by moving the edges of its contours where that gives the
// clipping library's result, by the library for the contours where it does not
// (a notch narrower than the kerf, contours that meet) together with all that
// lies within the kerf of them. False when the library must take it all. The
// contours are known not to cross.
bool unit_direct(const Unit& u, const std::vector<const Ring*>& in, const Step& s, UnitResult& res);

// The unit's kerf by the clipping library alone.
void unit_clipper(const Unit& u, const MmContours& contours, const std::vector<const Ring*>& in,
                  double d, UnitResult& res);

// The kerf of a cluster of contours (`members`, ascending), parts and holes
// compensated unit by unit. False when the contours cross or do not nest as
// the hierarchy says.
bool cluster_by_units(const MmContours& contours, const Hierarchy& h,
                      const std::vector<int>& members, const Step& s, KerfResult& out);

}  // namespace qv::kerf
