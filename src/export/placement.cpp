/*
 * Tells whether an exported drawing lies wholly at negative x or negative y. off_page takes the
 * pixel box of the written paths and maps its corners to millimetres with shop_mapping under the
 * output settings. Where the drawing is off the page and no origin was set there, it names the DXF
 * or PLT profile that places it.
 */
#include "export/placement.h"
#include "platform/geom/plane.h"

#include <algorithm>
#include <limits>

namespace qv {

OffPage off_page(const ExportInput& in, ExportKind kind) {
    OffPage off;
    if (kind == ExportKind::Json) return off;
    const Contour box = paths_box(in.contours, in.open_paths);
    if (box.empty()) return off;
    // An origin in the output settings wins over the input's origin.
    off.origin = in.output.origin.value_or(static_cast<int>(in.origin));
    const ShopMapping m = shop_mapping({box}, in.img_w, in.img_h, in.scale_ref_w, in.total_width_mm,
                                       off.origin, in.output);
    // x grows with the pixels, y against them.
    const double x_min = (box[0].x - m.origin.x) * m.scale;
    const double x_max = (box[1].x - m.origin.x) * m.scale;
    // box[1] is the bottom-right pixel corner, so with y flipped it gives y_min.
    const double y_min = -(box[1].y - m.origin.y) * m.scale;
    const double y_max = -(box[0].y - m.origin.y) * m.scale;
    // Touching zero counts: x_max = 0 with x_min < 0 is off to the left.
    off.left = x_max <= 0.0 && x_min < 0.0;
    off.below = y_max <= 0.0 && y_min < 0.0;
    if (off && !in.output.origin) {
        if (kind == ExportKind::Dxf) off.profile = static_cast<int>(OutputProfile::LaserDxf);
        if (kind == ExportKind::Plt) off.profile = static_cast<int>(OutputProfile::Plotter);
    }
    return off;
}

Contour paths_box(const Contours* contours, const Contours* open_paths) {
    const geom::Box2 box = paths_box_px(contours, open_paths);
    if (box.empty()) return {};
    return {{box.x0, box.y0}, {box.x1, box.y1}};
}

}  // namespace qv
