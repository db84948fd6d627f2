#pragma once
// Exports with curves instead of chords (ExportInput::curves set): circular
// arcs fitted within the tolerance, or the tracer's cubic Béziers where the
// format has them.
//  - DXF: one closed LWPOLYLINE per contour with bulges (Béziers are written
//    as arcs too: the polyline has no other curve).
//  - SVG: "A" commands (arcs) or "C" commands (Béziers), in millimetres.
//  - HP-GL: AA for arcs when plt_arcs is set (Béziers as arcs too);
//    otherwise the contours' chords as without curves.
//  - JSON: the usual fields and "curves": per contour its segments with
//    their kind and parameters, in working-image pixels.
#include <QString>
#include <string>

#include "engine/curves.h"
#include "export/cut_plan.h"
#include "export/dxf_writer.h"
#include "export/export_formats.h"
#include "export/plt_writer.h"
#include "export/svg_writer.h"
#include "platform/dxf/dxf.h"

namespace qv {

// The curves to write, in working-image pixels, one per contour (same index):
// with Arcs mode, or when beziers is false, every cubic is fitted with arcs
// and contours without the tracer's curves with arcs through their points;
// otherwise the tracer's curves as they are, or the contours' polygons.
// The tolerance in pixels is arc_tol_mm at the export's scale, or at
// mm_per_px when that is positive.
Curves export_curves(const ExportInput& in, bool beziers, double mm_per_px = 0.0);
// The same for the open paths (centre lines), one per open path of 2 or more
// points: lines and arcs through their points within the tolerance, or their
// chords as lines when beziers is set (they have no Béziers of the tracer's).
Curves export_open_curves(const ExportInput& in, bool beziers, double mm_per_px = 0.0);

// The curves in millimetres (as map_to_mm maps points; y up, so bulges
// change sign). Throws like map_to_mm.
Curves curves_to_mm(const Curves& curves, int img_w, int img_h, double total_width_mm,
                    int origin_index);

// Writers of curves in millimetres (Lines and Arcs; SVG Cubics too). open:
// null, or one per curve, 1 for an open one (a polyline without the closed
// flag, an SVG path without "Z", in HP-GL no overcut).
dxf::Document dxf_drawing_curves(const Curves& mm, const std::vector<char>* open = nullptr);
std::string svg_text_curves(const Curves& mm);  // throws qv::Error when there is no curve
std::string plt_text_curves(const Curves& mm);
// JSON of contours in pixels with the curves in pixels (the curves of the
// contours; open paths are listed with their points).
std::string json_text_curves(const Contours& contours, const Curves& curves, int width, int height,
                             bool fallback, const Contours& open_paths = {});

// The curves in millimetres as the output settings place, scale, order and
// direct them (as shop_drawing does the contours): the placing box is that of
// the curves; a reordered closed curve starts at its node nearest the head,
// and a reversed one runs its segments backwards (arcs with their bulges
// negated, cubics with their control points swapped). With a kerf the
// offsetting works on the chords, and arcs are fitted within the tolerance to
// the offset outlines. depth: one per path, even for outer outlines. The
// open paths go with them as the shop drawing takes them (open: 1 for each).
struct ShopCurves {
    Curves paths;
    std::vector<int> depth;
    std::vector<char> open;
};
// mapping: when not null, receives the mapping of pixels to mm used.
// drawing: when not null, the shop drawing of `in` already made (with a kerf
// the curves are fitted to its paths instead of making it again).
ShopCurves shop_curves(const ExportInput& in, bool beziers, ShopMapping* mapping = nullptr,
                       const ShopDrawing* drawing = nullptr);

// The curve run backwards from node `start` (reverse) or forwards from it.
Curve curve_from_node(const Curve& c, std::size_t start, bool reverse);

// Styled writers of curves in millimetres (the plain style gives the plain
// writers' bytes). DXF R12: POLYLINE vertices with bulges (group 42).
void write_dxf_curves_styled(const Curves& mm, const std::vector<int>& depth, const DxfStyle& style,
                             const QString& path, const std::vector<char>* open = nullptr);
std::string svg_text_curves(const Curves& mm, const SvgStyle& style,
                            const std::vector<char>* open = nullptr);
std::string plt_text_curves(const Curves& mm, const PltStyle& style,
                            const std::vector<char>* open = nullptr);

// The JSON of json_text's ordered form with the curves in the same order:
// each from its node nearest its contour's start, in its contour's direction.
// open_order: the open paths' steps (null: as they are).
std::string json_text_curves(const Contours& contours, const Curves& curves, int width, int height,
                             bool fallback, const std::vector<CutStep>& order,
                             const std::vector<int>* depth, const Contours& open_paths = {},
                             const std::vector<CutStep>* open_order = nullptr);

// The export formats' writers when ExportInput::curves is set. drawing: as
// for shop_curves.
bool write_dxf_curves(const ExportInput& in, const QString& path,
                      const ShopDrawing* drawing = nullptr);
bool write_svg_curves(const ExportInput& in, const QString& path,
                      const ShopDrawing* drawing = nullptr);
bool write_plt_curves(const ExportInput& in, const QString& path,
                      const ShopDrawing* drawing = nullptr);
bool write_json_curves(const ExportInput& in, const QString& path);

}  // namespace qv
