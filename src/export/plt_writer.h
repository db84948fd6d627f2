#pragma once
// HP-GL plotter text of mapped contours: pen up to the first point of each
// contour, pen down through the others and back to the first.
#include <string>
#include <vector>

#include <QString>

#include "export/mm_mapping.h"

namespace qv {

// Plotter units per millimetre (one unit is 0.025 mm).
inline constexpr double kHpglUnit = 40.0;

// The whole file text: "IN;", "SP1;", three lines per contour, "PU;", "SP0;",
// joined by kLineEnd without a line end after the last line. Coordinates are
// x_mm * 40 and y_mm * 40 rounded half to even. Contours of fewer than 2
// points are skipped. Throws qv::Error for a non-finite coordinate.
std::string plt_text(const MmContours& contours);

// The pen selected for the drawing, and how far in mm the pen runs on along
// each contour past its first point (a drag knife closes its cut).
struct PltStyle {
    int pen = 1;
    double overcut_mm = 0.0;
};
// plt_text with the given pen and overcut; the default style gives plt_text's
// bytes. open: null, or one per contour, 1 for an open path (pen down through
// its points, not back to the first, no overcut).
std::string plt_text(const MmContours& contours, const PltStyle& style,
                     const std::vector<char>* open = nullptr);

// plt_text written to path with write_file_atomic. Throws qv::Error.
void write_plt_file(const MmContours& contours, const QString& path);

// The text of the contours with, before the closing "PU;" and "SP0;", two
// lines per open path of 2 or more points: pen up to its first point, pen
// down through the others (not back to the first).
std::string plt_text(const MmContours& contours, const MmContours& open_paths);

}  // namespace qv
