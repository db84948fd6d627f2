/*
 * Looks up kind's row in the format table and calls that row's writer.
 */
#include "export/export_run.h"

namespace qv {

bool export_contours(ExportKind kind, const ExportInput& in, const QString& path) {
    return export_format(kind).write(in, path);
}

}  // namespace qv
