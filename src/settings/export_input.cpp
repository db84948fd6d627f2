/*
 * Copies the traced outline pointers and image sizes into an ExportInput and sets the bottom-right
 * origin, then hands the settings and curves to set_export_params.
 */
#include "settings/export_input.h"

namespace qv {

ExportInput export_input(const TracedOutlines& traced, const VectorizeParams& p,
                         CurveExport& curve) {
    ExportInput in;
    in.contours = traced.contours;
    in.open_paths = traced.open_paths;
    in.img_w = traced.img_w;
    in.img_h = traced.img_h;
    in.scale_ref_w = traced.scale_ref_w;
    in.fallback = traced.fallback;
    in.origin = ExportOrigin::BottomRight;
    set_export_params(in, p, traced.curves, curve);
    return in;
}

}  // namespace qv
