#include "export/mm_mapping.h"

#include <cmath>
#include <string>

#include "platform/error.h"

namespace qv {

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

MmContours map_to_mm(const Contours& contours, int img_w, int img_h, double total_width_mm,
                     int origin_index) {
    if (img_w <= 0 || img_h <= 0) {
        throw Error(ErrorCode::WorkImageSize, {img_w, img_h});
    }
    const double scale = total_width_mm / static_cast<double>(img_w);
    if (!std::isfinite(scale)) {
        throw Error(ErrorCode::InvalidWidthMm);
    }
    const cv::Point2d origin = export_origin(img_w, img_h, origin_index);

    MmContours out;
    out.reserve(contours.size());
    for (const Contour& contour : contours) {
        if (contour.size() < 2) continue;
        MmContour mapped;
        mapped.reserve(contour.size());
        for (const cv::Point2d& p : contour) {
            // Difference first, then the negation, then the product.
            const double dy = -(p.y - origin.y);
            mapped.push_back({(p.x - origin.x) * scale, dy * scale});
        }
        out.push_back(std::move(mapped));
    }
    return out;
}

}  // namespace qv
