#pragma once
// Where an exported drawing lies against its zero point. Many programs show
// only the positive quadrant (Inkscape's page, a CAD print at 1:1, a
// plotter's paper, which clips negative HP-GL), so a drawing that lies wholly
// left of x = 0 or below y = 0 lands off the page there. The files stay as
// they are; the fronts tell the user what puts the drawing on the page.
#include <optional>

#include "export/export_formats.h"

namespace qv {

struct OffPage {
    bool left = false;   // every x <= 0, some x < 0
    bool below = false;  // every y <= 0, some y < 0
    int origin = 0;      // the origin index the drawing was placed by (0..4, kOriginArtwork)
    // The profile (OutputProfile) that places this format's drawing at the
    // artwork origin, when choosing it would do so (no origin set by the user
    // or the profile); none: only the artwork origin helps.
    std::optional<int> profile;

    explicit operator bool() const { return left || below; }
};

// Whether the drawing that `in` gives in the format `kind` lies entirely at
// negative x or entirely at negative y, in millimetres as written (the
// contours and the open paths, placed and sized by the output settings).
// JSON, in pixels, never does; nor does an empty drawing.
OffPage off_page(const ExportInput& in, ExportKind kind);

// The box of the points of the contours and open paths of 2 points or more,
// in pixels, as the two-point contour {top-left, bottom-right}; empty when
// there is no such path. Either set may be null.
Contour paths_box(const Contours* contours, const Contours* open_paths);

}  // namespace qv
