#pragma once
// One export: the plan made once (the route the settings take for the format
// and, when the settings, a kerf under curves or the report need it, the shop
// drawing with its report), then the format's writer.
#include <QString>
#include <optional>

#include "export/export_formats.h"

namespace qv {

// How a format writes a drawing.
enum class ExportRoute {
    Plain,          // the plain writer's bytes: contours as traced, mapped as always
    PlainWithOpen,  // the same with the open paths after the contours
    Curves,         // curves instead of chords
    Shop,           // the output settings' drawing (placed, layered, ordered, kerf)
};

struct ExportPlan {
    ExportRoute route = ExportRoute::Plain;
    // Made once when the route, a kerf or the report needs it.
    std::optional<ShopDrawing> drawing;

    const ShopDrawing* shop() const { return drawing ? &*drawing : nullptr; }
};

// The plan of writing `in` as `kind`; fills in.report when that is set.
ExportPlan plan_export(const ExportInput& in, ExportKind kind);

// The formats' writers (the table's): each plans the export, then writes the
// file; false, writing nothing, when the format refuses an empty drawing.
bool write_dxf(const ExportInput& in, const QString& path);
bool write_svg(const ExportInput& in, const QString& path);
bool write_plt(const ExportInput& in, const QString& path);
bool write_json(const ExportInput& in, const QString& path);

}  // namespace qv
