#pragma once
// The contours in working-image pixels as JSON, for scripts:
// {"width":W,"height":H,"tracer":"potrace"|"fallback","contours":[[[x,y],...],...]}
// with the shortest decimal form of each coordinate that reads back exactly.
#include <QString>
#include <string>

#include <vector>

#include "engine/contour.h"
#include "export/cut_plan.h"

namespace qv {

std::string json_text(const Contours& contours, int width, int height, bool fallback);

// The contours in the given order, each from its step's start vertex in its
// direction; with depth (one per contour) a "contour_info" array after
// "contours" gives each one's {"role":"outer"|"hole","depth":N} in the same
// order.
std::string json_text(const Contours& contours, int width, int height, bool fallback,
                      const std::vector<CutStep>& order, const std::vector<int>* depth);

// With open paths: the same object with, after "contours",
// "open_paths":[{"open":true,"points":[[x,y],...]},...] (left out when there
// are none).
std::string json_text(const Contours& contours, int width, int height, bool fallback,
                      const Contours& open_paths);

// The JSON object `json` with "open_paths" added as above (nothing added
// when there are none); order: null, or the steps (indexing open_paths) in
// which they are listed, each from its start in its direction.
std::string with_open_paths(std::string json, const Contours& open_paths,
                            const std::vector<CutStep>* order = nullptr);

// json_text written to path with write_file_atomic. Throws qv::Error.
void write_json_file(const Contours& contours, int width, int height, bool fallback,
                     const QString& path);

}  // namespace qv
