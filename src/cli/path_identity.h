#pragma once
// Whether two paths of one run name the same file, so that no output is ever
// written over an input or over another output.
#include <QString>

namespace qv::cli {

// A text that is equal for two paths exactly when they name the same file:
// the canonical path (links resolved) of an existing file, otherwise the
// canonical directory joined with the name. Compared without regard to case
// where the file system ignores it (Windows, macOS).
QString path_identity(const QString& path);

}  // namespace qv::cli
