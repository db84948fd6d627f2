#pragma once
// The parameter set of one vectorisation run, collected from the controls.
// Defaults are those of the control panel; ranges, labels and help texts are
// in the parameter table (settings/param_table.h).
#include <string>

namespace qv {

// How a colour image becomes grey. Values outside the list act as Luminance.
enum class BwMethod {
    Luminance = 0,
    Threshold = 1,  // grey, then a fixed threshold at bw_thresh
    Red = 2,
    Green = 3,
    Blue = 4,
};

// How curves leave in the exported files: as today's chords, as circular
// arcs fitted within arc_tol, or as the tracer's own cubic Béziers.
enum class CurveMode {
    Chords = 0,
    Arcs = 1,
    Beziers = 2,
};

// What the tracer makes of the ink: closed outlines around it, open centre
// lines down its strokes, or both (centre lines for regions thinner than
// max_stroke_mm, outlines for the others).
enum class TraceMode {
    Outline = 0,
    Centerline = 1,
    Auto = 2,
};

// The output's choices: each 0 takes the value of the chosen output profile.
// The indices are the choices' numbers on the command line, in presets and in
// the stored settings.
enum class OutputProfile { Plain = 0, LaserDxf = 1, PrintLaserSvg = 2, Plotter = 3 };
enum class OriginChoice {
    Profile = 0,
    BottomLeft = 1,
    TopLeft = 2,
    BottomRight = 3,
    Centre = 4,
    Artwork = 5,  // the bottom-left corner of the outlines' box: every coordinate 0 or more
};
enum class DxfVersionChoice { Profile = 0, R2000 = 1, R12 = 2 };
enum class DxfLayersChoice {
    Profile = 0,
    Single = 1,
    CutHoles = 2
};  // one layer "0", or CUT and HOLES
enum class SvgColourChoice { Profile = 0, Black = 1, Red = 2, Blue = 3 };
enum class CutOrder { AsTraced = 0, InsideFirst = 1 };

struct VectorizeParams {
    bool invert = false;
    int brightness = 0;  // -100..100
    int contrast = 0;    // -100..100
    int blur = 0;        // 0..15
    bool canny = false;
    int canny_lo = 50;   // 0..255
    int canny_hi = 150;  // 0..255
    bool adaptive = false;
    int block = 17;           // 5..100
    int thresh = 86;          // 0..255, 0 = Otsu
    int smooth = 3;           // 0..100
    int epsilon = 0;          // 0..100
    int min_area = 0;         // 0..2000
    double mm_width = 500.0;  // 0.1..99999.0
    BwMethod bw_method = BwMethod::Luminance;
    int bw_thresh = 128;  // 0..255

    // Output for the shop: how the contours are placed, styled, ordered and
    // compensated in the exported files. Each default keeps the plain export;
    // a choice of 0 takes the value of the chosen output profile.
    OutputProfile out_profile = OutputProfile::Plain;
    OriginChoice out_origin = OriginChoice::Profile;
    double fit_w_mm = 0.0;    // 0: the width of the image sets the scale
    double fit_h_mm = 0.0;    // 0: no height limit
    bool keep_scale = false;  // mm per pixel of the uncropped image
    DxfVersionChoice dxf_version = DxfVersionChoice::Profile;
    DxfLayersChoice dxf_layers = DxfLayersChoice::Profile;
    double svg_stroke_mm = 0;  // 0: the profile's (plain: 0.2 % of the larger side)
    SvgColourChoice svg_color = SvgColourChoice::Profile;
    int plt_pen = 0;          // 0: the profile's pen (1)
    double overcut_mm = 0.0;  // HP-GL: the pen runs on past the start of each closed path
    CutOrder cut_order = CutOrder::AsTraced;
    bool climb = false;                // reverse the normalised directions
    double kerf_mm = 0.0;              // outlines grow and holes shrink by half of it
    bool json_roles = false;           // JSON: "role" and "depth" of each contour
    double speed_mm_s = 20.0;          // cutting speed, for the time estimate
    double travel_speed_mm_s = 200.0;  // travel speed, for the time estimate
    CurveMode curves = CurveMode::Chords;
    double arc_tol = 0.01;  // mm, 0.001..10
    bool plt_arcs = false;  // HP-GL: arcs as AA instead of chords
    TraceMode mode = TraceMode::Outline;
    double max_stroke_mm = 1.0;  // 0.01..1000.0, the widest stroke of mode Auto

    // DXF layers: names (UTF-8, trimmed; empty: the profile's) and AutoCAD
    // colour numbers (0: the profile's) of the outer outlines' and the holes'
    // layers. With one layer, the outer name and colour are that layer's.
    std::string layer_outer;
    std::string layer_holes;
    int layer_outer_color = 0;  // 0..255
    int layer_holes_color = 0;  // 0..255
};

}  // namespace qv
