#include "export/export_formats.h"

#include <QStringList>
#include <array>

#include "export/dxf_writer.h"
#include "export/json_writer.h"
#include "export/plt_writer.h"
#include "export/svg_writer.h"
#include "export/text_file.h"

namespace qv {
namespace {

MmContours to_mm(const ExportInput& in) {
    return map_to_mm(*in.contours, in.img_w, in.img_h, in.total_width_mm,
                     static_cast<int>(in.origin));
}

bool has_open_paths(const ExportInput& in) {
    return in.open_paths && !in.open_paths->empty();
}

MmContours open_to_mm(const ExportInput& in) {
    if (!has_open_paths(in)) return {};
    return map_to_mm(*in.open_paths, in.img_w, in.img_h, in.total_width_mm,
                     static_cast<int>(in.origin));
}

bool write_dxf(const ExportInput& in, const QString& path) {
    if (has_open_paths(in)) {
        dxf_drawing(to_mm(in), open_to_mm(in)).save(path);
        return true;
    }
    write_dxf_contours(to_mm(in), path);
    return true;
}

bool write_svg(const ExportInput& in, const QString& path) {
    const MmContours mm = to_mm(in);
    if (has_open_paths(in)) {
        const MmContours open = open_to_mm(in);
        if (mm.empty() && open.empty()) return false;
        write_file_atomic(path, svg_text(mm, open));
        return true;
    }
    if (mm.empty()) return false;  // no contour of 2 or more points
    write_svg_file(mm, path);
    return true;
}

bool write_plt(const ExportInput& in, const QString& path) {
    if (has_open_paths(in)) {
        write_file_atomic(path, plt_text(to_mm(in), open_to_mm(in)));
        return true;
    }
    write_plt_file(to_mm(in), path);
    return true;
}

bool write_json(const ExportInput& in, const QString& path) {
    if (has_open_paths(in)) {
        write_file_atomic(path,
                          json_text(*in.contours, in.img_w, in.img_h, in.fallback, *in.open_paths));
        return true;
    }
    write_json_file(*in.contours, in.img_w, in.img_h, in.fallback, path);
    return true;
}

const std::array<ExportFormat, 4>& formats() {
    static const std::array<ExportFormat, 4> table{{
        {ExportKind::Dxf, "dxf", write_dxf, QStringLiteral("Zapisz DXF"),
         QStringLiteral("laser_export.dxf"), QStringLiteral("DXF (*.dxf)"),
         QStringLiteral("ok_saved"), QString(), QStringLiteral("err_export"), QString(),
         QStringLiteral("\U0001F4BE DXF"),
         QStringLiteral("Eksportuj jako DXF (laser CO2/fiber, CNC)")},
        {ExportKind::Svg, "svg", write_svg, QStringLiteral("Zapisz SVG"),
         QStringLiteral("laser_export.svg"), QStringLiteral("SVG (*.svg)"), QString(),
         QStringLiteral("SVG zapisany"), QString(), QStringLiteral("Błąd eksportu SVG"),
         QStringLiteral("\U0001F4BE SVG"),
         QStringLiteral("Eksportuj jako SVG (LightBurn, Inkscape, web)")},
        {ExportKind::Plt, "plt", write_plt, QStringLiteral("Zapisz PLT (HPGL)"),
         QStringLiteral("laser_export.plt"), QStringLiteral("PLT HPGL (*.plt)"), QString(),
         QStringLiteral("PLT zapisany"), QString(), QStringLiteral("Błąd eksportu PLT"),
         QStringLiteral("\U0001F4BE PLT"),
         QStringLiteral("Eksportuj jako PLT/HPGL (plotery, plazmówki)")},
        // Pixel contours for scripts: the command-line tool only.
        {ExportKind::Json, "json", write_json, QString(), QString(), QString(), QString(),
         QString(), QString(), QStringLiteral("JSON write error"), QString(), QString()},
    }};
    return table;
}

QString resolve(const QString& key, const QString& fixed, const TextLookup& text) {
    return key.isEmpty() ? fixed : text(key);
}

}  // namespace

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
