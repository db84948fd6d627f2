#pragma once
// SVG drawing of mapped contours, sized in millimetres: one unfilled black path
// per contour in a single Inkscape layer named "laser"; the canvas is the
// bounding box of all points.
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "export/mm_mapping.h"

namespace qv {

// The SVG namespace and Inkscape's namespace for its own attributes.
inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
inline constexpr const char* kInkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";

// Size of the drawing: the bounding box of all points, rounded to 4 places,
// and the stroke width, 0.2 % of the larger rounded side rounded to 4 places.
struct SvgSize {
    double width = 0.0;
    double height = 0.0;
    double stroke = 0.0;
};
// Contours of fewer than 2 points do not count. Throws qv::Error when no
// contour of 2 or more points is left.
SvgSize svg_size(const MmContours& contours);

// The whole file text: lines joined by kLineEnd, no line end after "</svg>".
// Contours of fewer than 2 points are skipped. Throws qv::Error when none is
// left: the caller checks for that first and then writes no file at all.
std::string svg_text(const MmContours& contours);

// The stroke of the paths: its width in mm (0 or less: 0.2 % of the larger
// side, as above) and its colour ("#RRGGBB").
struct SvgStyle {
    double stroke_mm = 0.0;
    std::string color = "#000000";
};
// svg_text with the given stroke; the default style gives svg_text's bytes.
// open: null, or one per contour, 1 for an open path (no "Z", round caps and
// joins, as in the text with open paths below).
std::string svg_text(const MmContours& contours, const SvgStyle& style,
                     const std::vector<char>* open = nullptr);
// The same file around path data of the caller's: the canvas is the box of
// `extent` (as of the contours in svg_text), and `paths(min_x, max_y)` gives
// the "d" text of each path in the canvas frame (x - min_x, max_y - y).
std::string svg_text_with_paths(
    const MmContours& extent,
    const std::function<std::vector<std::string>(double min_x, double max_y)>& paths);
// The same with the given stroke; open: null, or one per path of `paths`,
// 1 for an open one (stroked with round caps and joins).
std::string svg_text_with_paths(
    const MmContours& extent,
    const std::function<std::vector<std::string>(double min_x, double max_y)>& paths,
    const SvgStyle& style, const std::vector<char>* open = nullptr);

// svg_text written to path with write_file_atomic. Throws qv::Error.
void write_svg_file(const MmContours& contours, const QString& path);

// The text of the contours and, after them, one path per open path of 2 or
// more points: no closing "Z", stroke only, round caps. The canvas holds both.
// Throws qv::Error when neither has a path of 2 or more points.
std::string svg_text(const MmContours& contours, const MmContours& open_paths);

}  // namespace qv
