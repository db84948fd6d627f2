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
// layer_hole, each in its layer's colour; otherwise all on layer_single in
// color_single. R12 writes closed POLYLINEs in a minimal R12 drawing. Layer
// names are UTF-8; names that differ in case only are one layer.
struct DxfStyle {
    bool r12 = false;
    bool role_layers = false;
    std::string layer_outer = "CUT";
    int color_outer = 1;
    std::string layer_hole = "HOLES";
    int color_hole = 5;
    std::string layer_single = "0";
    int color_single = kDxfContourColor;
};

// The layer table of a styled drawing and the entries the outlines go on:
// layer "0" first, then the style's layers once each (a style layer named
// "0" gives layer "0" its colour; of two of one name the first counts).
struct DxfLayerPlan {
    std::vector<dxf::R12Layer> layers;
    std::size_t outer = 0, hole = 0;  // indices into layers
};
DxfLayerPlan dxf_layer_plan(const DxfStyle& style);
// Sets $EXTMIN/$EXTMAX and $LIMMIN/$LIMMAX to the box of the paths' points;
// without points the drawing keeps its own.
void set_mm_extents(dxf::Document& doc, const MmContours& paths);

// The style the output settings ask for (version and role layers).
DxfStyle dxf_style(const OutputSettings& s);
// The layer table of an R12 drawing in the style: "0", then the role layers.
std::vector<dxf::R12Layer> r12_layers(const DxfStyle& style);
// Why a drawing in the style cannot be written (an R12 drawing whose layer
// names no code page it has holds); empty when it can.
std::string dxf_style_refusal(const DxfStyle& style);
// A new R2000 drawing in millimetres with the plan's layers and colours in its
// LAYER table.
dxf::Document dxf_styled_drawing(const DxfLayerPlan& plan);
// depth: one per contour (may be empty: all outer). open: null, or one per
// contour, 1 for an open path (a polyline without the closed flag, on the
// outer outlines' layer: it is cut, neither outside nor inside). Throws
// qv::Error.
void write_dxf_styled(const MmContours& contours, const std::vector<int>& depth,
                      const DxfStyle& style, const QString& path,
                      const std::vector<char>* open = nullptr);

// The drawing of the contours followed by one open LWPOLYLINE (closed flag
// off) per open path of 2 or more points; the extents and limits hold both.
dxf::Document dxf_drawing(const MmContours& contours, const MmContours& open_paths);

}  // namespace qv
