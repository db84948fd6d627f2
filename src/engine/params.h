#pragma once
// The parameter set of one vectorisation run, collected from the controls.
// Defaults are those of the control panel; ranges, labels and help texts are
// in the parameter table (engine/param_table.h).

namespace qv {

// How a colour image becomes grey. Values outside the list act as Luminance.
enum class BwMethod {
    Luminance = 0,
    Threshold = 1,  // grey, then a fixed threshold at bw_thresh
    Red = 2,
    Green = 3,
    Blue = 4,
};

// What the tracer makes of the ink: closed outlines around it, open centre
// lines down its strokes, or both (centre lines for regions thinner than
// max_stroke_mm, outlines for the others).
enum class TraceMode {
    Outline = 0,
    Centerline = 1,
    Auto = 2,
};

struct VectorizeParams {
    bool invert = false;
    int brightness = 0;    // -100..100
    int contrast = 0;      // -100..100
    int blur = 0;          // 0..15
    bool canny = false;
    int canny_lo = 50;     // 0..255
    int canny_hi = 150;    // 0..255
    bool adaptive = false;
    int block = 17;        // 5..100
    int thresh = 86;       // 0..255, 0 = Otsu
    int smooth = 3;        // 0..100
    int epsilon = 0;       // 0..100
    int min_area = 0;      // 0..2000
    bool hide_bg = false;
    double mm_width = 500.0;  // 0.1..99999.0
    double zoom_pct = 100.0;
    BwMethod bw_method = BwMethod::Luminance;
    int bw_thresh = 128;   // 0..255
    bool fit = false;
    TraceMode mode = TraceMode::Outline;
    double max_stroke_mm = 1.0;  // 0.01..1000.0, the widest stroke of mode Auto
};

}  // namespace qv
