#pragma once
// The contours in working-image pixels as JSON, for scripts:
// {"width":W,"height":H,"tracer":"potrace"|"fallback","contours":[[[x,y],...],...]}
// with the shortest decimal form of each coordinate that reads back exactly.
#include <QString>
#include <string>

#include "engine/contour.h"

namespace qv {

std::string json_text(const Contours& contours, int width, int height, bool fallback);

// json_text written to path with write_file_atomic. Throws qv::Error.
void write_json_file(const Contours& contours, int width, int height, bool fallback,
                     const QString& path);

}  // namespace qv
