/*
 * Holds the one table of export formats and the helpers that read it: lookup by kind or by name,
 * the list of names for help text, the dialog's start path and the status-bar messages. Each row's
 * writer is wrapped so that a failed allocation becomes a qv::Error with its own code.
 * set_export_params fills an ExportInput from the vectorizer's parameters, and export_drawing
 * turns that input into the shop drawing the writers work from.
 */
#include "export/export_formats.h"

#include <QStringList>
#include <array>
#include <new>

#include "export/export_pipeline.h"
#include "platform/error.h"

namespace qv {
namespace {

// The writer, with a failed allocation told as such (the file is then not
// written: each writer replaces its target only once the whole file is made).
template <bool (*Write)(const ExportInput&, const QString&)>
bool guarded(const ExportInput& in, const QString& path) {
    // Only std::bad_alloc is translated; every other exception, qv::Error from the writer
    // included, passes through unchanged.
    try {
        return Write(in, path);
    } catch (const std::bad_alloc&) {
        throw Error(ErrorCode::WriteOutOfMemory);
    }
}

const std::array<ExportFormat, 4>& formats() {
    // Built once, on first use, and kept for the program's life. The DXF row names its messages by
    // text-table keys, while the SVG and PLT rows carry fixed texts in the fields whose keys are
    // empty.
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
    // An empty key picks the fixed text without calling the lookup.
    return key.isEmpty() ? fixed : text(key);
}

}  // namespace

void set_export_params(ExportInput& in, const VectorizeParams& p, const Curves* curves,
                       CurveExport& curve) {
    in.total_width_mm = p.mm_width;
    in.output = output_settings(p);
    in.speed_mm_s = p.speed_mm_s;
    in.travel_speed_mm_s = p.travel_speed_mm_s;
    // With chords, in.curves and `curve` stay as they were.
    if (p.curves == CurveMode::Chords) return;
    curve.mode = p.curves;
    curve.curves = curves;
    curve.arc_tol_mm = p.arc_tol;
    curve.plt_arcs = p.plt_arcs;
    in.curves = &curve;
}

ShopDrawing export_drawing(const ExportInput& in) {
    // An origin set in the output settings wins over the input's own.
    const int origin = in.output.origin.value_or(static_cast<int>(in.origin));
    return shop_drawing(*in.contours, in.img_w, in.img_h, in.scale_ref_w, in.total_width_mm, origin,
                        in.output, in.speed_mm_s, in.travel_speed_mm_s,
                        in.open_paths && !in.open_paths->empty() ? in.open_paths : nullptr);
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
        // Compared without case, so "SVG", "svg" and "Svg" all find the SVG row.
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0) return &f;
    }
    return nullptr;
}

QString export_format_names(const QString& prefix) {
    QStringList names;
    for (const ExportFormat& f : formats()) names << prefix + QLatin1String(f.key);
    // The last name is split off to be joined with " or ": with the four rows and prefix "--" this
    // gives "--dxf, --svg, --plt or --json".
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString export_start_path(const ExportFormat& format, const QString& stored_dir) {
    // The JSON row has an empty start name, so its path ends in the separator.
    return stored_dir + u'/' + format.start_name;
}

QString export_success_message(const ExportFormat& format, const QString& path,
                               const TextLookup& text) {
    // The DXF row takes its word from the text table under ok_saved; SVG and PLT use their fixed
    // texts.
    return QStringLiteral("\u2714  ") + resolve(format.ok_key, format.ok_text, text) +
           QStringLiteral(": ") + path;
}

QString export_failure_message(const ExportFormat& format, const QString& message,
                               const TextLookup& text) {
    // The JSON row has no key, so its prefix is always its fixed text.
    return resolve(format.err_key, format.err_text, text) + QStringLiteral(": ") + message;
}

}  // namespace qv
