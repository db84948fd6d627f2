/*
 * Chooses how each format writes an export, then writes it. plan_export picks an ExportRoute from
 * the input's curves, its open paths and the output settings. It builds the shop drawing once, and
 * only when one of three things needs it: the Shop route outside JSON, a kerf under curves, or a
 * requested report. Each write_*_plan then switches on the route. The Plain routes map the traced
 * contours to millimetres on the spot, while the Shop route reads the planned drawing. The public
 * write_* functions run planning and writing in that order.
 */
#include "export/export_pipeline.h"

#include "export/curve_export.h"
#include "export/dxf_writer.h"
#include "export/json_writer.h"
#include "export/plt_writer.h"
#include "export/svg_writer.h"
#include "export/text_file.h"

namespace qv {
namespace {

// Open paths count only when the pointer is set and the list holds at least one path; every
// open-path check below goes through this.
bool has_open_paths(const ExportInput& in) {
    return in.open_paths && !in.open_paths->empty();
}

// The origin enum reaches map_to_mm as its integer value.
MmContours to_mm(const ExportInput& in) {
    return map_to_mm(*in.contours, in.img_w, in.img_h, in.total_width_mm,
                     static_cast<int>(in.origin));
}

// Gives an empty list when there are no open paths, so writers can pass it without checking first.
MmContours open_to_mm(const ExportInput& in) {
    if (!has_open_paths(in)) return {};
    return map_to_mm(*in.open_paths, in.img_w, in.img_h, in.total_width_mm,
                     static_cast<int>(in.origin));
}

// JSON is decided apart because it stays in pixels: curves win, then the plain writer unless
// inside_first or json_roles would change the bytes, so both false gives Plain even when other
// settings are not plain.
ExportRoute route_of(const ExportInput& in, ExportKind kind) {
    const OutputSettings& s = in.output;
    if (kind == ExportKind::Json) {
        if (in.curves) return ExportRoute::Curves;
        // Pixels: only the order and the roles change the file.
        return s.plain() || (!s.inside_first && !s.json_roles) ? ExportRoute::Plain
                                                               : ExportRoute::Shop;
    }
    // Curves reach HP-GL only as arcs (AA); otherwise it is written in chords.
    if (in.curves && (kind != ExportKind::Plt || in.curves->plt_arcs)) return ExportRoute::Curves;
    // DXF: the plain drawing's layers too.
    if (s.plain() && (kind != ExportKind::Dxf || s.plain_layers()))
        return has_open_paths(in) ? ExportRoute::PlainWithOpen : ExportRoute::Plain;
    // Everything else goes through the shop drawing: non-plain settings, DXF without plain layers,
    // and PLT curves without arcs when the settings are not plain.
    return ExportRoute::Shop;
}

bool write_dxf_plan(const ExportInput& in, const ExportPlan& plan, const QString& path) {
    switch (plan.route) {
        case ExportRoute::PlainWithOpen:
            // This route builds a drawing with both lists and saves it, rather than using the
            // contour-only writer of the Plain route.
            dxf_drawing(to_mm(in), open_to_mm(in)).save(path);
            return true;
        case ExportRoute::Curves:
            // plan.shop() is null unless a kerf or a report made the drawing; the curve writer
            // receives whichever it is.
            return write_dxf_curves(in, path, plan.shop());
        case ExportRoute::Plain:
            write_dxf_contours(to_mm(in), path);
            return true;
        case ExportRoute::Shop:
            break;
    }
    // Only the Shop route reaches here, and for a non-JSON kind plan_export always emplaces the
    // drawing on that route.
    const ShopDrawing& d = *plan.drawing;
    write_dxf_styled(d.paths, d.depth, dxf_style(in.output), path, &d.open);
    return true;
}

bool write_svg_plan(const ExportInput& in, const ExportPlan& plan, const QString& path) {
    switch (plan.route) {
        case ExportRoute::PlainWithOpen: {
            const MmContours mm = to_mm(in);
            const MmContours open = open_to_mm(in);
            // Unlike DXF and PLT, SVG writes no file when there is nothing to draw and returns
            // false.
            if (mm.empty() && open.empty()) return false;
            write_file_atomic(path, svg_text(mm, open));
            return true;
        }
        case ExportRoute::Curves:
            return write_svg_curves(in, path, plan.shop());
        case ExportRoute::Plain: {
            const MmContours mm = to_mm(in);
            if (mm.empty()) return false;  // no contour of 2 or more points
            write_svg_file(mm, path);
            return true;
        }
        case ExportRoute::Shop:
            break;
    }
    const ShopDrawing& d = *plan.drawing;
    // The same refusal applies to the shop drawing: no paths means no file and false.
    if (d.paths.empty()) return false;
    write_file_atomic(
        path, svg_text(d.paths, SvgStyle{in.output.svg_stroke_mm, in.output.svg_color}, &d.open));
    return true;
}

bool write_plt_plan(const ExportInput& in, const ExportPlan& plan, const QString& path) {
    switch (plan.route) {
        case ExportRoute::PlainWithOpen:
            write_file_atomic(path, plt_text(to_mm(in), open_to_mm(in)));
            return true;
        case ExportRoute::Curves:
            return write_plt_curves(in, path, plan.shop());
        case ExportRoute::Plain:
            write_plt_file(to_mm(in), path);
            return true;
        case ExportRoute::Shop:
            break;
    }
    const ShopDrawing& d = *plan.drawing;
    write_file_atomic(path,
                      plt_text(d.paths, PltStyle{in.output.pen, in.output.overcut_mm}, &d.open));
    return true;
}

bool write_json_plan(const ExportInput& in, const ExportPlan& plan, const QString& path) {
    // Curves ignore the plan's drawing, which JSON only gets for a report.
    if (plan.route == ExportRoute::Curves) return write_json_curves(in, path);
    // none gives open something to refer to when there are no open paths, so pixel_plan always
    // receives a list.
    const Contours none;
    const Contours& open = has_open_paths(in) ? *in.open_paths : none;
    // Both Plain and PlainWithOpen land here; route_of never gives JSON PlainWithOpen, so the open
    // paths are checked directly.
    if (plan.route != ExportRoute::Shop) {
        if (has_open_paths(in))
            write_file_atomic(path, json_text(*in.contours, in.img_w, in.img_h, in.fallback, open));
        else
            write_json_file(*in.contours, in.img_w, in.img_h, in.fallback, path);
        return true;
    }
    // The pixel plan orders the closed and the open contours; depths are passed, and contour_info
    // written, only with json_roles.
    const PixelPlan pixels = pixel_plan(*in.contours, in.output, &open);
    write_file_atomic(
        path, with_open_paths(json_text(*in.contours, in.img_w, in.img_h, in.fallback, pixels.order,
                                        in.output.json_roles ? &pixels.hierarchy.depth : nullptr),
                              open, &pixels.open_order));
    return true;
}

}  // namespace

ExportPlan plan_export(const ExportInput& in, ExportKind kind) {
    ExportPlan plan;
    plan.route = route_of(in, kind);
    // JSON's shop route works in pixels; curves with a kerf are fitted to the
    // kerf's outlines.
    const bool shop = plan.route == ExportRoute::Shop && kind != ExportKind::Json;
    const bool kerf_curves =
        plan.route == ExportRoute::Curves && kind != ExportKind::Json && in.output.kerf_mm > 0.0;
    // A report forces the drawing even on Plain and Curves routes, since the report is taken from
    // it.
    if (in.report || shop || kerf_curves) plan.drawing.emplace(export_drawing(in));
    // When in.report is set, the drawing was emplaced on the line above, so it is present here.
    if (in.report) *in.report = plan.drawing->report;
    return plan;
}

bool write_dxf(const ExportInput& in, const QString& path) {
    return write_dxf_plan(in, plan_export(in, ExportKind::Dxf), path);
}

bool write_svg(const ExportInput& in, const QString& path) {
    return write_svg_plan(in, plan_export(in, ExportKind::Svg), path);
}

bool write_plt(const ExportInput& in, const QString& path) {
    return write_plt_plan(in, plan_export(in, ExportKind::Plt), path);
}

bool write_json(const ExportInput& in, const QString& path) {
    return write_json_plan(in, plan_export(in, ExportKind::Json), path);
}

}  // namespace qv
