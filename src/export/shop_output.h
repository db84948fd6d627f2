#pragma once
// Output for the shop: the settings of a named output profile with the user's
// own values over them, and the drawing they give (placement and size in mm,
// kerf, holes, cut order) with its cut report. With the settings of the plain
// profile and no user values, the writers' plain output is used unchanged.
#include <optional>
#include <string>
#include <vector>

#include "engine/contour.h"
#include "engine/params.h"
#include "export/cut_plan.h"
#include "export/mm_mapping.h"

namespace qv {

enum class DxfVersion { R2000, R12 };

// The origin index past ExportOrigin's: the bottom-left corner of the
// contours' bounding box, so that every coordinate is 0 or more.
inline constexpr int kOriginArtwork = 5;

// The hairline stroke of print-driver lasers, in mm.
inline constexpr double kHairlineMm = 0.0254;

struct OutputSettings {
    std::optional<int> origin;  // origin index (0..4, kOriginArtwork); none: the caller's
    double fit_w_mm = 0.0;      // 0: the image width sets the scale
    double fit_h_mm = 0.0;      // 0: no height limit
    bool keep_scale = false;
    DxfVersion dxf_version = DxfVersion::R2000;
    bool role_layers = false;    // DXF: outer outlines on "CUT", holes on "HOLES"
    double svg_stroke_mm = 0.0;  // 0: 0.2 % of the larger side
    std::string svg_color = "#000000";
    int pen = 1;
    double overcut_mm = 0.0;
    bool inside_first = false;
    bool climb = false;
    double kerf_mm = 0.0;
    bool json_roles = false;
    // DXF layers named and coloured by the user over the profile's (empty, 0:
    // the profile's). Without role layers, the outer ones name the one layer.
    std::string layer_outer, layer_hole;
    int layer_outer_color = 0, layer_hole_color = 0;

    // Everything as the plain export writes it.
    bool plain() const;
    // The DXF layers as the plain drawing has them: one, "0", in colour 7.
    bool plain_layers() const;
};

// The profile's settings with the parameters' own values over them.
OutputSettings output_settings(const VectorizeParams& p);

// The names of the profiles ("spec", "laser-dxf", ...), in index order.
std::vector<std::string> output_profile_names();

// DXF layer names and colours of the role layers.
inline constexpr const char* kCutLayer = "CUT";
inline constexpr const char* kHoleLayer = "HOLES";
inline constexpr int kCutLayerColor = 1;   // red
inline constexpr int kHoleLayerColor = 5;  // blue

struct CutReport {
    int outer = 0, holes = 0, open = 0;
    long long nodes = 0;  // open paths' included
    // Open paths (centre lines): their nodes and length, also counted in
    // nodes and cut_mm; whether a kerf was asked for (it leaves them as drawn).
    long long open_nodes = 0;
    double open_mm = 0.0;
    bool kerf_skipped_open = false;
    double cut_mm = 0.0;
    double travel_mm = 0.0;            // in the order written
    double travel_as_traced_mm = 0.0;  // as traced
    double width_mm = 0.0, height_mm = 0.0;
    int holes_dropped = 0;    // closed up by the kerf
    int outlines_merged = 0;  // outer outlines fewer after the kerf
    double speed_mm_s = 0.0, travel_speed_mm_s = 0.0;
    // Seconds: cut length / speed + travel / travel speed (0 when a speed is not positive).
    double seconds() const;
};

// Text lines for people, and one JSON object for scripts. Open paths add
// lines (and JSON fields) of their own; without them the text is as it
// always was.
std::string cut_report_text(const CutReport& r);
std::string cut_report_json(const CutReport& r);

// What the writers get: the paths in mm in the order cut, each starting where
// it is cut and running in its direction, with its depth (even: outer) and
// whether it is open (a centre line: cut along, never closed, no kerf).
struct ShopMapping {
    double scale = 1.0;  // mm per pixel
    cv::Point2d origin;  // pixels
};

struct ShopDrawing {
    MmContours paths;
    std::vector<int> depth;
    std::vector<char> open;  // one per path, 1: open
    CutReport report;
    // The mapping that took the pixels to the paths' mm (the origin moved
    // with the drawing when the kerf grew it past an artwork origin).
    ShopMapping mapping;
};

// Scale and origin of the mapping to mm for the settings: the fit and the
// artwork origin take the box of the contours and the open paths together.
// ref_w: the width in pixels that total_width_mm spans when the scale is kept
// (0: img_w). Throws qv::Error for a non-positive image size or width.
ShopMapping shop_mapping(const Contours& contours, int img_w, int img_h, int ref_w,
                         double total_width_mm, int origin_index, const OutputSettings& s,
                         const Contours* open_paths = nullptr);

// The whole drawing: the closed contours and the open paths (centre lines),
// placed, sized and ordered together; the kerf offsets the closed ones only.
// Paths of fewer than 2 points are left out. As traced, the open paths come
// after the closed ones.
ShopDrawing shop_drawing(const Contours& contours, int img_w, int img_h, int ref_w,
                         double total_width_mm, int origin_index, const OutputSettings& s,
                         double speed_mm_s = 0.0, double travel_speed_mm_s = 0.0,
                         const Contours* open_paths = nullptr);

// The hierarchy and, when asked, the order of pixel contours (for the JSON
// output); the steps index the contours. With open paths, open_order is
// their order (indexing the open paths) as the plan of both cuts them.
struct PixelPlan {
    Hierarchy hierarchy;
    std::vector<CutStep> order;
    std::vector<CutStep> open_order;
};
PixelPlan pixel_plan(const Contours& contours, const OutputSettings& s,
                     const Contours* open_paths = nullptr);

}  // namespace qv
