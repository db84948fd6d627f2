#pragma once
// Writing the processed contours in one of the export formats: the mapping to
// millimetres followed by the format's writer. The window and the command-line
// tool both go through here, so they write the same bytes.
#include <QString>

#include "engine/contour.h"
#include "export/export_formats.h"

namespace qv {

// The writer of the format's row. Returns false, writing nothing, when an SVG
// would hold no contour (no contour of 2 or more points); the other formats
// are written even then. Throws qv::Error.
bool export_contours(ExportKind kind, const ExportInput& in, const QString& path);

}  // namespace qv
