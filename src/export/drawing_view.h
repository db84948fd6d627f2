#pragma once
// What the window shows of an export: the curves the file will hold, the
// paths as the machine cuts them (order, start points, kerf) and the number
// of nodes, all in working-image pixels, and the cut report. Computed away from the window's
// thread: the input is copied, so the window may change its own meanwhile.
#include <memory>

#include "engine/curves.h"
#include "export/export_formats.h"
#include "export/shop_output.h"
#include "platform/error.h"

namespace qv {

// A self-contained copy of what an export reads.
struct ExportSnapshot {
    Contours contours;
    Contours open_paths;
    Curves curves;  // the tracer's, same index as contours; may be empty
    ExportInput in;
    CurveExport curve;  // used when in.curves is set
    // Copies `from` and its contours, open paths and curves; the copy's
    // pointers refer to its own data.
    static std::shared_ptr<const ExportSnapshot> of(const ExportInput& from);
    ExportSnapshot() = default;
    ExportSnapshot(const ExportSnapshot&) = delete;
    ExportSnapshot& operator=(const ExportSnapshot&) = delete;
};

struct DrawingView {
    Curves curves;        // empty when the export writes chords
    Contours cut_paths;   // in cutting order, each from where it starts; kerf applied
    long long nodes = 0;  // vertices of the closed paths and the open ones as written
    CutReport report;     // of the closed contours and the open paths
    std::string error;    // English, for logs
    Message failure;      // the same failure, for the user    // the mapping failed (an
                          // invalid width): nothing else is set
};

// with_cut_paths: compute the cut paths too (hierarchy, order, kerf).
DrawingView drawing_view(const ExportSnapshot& s, bool with_cut_paths);

}  // namespace qv
