#pragma once
// The one way from traced outlines and the settings to what the export
// writers get, for the window and the command line alike.
#include "engine/contour.h"
#include "engine/curves.h"
#include "engine/params.h"
#include "export/export_formats.h"

namespace qv {

// What a run traced and the image it traced, as the export takes them.
struct TracedOutlines {
    const Contours* contours = nullptr;
    const Contours* open_paths = nullptr;
    const Curves* curves = nullptr;  // the tracer's curves of each contour, if any
    int img_w = 0;
    int img_h = 0;
    int scale_ref_w = 0;    // the uncropped image's width in pixels; 0: not cropped
    bool fallback = false;  // traced by the fallback tracer
};

// The export input: the outlines at the settings' width, with the plain
// files' origin (bottom right) unless the output settings place them, the
// output settings, the report's speeds and, unless the curves are chords,
// the curves in `curve` (which must outlive the result).
ExportInput export_input(const TracedOutlines& traced, const VectorizeParams& p,
                         CurveExport& curve);

}  // namespace qv
