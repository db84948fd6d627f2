#pragma once
// Wildcards in input names. Windows hands a program its arguments unexpanded,
// so quorvane-cli expands `*`, `?` and `[...]` there itself; elsewhere the
// shell has done it already.
#include <QStringList>

namespace qv::cli {

// Each argument with a wildcard in its last path element becomes the files
// it matches, sorted by name (case-insensitively); an argument without a
// wildcard, or one that matches nothing, stays as it is, so the import names
// it in its message. Folders in the directory part are taken literally.
QStringList expand_wildcards(const QStringList& args);

}  // namespace qv::cli
