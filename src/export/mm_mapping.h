#pragma once
// Mapping of contours from working-image pixels to millimetres, shared by the
// DXF, SVG and PLT writers.
#include <vector>

#include "engine/contour.h"

namespace qv {

// One point in millimetres, y pointing upwards.
struct MmPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const MmPoint&) const = default;
};
using MmContour = std::vector<MmPoint>;
using MmContours = std::vector<MmContour>;

// The origin table's entries by name; the value is the origin index.
enum class ExportOrigin { BottomLeft = 0, TopLeft = 1, BottomRight = 2, TopRight = 3, Centre = 4 };

// Origin (ox, oy) in pixels for an origin index: 0 bottom left (0, H), 1 top left
// (0, 0), 2 bottom right (W, H), 3 top right (W, 0), 4 centre (W / 2, H / 2).
// Throws qv::Error for an index outside 0..4.
cv::Point2d export_origin(int img_w, int img_h, int origin_index);

// Scales the contours so that the image width img_w equals total_width_mm:
// x_mm = (x - ox) * scale, y_mm = -(y - oy) * scale with scale = total_width_mm / img_w.
// Contours of fewer than 2 points are left out; the order of contours and of
// points is kept. Throws qv::Error for a non-positive image width or an
// invalid origin index.
MmContours map_to_mm(const Contours& contours, int img_w, int img_h, double total_width_mm,
                     int origin_index);

}  // namespace qv
