#pragma once
// Kerf compensation: the drawing, filled even-odd, grows by half the kerf, so
// outer outlines move out and holes move in by that much (round joins). Holes
// that close up are gone; outlines that meet become one.
#include "export/cut_plan.h"
#include "export/mm_mapping.h"

namespace qv {

// How far the round joins may stray from the true arc, in mm.
inline constexpr double kKerfArcTolerance = 0.002;

// The compensated outlines, closed, first point not repeated. Contours of fewer
// than 3 points are left out. A kerf of 0 or less gives the closed contours of
// 3 or more points unchanged. Throws qv::Error for coordinates too large to
// compensate.
MmContours kerf_offset(const MmContours& contours, double kerf_mm);

// The compensated outlines with their nesting (parent and depth index the
// outlines), for contours whose nesting is already known (`h`, as
// contour_hierarchy gives it for all of `contours`).
struct KerfResult {
    MmContours paths;
    Hierarchy hierarchy;
};
KerfResult kerf_offset(const MmContours& contours, double kerf_mm, const Hierarchy& h);

}  // namespace qv
