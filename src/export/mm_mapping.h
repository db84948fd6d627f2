#pragma once
// Mapping of contours from working-image pixels to millimetres, shared by the
// DXF, SVG and PLT writers.
#include <vector>

#include "engine/contour.h"
#include "platform/geom/plane.h"

namespace qv {

// One point in millimetres, y pointing upwards.
using MmPoint = geom::Point2;
using MmContour = std::vector<MmPoint>;
using MmContours = std::vector<MmContour>;

// The origin table's entries by name; the value is the origin index.
enum class ExportOrigin { BottomLeft = 0, TopLeft = 1, BottomRight = 2, TopRight = 3, Centre = 4 };

// Origin (ox, oy) in pixels for an origin index: 0 bottom left (0, H), 1 top left
// (0, 0), 2 bottom right (W, H), 3 top right (W, 0), 4 centre (W / 2, H / 2).
// Throws qv::Error for an index outside 0..4.
cv::Point2d export_origin(int img_w, int img_h, int origin_index);

// Millimetres per pixel when the image width img_w spans total_width_mm.
// Throws qv::Error for a non-positive image size or a scale that is not finite.
double mm_per_pixel(int img_w, int img_h, double total_width_mm);

// Scales the contours so that the image width img_w equals total_width_mm:
// x_mm = (x - ox) * scale, y_mm = -(y - oy) * scale with scale = total_width_mm / img_w.
// Contours of fewer than 2 points are left out; the order of contours and of
// points is kept. Throws qv::Error for a non-positive image width or an
// invalid origin index.
MmContours map_to_mm(const Contours& contours, int img_w, int img_h, double total_width_mm,
                     int origin_index);

// The box of the points of the paths of 2 points or more in either set (pixels);
// either may be null.
geom::Box2 paths_box_px(const Contours* contours, const Contours* open_paths);

// The contours of 2 points or more through the mapping, in their order.
MmContours map_paths(const Contours& contours, const geom::PixelToMm& to_mm);

// The mapping about an origin in pixels.
inline geom::PixelToMm pixel_to_mm(cv::Point2d origin, double scale) {
    return {{origin.x, origin.y}, scale};
}

}  // namespace qv
