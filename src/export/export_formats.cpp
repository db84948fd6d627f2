#include "export/export_formats.h"

#include <QStringList>
#include <array>
#include <new>
#include <optional>

#include "export/curve_export.h"
#include "export/dxf_writer.h"
#include "export/json_writer.h"
#include "export/plt_writer.h"
#include "export/svg_writer.h"
#include "export/text_file.h"
#include "platform/error.h"

namespace qv {
namespace {

MmContours to_mm(const ExportInput& in) {
    return map_to_mm(*in.contours, in.img_w, in.img_h, in.total_width_mm,
                     static_cast<int>(in.origin));
}

// The settings ask for more than the plain files, or for a report.
bool shop(const ExportInput& in) {
    return !in.output.plain() || in.report;
}

ShopDrawing shop_drawing_of(const ExportInput& in) {
    ShopDrawing d = export_drawing(in);
    if (in.report) *in.report = d.report;
    return d;
}

// Curves are written with every output setting (placed, ordered and
// directed as the contours would be; with a kerf fitted to the offset
// outlines). The report, when asked for, is made from the chords, in a
// drawing kept in `made` for the writer to reuse; the writers set its node
// count to that of the curves they write.
bool curves_apply(const ExportInput& in, std::optional<ShopDrawing>& made) {
    if (!in.curves) return false;
    if (in.report) *in.report = made.emplace(export_drawing(in)).report;
    return true;
}

const ShopDrawing* made_drawing(const std::optional<ShopDrawing>& made) {
    return made ? &*made : nullptr;
}

bool has_open_paths(const ExportInput& in) {
    return in.open_paths && !in.open_paths->empty();
}

// Open paths with the plain settings and chords are written as always; the
// report, when asked for, is made either way. Every other setting takes them
// through the shop drawing with the contours.
bool open_plain(const ExportInput& in, bool layers_count, bool curves_count = true) {
    if (!has_open_paths(in) || (curves_count && in.curves) || !in.output.plain() ||
        (layers_count && !in.output.plain_layers()))
        return false;
    if (in.report) *in.report = export_drawing(in).report;
    return true;
}

MmContours open_to_mm(const ExportInput& in) {
    if (!has_open_paths(in)) return {};
    return map_to_mm(*in.open_paths, in.img_w, in.img_h, in.total_width_mm,
                     static_cast<int>(in.origin));
}

bool write_dxf(const ExportInput& in, const QString& path) {
    if (open_plain(in, true)) {
        dxf_drawing(to_mm(in), open_to_mm(in)).save(path);
        return true;
    }
    std::optional<ShopDrawing> made;
    if (curves_apply(in, made)) return write_dxf_curves(in, path, made_drawing(made));
    const bool plain = in.output.plain() && in.output.plain_layers() && !has_open_paths(in);
    if (!shop(in) && plain) {
        write_dxf_contours(to_mm(in), path);
        return true;
    }
    const ShopDrawing d = shop_drawing_of(in);
    if (plain) {
        write_dxf_contours(to_mm(in), path);
        return true;
    }
    write_dxf_styled(d.paths, d.depth, dxf_style(in.output), path, &d.open);
    return true;
}

bool write_svg(const ExportInput& in, const QString& path) {
    if (open_plain(in, false)) {
        const MmContours mm = to_mm(in);
        const MmContours open = open_to_mm(in);
        if (mm.empty() && open.empty()) return false;
        write_file_atomic(path, svg_text(mm, open));
        return true;
    }
    std::optional<ShopDrawing> made;
    if (curves_apply(in, made)) return write_svg_curves(in, path, made_drawing(made));
    if (!shop(in)) {
        const MmContours mm = to_mm(in);
        if (mm.empty()) return false;  // no contour of 2 or more points
        write_svg_file(mm, path);
        return true;
    }
    const ShopDrawing d = shop_drawing_of(in);
    if (in.output.plain()) {
        const MmContours mm = to_mm(in);
        if (mm.empty()) return false;
        write_file_atomic(path,
                          svg_text(mm, SvgStyle{in.output.svg_stroke_mm, in.output.svg_color}));
        return true;
    }
    if (d.paths.empty()) return false;
    write_file_atomic(
        path, svg_text(d.paths, SvgStyle{in.output.svg_stroke_mm, in.output.svg_color}, &d.open));
    return true;
}

bool write_plt(const ExportInput& in, const QString& path) {
    // Curves reach HP-GL only as arcs (AA); otherwise it is written in chords.
    if (open_plain(in, false, in.curves && in.curves->plt_arcs)) {
        write_file_atomic(path, plt_text(to_mm(in), open_to_mm(in)));
        return true;
    }
    std::optional<ShopDrawing> made;
    if (curves_apply(in, made) && in.curves->plt_arcs)
        return write_plt_curves(in, path, made_drawing(made));
    if (!has_open_paths(in) && !shop(in)) {
        write_plt_file(to_mm(in), path);
        return true;
    }
    const ShopDrawing d = made ? std::move(*made) : shop_drawing_of(in);
    if (in.output.plain() && !has_open_paths(in)) {
        write_file_atomic(path, plt_text(to_mm(in), PltStyle{in.output.pen, in.output.overcut_mm}));
        return true;
    }
    write_file_atomic(path,
                      plt_text(d.paths, PltStyle{in.output.pen, in.output.overcut_mm}, &d.open));
    return true;
}

bool write_json(const ExportInput& in, const QString& path) {
    std::optional<ShopDrawing> made;
    if (curves_apply(in, made)) return write_json_curves(in, path);
    if (in.report) *in.report = export_drawing(in).report;
    const Contours none;
    const Contours& open = has_open_paths(in) ? *in.open_paths : none;
    if (in.output.plain() || (!in.output.inside_first && !in.output.json_roles)) {
        if (has_open_paths(in))
            write_file_atomic(path, json_text(*in.contours, in.img_w, in.img_h, in.fallback, open));
        else
            write_json_file(*in.contours, in.img_w, in.img_h, in.fallback, path);
        return true;
    }
    const PixelPlan plan = pixel_plan(*in.contours, in.output, &open);
    write_file_atomic(
        path, with_open_paths(json_text(*in.contours, in.img_w, in.img_h, in.fallback, plan.order,
                                        in.output.json_roles ? &plan.hierarchy.depth : nullptr),
                              open, &plan.open_order));
    return true;
}

// The writer, with a failed allocation told as such (the file is then not
// written: each writer replaces its target only once the whole file is made).
template <bool (*Write)(const ExportInput&, const QString&)>
bool guarded(const ExportInput& in, const QString& path) {
    try {
        return Write(in, path);
    } catch (const std::bad_alloc&) {
        throw Error("Za mało pamięci, aby zapisać plik");
    }
}

const std::array<ExportFormat, 4>& formats() {
    static const std::array<ExportFormat, 4> table{{
        {ExportKind::Dxf, "dxf", guarded<write_dxf>, QStringLiteral("laser_export.dxf"),
         QStringLiteral("DXF (*.dxf)"), QStringLiteral("ok_saved"), QString(),
         QStringLiteral("err_export"), QString(), QStringLiteral("\U0001F4BE DXF"),
         QStringLiteral("Eksportuj jako DXF (laser CO2/fiber, CNC)")},
        {ExportKind::Svg, "svg", guarded<write_svg>, QStringLiteral("laser_export.svg"),
         QStringLiteral("SVG (*.svg)"), QString(), QStringLiteral("SVG zapisany"), QString(),
         QStringLiteral("Błąd eksportu SVG"), QStringLiteral("\U0001F4BE SVG"),
         QStringLiteral("Eksportuj jako SVG (LightBurn, Inkscape, web)")},
        {ExportKind::Plt, "plt", guarded<write_plt>, QStringLiteral("laser_export.plt"),
         QStringLiteral("PLT HPGL (*.plt)"), QString(), QStringLiteral("PLT zapisany"), QString(),
         QStringLiteral("Błąd eksportu PLT"), QStringLiteral("\U0001F4BE PLT"),
         QStringLiteral("Eksportuj jako PLT/HPGL (plotery, plazmówki)")},
        // Pixel contours for scripts: the command-line tool only.
        {ExportKind::Json, "json", guarded<write_json>, QString(), QString(), QString(), QString(),
         QString(), QStringLiteral("JSON write error"), QString(), QString()},
    }};
    return table;
}

QString resolve(const QString& key, const QString& fixed, const TextLookup& text) {
    return key.isEmpty() ? fixed : text(key);
}

}  // namespace

void set_export_params(ExportInput& in, const VectorizeParams& p, const Curves* curves,
                       CurveExport& curve) {
    in.total_width_mm = p.mm_width;
    in.output = output_settings(p);
    in.speed_mm_s = p.speed_mm_s;
    in.travel_speed_mm_s = p.travel_speed_mm_s;
    if (p.curves == CurveMode::Chords) return;
    curve.mode = p.curves;
    curve.curves = curves;
    curve.arc_tol_mm = p.arc_tol;
    curve.plt_arcs = p.plt_arcs;
    in.curves = &curve;
}

ShopDrawing export_drawing(const ExportInput& in) {
    const int origin = in.output.origin.value_or(static_cast<int>(in.origin));
    return shop_drawing(*in.contours, in.img_w, in.img_h, in.scale_ref_w, in.total_width_mm, origin,
                        in.output, in.speed_mm_s, in.travel_speed_mm_s,
                        has_open_paths(in) ? in.open_paths : nullptr);
}

std::span<const ExportFormat> export_formats() {
    return formats();
}

const ExportFormat& export_format(ExportKind kind) {
    for (const ExportFormat& f : formats()) {
        if (f.kind == kind) return f;
    }
    return formats().front();  // unreachable: every kind has an entry
}

const ExportFormat* find_export_format(QStringView key) {
    for (const ExportFormat& f : formats()) {
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0) return &f;
    }
    return nullptr;
}

QString export_format_names(const QString& prefix) {
    QStringList names;
    for (const ExportFormat& f : formats()) names << prefix + QLatin1String(f.key);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString export_start_path(const ExportFormat& format, const QString& stored_dir) {
    return stored_dir + u'/' + format.start_name;
}

QString export_success_message(const ExportFormat& format, const QString& path,
                               const TextLookup& text) {
    return QStringLiteral("\u2714  ") + resolve(format.ok_key, format.ok_text, text) +
           QStringLiteral(": ") + path;
}

QString export_failure_message(const ExportFormat& format, const QString& message,
                               const TextLookup& text) {
    return resolve(format.err_key, format.err_text, text) + QStringLiteral(": ") + message;
}

}  // namespace qv
