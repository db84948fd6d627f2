#pragma once
// The curve export's shared pieces: points along curves, their extremes and
// boxes, curves turned round or mapped to millimetres, and arcs fitted onto
// millimetre outlines.
#include <string>
#include <utility>
#include <vector>

#include "engine/curves.h"
#include "export/export_formats.h"
#include "export/mm_mapping.h"

namespace qv {

// The fit is checked on samples; this share of the tolerance leaves room for
// what lies between them and for the rounding of the written numbers.
inline constexpr double kFitShare = 0.9;

// Millimetres per pixel of the plain export; throws qv::Error for a bad image
// size or width.
double pixel_scale(const ExportInput& in);

// Points along a curve: each segment's start, then for arcs and cubics
// samples up to its end (first_of: where each segment's points begin); an
// open curve ends with its last end.
std::vector<cv::Point2d> curve_samples(const Curve& c, std::vector<std::size_t>* first_of = nullptr,
                                       bool open = false);

// Whether path i is open by `open` (null: none is).
bool is_open_at(const std::vector<char>* open, std::size_t i);

// The points of a segment farthest along the axes, beside its ends.
void add_extremes(const CurveSegment& s, std::vector<cv::Point2d>& out);

// Points along the curves (ends, extremes, and samples of arcs and cubics),
// for boxes.
MmContours extent_of(const Curves& mm);

CurveSegment reversed(CurveSegment s);

double segment_length(const CurveSegment& s);

// The closed curve as chains of lines and arcs fitted to the points of each
// mm outline, each from its first point in its direction (an open path from
// its first point to its last).
Curves arcs_onto(const MmContours& paths, double tol, const std::vector<char>* open);

// An open chain's sides as lines.
Curve open_lines(const Contour& pts);

// Pixels to mm as the plain mapping maps points; y turns over, so bulges
// change sign.
Curves map_curves(const Curves& px, cv::Point2d origin, double scale);

// The node (segment start) of c nearest to p; 0 for an empty curve.
std::size_t nearest_node(const Curve& c, cv::Point2d p);

}  // namespace qv
