#include "export/export_formats.h"

#include <array>

namespace qv {
namespace {

const std::array<ExportFormat, 3>& formats() {
    static const std::array<ExportFormat, 3> table{{
        {ExportKind::Dxf, "dxf", QStringLiteral("Zapisz DXF"), QStringLiteral("laser_export.dxf"),
         QStringLiteral("DXF (*.dxf)"), QStringLiteral("ok_saved"), QString(),
         QStringLiteral("err_export"), QString()},
        {ExportKind::Svg, "svg", QStringLiteral("Zapisz SVG"), QStringLiteral("laser_export.svg"),
         QStringLiteral("SVG (*.svg)"), QString(), QStringLiteral("SVG zapisany"), QString(),
         QStringLiteral("Błąd eksportu SVG")},
        {ExportKind::Plt, "plt", QStringLiteral("Zapisz PLT (HPGL)"),
         QStringLiteral("laser_export.plt"), QStringLiteral("PLT HPGL (*.plt)"), QString(),
         QStringLiteral("PLT zapisany"), QString(), QStringLiteral("Błąd eksportu PLT")},
    }};
    return table;
}

QString resolve(const QString& key, const QString& fixed, const TextLookup& text) {
    return key.isEmpty() ? fixed : text(key);
}

}  // namespace

const ExportFormat& export_format(ExportKind kind) {
    for (const ExportFormat& f : formats()) {
        if (f.kind == kind) return f;
    }
    return formats().front();  // unreachable: every kind has an entry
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
