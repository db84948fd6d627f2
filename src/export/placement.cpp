#include "export/placement.h"

#include <algorithm>
#include <limits>

namespace qv {

OffPage off_page(const ExportInput& in, ExportKind kind) {
    OffPage off;
    if (kind == ExportKind::Json) return off;
    const Contour box = paths_box(in.contours, in.open_paths);
    if (box.empty()) return off;
    off.origin = in.output.origin.value_or(static_cast<int>(in.origin));
    const ShopMapping m = shop_mapping({box}, in.img_w, in.img_h, in.scale_ref_w, in.total_width_mm,
                                       off.origin, in.output);
    // x grows with the pixels, y against them.
    const double x_min = (box[0].x - m.origin.x) * m.scale;
    const double x_max = (box[1].x - m.origin.x) * m.scale;
    const double y_min = -(box[1].y - m.origin.y) * m.scale;
    const double y_max = -(box[0].y - m.origin.y) * m.scale;
    off.left = x_max <= 0.0 && x_min < 0.0;
    off.below = y_max <= 0.0 && y_min < 0.0;
    if (off && !in.output.origin) {
        if (kind == ExportKind::Dxf) off.profile = static_cast<int>(OutputProfile::LaserDxf);
        if (kind == ExportKind::Plt) off.profile = static_cast<int>(OutputProfile::Plotter);
    }
    return off;
}

Contour paths_box(const Contours* contours, const Contours* open_paths) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Contours* set : {contours, open_paths}) {
        if (set == nullptr) continue;
        for (const Contour& c : *set) {
            if (c.size() < 2) continue;
            for (const cv::Point2d& p : c) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
    }
    if (!(x0 <= x1)) return {};
    return {{x0, y0}, {x1, y1}};
}

}  // namespace qv
