#pragma once
// Path helpers of the export and conversion operations. Paths are Qt paths
// ("/" separators, as the file dialogs return them); on Windows "\" is a
// separator as well.
#include <QString>

namespace qv {

// The input path with "_converted" inserted before the extension of its file
// name. The extension is the last dot of the file name and what follows it;
// dots at the start of the file name do not count, and a file name without an
// extension gets "_converted" at its end:
// "C:/cad/plan.dxf" -> "C:/cad/plan_converted.dxf",
// "/a.b/.profile" -> "/a.b/.profile_converted",
// "/x/archive.tar.gz" -> "/x/archive.tar_converted.gz".
QString converted_name_proposal(const QString& input_path);

// The path without its last component, as stored in the settings: "/a/b/c.svg"
// -> "/a/b". A root keeps its separator: "/x.dxf" -> "/", "C:/x.dxf" -> "C:/".
// A bare file name gives "".
QString parent_dir_for_settings(const QString& path);

// The output file name alone (the path without its directory).
QString file_name_of(const QString& path);

}  // namespace qv
