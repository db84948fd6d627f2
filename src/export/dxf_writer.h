#pragma once
// DXF drawing of mapped contours: a new R2000 drawing in millimetres with one
// closed LWPOLYLINE per contour in model space, colour 7, layer "0".
#include <QString>
#include <string>
#include <vector>

#include "export/mm_mapping.h"
#include "platform/dxf/dxf.h"

namespace qv {

struct OutputSettings;

// DXF drawing-units code for millimetres ($INSUNITS).
inline constexpr int kDxfUnitsMillimetres = 4;
// AutoCAD Color Index of the exported polylines (white/black).
inline constexpr int kDxfContourColor = 7;

// The drawing, not yet saved. Contours of fewer than 2 points are skipped; with
// none left the drawing has an empty model space. $EXTMIN/$EXTMAX and
// $LIMMIN/$LIMMAX hold the box of the contours (extents at the origin when empty).
dxf::Document dxf_drawing(const MmContours& contours);

// Builds the drawing and saves it at path (created or replaced whole; a failed
// save leaves an existing file as it was). Throws qv::Error.
void write_dxf_contours(const MmContours& contours, const QString& path);

// The layers and version of a drawing for cutting software: with role_layers
// outer outlines (even depth) go on layer_outer and holes (odd depth) on
// layer_hole, each in its layer's colour; otherwise all on layer "0" in
// colour 7. R12 writes closed POLYLINEs in a minimal R12 drawing.
struct DxfStyle {
    bool r12 = false;
    bool role_layers = false;
    std::string layer_outer = "CUT";
    int color_outer = 1;
    std::string layer_hole = "HOLES";
    int color_hole = 5;
};
// Sets $EXTMIN/$EXTMAX and $LIMMIN/$LIMMAX to the box of the paths' points;
// without points the drawing keeps its own.
void set_mm_extents(dxf::Document& doc, const MmContours& paths);

// The style the output settings ask for (version and role layers).
DxfStyle dxf_style(const OutputSettings& s);
// The layer table of an R12 drawing in the style: "0", then the role layers.
std::vector<dxf::R12Layer> r12_layers(const DxfStyle& style);
// depth: one per contour (may be empty: all outer). Throws qv::Error.
void write_dxf_styled(const MmContours& contours, const std::vector<int>& depth,
                      const DxfStyle& style, const QString& path);

// The drawing of the contours followed by one open LWPOLYLINE (closed flag
// off) per open path of 2 or more points; the extents and limits hold both.
dxf::Document dxf_drawing(const MmContours& contours, const MmContours& open_paths);

}  // namespace qv
