/*
 * Maps contours from working-image pixels to millimetres. export_origin picks the origin in pixels
 * and mm_per_pixel the scale from the image width; map_to_mm runs every contour through the
 * resulting mapping and drops those under 2 points.
 */
#include "export/mm_mapping.h"

#include <cmath>
#include <string>

#include "platform/error.h"

namespace qv {

// With y_mm = -(y - oy) * scale, an origin at (0, H) puts pixel row H at y = 0 and the rest of the
// image at positive y.
cv::Point2d export_origin(int img_w, int img_h, int origin_index) {
    const double w = img_w;
    const double h = img_h;
    switch (origin_index) {
        case 0:
            return {0.0, h};
        case 1:
            return {0.0, 0.0};
        case 2:
            return {w, h};
        case 3:
            return {w, 0.0};
        case 4:
            return {w / 2.0, h / 2.0};
        default:
            throw Error(ErrorCode::UnknownOrigin, {origin_index});
    }
}

double mm_per_pixel(int img_w, int img_h, double total_width_mm) {
    if (img_w <= 0 || img_h <= 0) {
        throw Error(ErrorCode::WorkImageSize, {img_w, img_h});
    }
    // Only a scale that is NaN or infinite is refused here; for example, 300 mm over 1200 px gives
    // 0.25 mm per pixel.
    const double scale = total_width_mm / static_cast<double>(img_w);
    if (!std::isfinite(scale)) {
        throw Error(ErrorCode::InvalidWidthMm);
    }
    return scale;
}

MmContours map_to_mm(const Contours& contours, int img_w, int img_h, double total_width_mm,
                     int origin_index) {
    const double scale = mm_per_pixel(img_w, img_h, total_width_mm);
    return map_paths(contours, pixel_to_mm(export_origin(img_w, img_h, origin_index), scale));
}

// Paths of fewer than 2 points are passed over, as in map_paths, so the box covers only points
// that get mapped.
geom::Box2 paths_box_px(const Contours* contours, const Contours* open_paths) {
    geom::Box2 box;
    for (const Contours* set : {contours, open_paths}) {
        if (set == nullptr) continue;
        for (const Contour& c : *set)
            if (c.size() >= 2)
                for (const cv::Point2d& p : c) box.add(p);
    }
    return box;
}

MmContours map_paths(const Contours& contours, const geom::PixelToMm& to_mm) {
    MmContours out;
    out.reserve(contours.size());
    for (const Contour& contour : contours) {
        if (contour.size() < 2) continue;
        MmContour mapped;
        mapped.reserve(contour.size());
        for (const cv::Point2d& p : contour) mapped.push_back(to_mm(p));
        out.push_back(std::move(mapped));
    }
    return out;
}

}  // namespace qv
