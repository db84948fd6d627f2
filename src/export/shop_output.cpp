/*
 * Turns an output profile plus the user's parameters into OutputSettings, then uses them to place,
 * size, offset and order traced paths in mm. output_settings fills the profile's defaults and then
 * lays the user's explicit choices over them. shop_mapping derives the pixel-to-mm scale and
 * origin, and shop_drawing builds on it: it maps closed and open paths, applies the optional kerf
 * to the closed ones, builds the containment hierarchy, picks a cut order and fills the CutReport.
 * pixel_plan does the same hierarchy and ordering in pixel space. Throughout, closed paths come
 * before open ones in one combined index, and the helpers split that index at the closed count.
 */
#include "export/shop_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "export/kerf.h"
#include "platform/error.h"
#include "platform/geom/plane.h"

namespace qv {

namespace {

// Indexed by profile number; output_profile_names copies them out in this order.
constexpr std::array<const char*, 4> kProfileNames{"spec", "laser-dxf", "print-laser-svg",
                                                   "plotter"};
// Indexed by the parameter's colour choice; output_settings reads only entries 1..3, so entry 0 is
// never picked, e.g. choice 2 gives "#FF0000".
constexpr std::array<const char*, 4> kSvgColors{"#000000", "#000000", "#FF0000", "#0000FF"};

// The table's origin choices (1..5) as origin indices.
constexpr std::array<int, 5> kOriginOfChoice{
    static_cast<int>(ExportOrigin::BottomLeft), static_cast<int>(ExportOrigin::TopLeft),
    static_cast<int>(ExportOrigin::BottomRight), static_cast<int>(ExportOrigin::Centre),
    kOriginArtwork};

}  // namespace

// True only when every field still holds its default; any origin at all, even a zero index, counts
// as a change. Layer names and colours are left to plain_layers.
bool OutputSettings::plain() const {
    return !origin && fit_w_mm <= 0.0 && fit_h_mm <= 0.0 && !keep_scale &&
           dxf_version == DxfVersion::R2000 && !role_layers && svg_stroke_mm <= 0.0 &&
           svg_color == "#000000" && pen == 1 && overcut_mm <= 0.0 && !inside_first && !climb &&
           kerf_mm <= 0.0 && !json_roles;
}

// True when role layers are off and neither the outer layer's name nor its colour was given.
bool OutputSettings::plain_layers() const {
    return !role_layers && layer_outer.empty() && layer_outer_color == 0;
}

// The switch sets the profile's defaults first, so every parameter applied below wins over them;
// e.g. LaserDxf turns role layers on, and DxfLayersChoice::Single then turns them off again.
OutputSettings output_settings(const VectorizeParams& p) {
    OutputSettings s;
    switch (p.out_profile) {
        case OutputProfile::LaserDxf:
            s.dxf_version = DxfVersion::R12;
            s.origin = kOriginArtwork;
            s.role_layers = true;
            break;
        case OutputProfile::PrintLaserSvg:
            s.svg_stroke_mm = kHairlineMm;
            s.svg_color = "#FF0000";
            break;
        case OutputProfile::Plotter:
            s.origin = kOriginArtwork;
            break;
        case OutputProfile::Plain:
            break;
    }
    // Choices 1..5 index the table from 1, e.g. choice 4 gives kOriginOfChoice[3] = Centre; 0 or
    // an out-of-range value keeps the profile's origin, which may be none.
    if (const int o = static_cast<int>(p.out_origin);
        o >= 1 && o <= static_cast<int>(kOriginOfChoice.size()))
        s.origin = kOriginOfChoice[static_cast<std::size_t>(o - 1)];
    s.fit_w_mm = p.fit_w_mm;
    s.fit_h_mm = p.fit_h_mm;
    s.keep_scale = p.keep_scale;
    // Only the two explicit choices override the version; any other choice keeps the profile's.
    if (p.dxf_version == DxfVersionChoice::R2000) s.dxf_version = DxfVersion::R2000;
    if (p.dxf_version == DxfVersionChoice::R12) s.dxf_version = DxfVersion::R12;
    if (p.dxf_layers == DxfLayersChoice::Single) s.role_layers = false;
    if (p.dxf_layers == DxfLayersChoice::CutHoles) s.role_layers = true;
    // Stroke and pen override only when positive, while overcut, kerf and the rest below are
    // copied as they are.
    if (p.svg_stroke_mm > 0.0) s.svg_stroke_mm = p.svg_stroke_mm;
    if (const int c = static_cast<int>(p.svg_color);
        c >= 1 && c < static_cast<int>(kSvgColors.size()))
        s.svg_color = kSvgColors[static_cast<std::size_t>(c)];
    if (p.plt_pen > 0) s.pen = p.plt_pen;
    s.overcut_mm = p.overcut_mm;
    s.inside_first = p.cut_order == CutOrder::InsideFirst;
    s.climb = p.climb;
    s.kerf_mm = p.kerf_mm;
    s.json_roles = p.json_roles;
    s.layer_outer = p.layer_outer;
    s.layer_hole = p.layer_holes;
    s.layer_outer_color = p.layer_outer_color;
    s.layer_hole_color = p.layer_holes_color;
    return s;
}

std::vector<std::string> output_profile_names() {
    return {kProfileNames.begin(), kProfileNames.end()};
}

ShopMapping shop_mapping(const Contours& contours, int img_w, int img_h, int ref_w,
                         double total_width_mm, int origin_index, const OutputSettings& s,
                         const Contours* open_paths) {
    // Rejected before the width is used as a divisor.
    if (img_w <= 0 || img_h <= 0) throw Error(ErrorCode::WorkImageSize, {img_w, img_h});
    const geom::Box2 box = paths_box_px(&contours, open_paths);
    ShopMapping m;
    // Example: 200 mm over img_w = 1000 gives 0.2 mm per pixel; with keep_scale and ref_w = 800 it
    // gives 0.25.
    const double width_px = s.keep_scale && ref_w > 0 ? ref_w : img_w;
    m.scale = total_width_mm / width_px;
    // The fit takes the smaller of the width and height ratios. Example: a 500x250 px box with fit
    // 100x40 mm gives 0.2 and 0.16, so 0.16. A box with zero size in every limited direction
    // leaves fit infinite, and the width-based scale stands.
    if (!box.empty() && (s.fit_w_mm > 0.0 || s.fit_h_mm > 0.0)) {
        const double bw = box.x1 - box.x0, bh = box.y1 - box.y0;
        double fit = std::numeric_limits<double>::infinity();
        if (s.fit_w_mm > 0.0 && bw > 0.0) fit = s.fit_w_mm / bw;
        if (s.fit_h_mm > 0.0 && bh > 0.0) fit = std::min(fit, s.fit_h_mm / bh);
        if (std::isfinite(fit)) m.scale = fit;
    }
    // Catches a zero, negative or NaN width as well as an infinite scale.
    if (!std::isfinite(m.scale) || !(m.scale > 0.0)) throw Error(ErrorCode::InvalidWidthMm);
    // Pixel y grows downward, so (x0, y1) is the box's bottom-left corner; with nothing to box,
    // the image's own bottom-left corner is used.
    if (origin_index == kOriginArtwork)
        m.origin = box.empty() ? cv::Point2d(0.0, img_h) : cv::Point2d(box.x0, box.y1);
    else
        m.origin = export_origin(img_w, img_h, origin_index);
    return m;
}

namespace {

MmContours mapped(const Contours& contours, const ShopMapping& m) {
    return map_paths(contours, pixel_to_mm(m.origin, m.scale));
}

// The closed paths' hierarchy with the open paths' places in it (an open
// path contains nothing, so the closed ones keep theirs).
Hierarchy with_open(const Hierarchy& closed, std::span<const PlanPath> all) {
    // Copies the closed paths' entries over the first closed.depth.size() slots, which holds only
    // because `all` lists the closed paths first.
    Hierarchy h = contour_hierarchy(all);
    for (std::size_t i = 0; i < closed.depth.size(); ++i) {
        h.depth[i] = closed.depth[i];
        h.parent[i] = closed.parent[i];
    }
    return h;
}

// The kerf applied to the closed paths (their hierarchy follows), counted in
// the report; at the artwork origin the grown outlines stay at 0 or more
// (both sets moved by the returned shift).
MmPoint apply_kerf(double kerf_mm, bool artwork_origin, MmContours& mm, MmContours& open,
                   Hierarchy& h, CutReport& r) {
    // Paths of fewer than 3 points are left out of the counts before the kerf; odd depth means a
    // hole.
    int outer_before = 0, holes_before = 0;
    for (std::size_t i = 0; i < mm.size(); ++i) {
        if (mm[i].size() < 3) continue;
        (h.depth[i] % 2 ? holes_before : outer_before)++;
    }
    KerfResult k = kerf_offset(mm, kerf_mm, h);
    mm = std::move(k.paths);
    h = std::move(k.hierarchy);
    int outer_after = 0, holes_after = 0;
    for (int depth : h.depth) (depth % 2 ? holes_after : outer_after)++;
    // Clamped at 0 so a kerf that adds paths is not reported as a negative loss; e.g. 3 holes
    // before and 1 after reports 2 dropped.
    r.holes_dropped = std::max(0, holes_before - holes_after);
    r.outlines_merged = std::max(0, outer_before - outer_after);
    // Open paths are never offset; the flag records that they were left as drawn.
    r.kerf_skipped_open = !open.empty();
    if (!artwork_origin) return {};
    // At the artwork origin, both sets are shifted so their joint minimum x and y become 0, and
    // the shift is returned so the caller can move the mapping's origin to match.
    geom::Box2 box;
    for (const MmContours* set : {&mm, &open})
        for (const MmContour& c : *set)
            for (const MmPoint& p : c) box.add(p);
    if (box.empty()) return {};
    for (MmContours* set : {&mm, &open})
        for (MmContour& c : *set)
            for (MmPoint& p : c) p = {p.x - box.x0, p.y - box.y0};
    return {box.x0, box.y0};
}

// The paths' lengths, counts and box into the report.
void measure(std::span<const PlanPath> paths, std::size_t closed_count, const Hierarchy& h,
             CutReport& r) {
    // Width and height stay 0 when there are no points at all.
    geom::Box2 box;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::span<const MmPoint> p = paths[i].pts;
        const bool closed = i < closed_count;
        const double len = path_length(p, closed);
        if (closed) {
            (h.depth[i] % 2 ? r.holes : r.outer)++;
        } else {
            r.open++;
            r.open_nodes += static_cast<long long>(p.size());
            r.open_mm += len;
        }
        r.nodes += static_cast<long long>(p.size());
        r.cut_mm += len;
        for (const MmPoint& q : p) box.add(q);
    }
    if (!box.empty()) {
        r.width_mm = box.x1 - box.x0;
        r.height_mm = box.y1 - box.y0;
    }
}

}  // namespace

ShopDrawing shop_drawing(const Contours& contours, int img_w, int img_h, int ref_w,
                         double total_width_mm, int origin_index, const OutputSettings& s,
                         double speed_mm_s, double travel_speed_mm_s, const Contours* open_paths) {
    // Closed and open paths share one mapping, so the fit and the artwork origin cover both sets
    // together.
    const ShopMapping m =
        shop_mapping(contours, img_w, img_h, ref_w, total_width_mm, origin_index, s, open_paths);
    MmContours mm = mapped(contours, m);
    MmContours open = open_paths ? mapped(*open_paths, m) : MmContours{};

    const auto plan_paths = [](const MmContours& c, const MmContours& o) {
        std::vector<PlanPath> paths;
        paths.reserve(c.size() + o.size());
        for (const MmContour& p : c) paths.push_back({p, true});
        for (const MmContour& p : o) paths.push_back({p, false});
        return paths;
    };

    ShopDrawing d;
    CutReport& r = d.report;
    // Hierarchy of the closed paths alone, which is what the kerf works on.
    Hierarchy h = contour_hierarchy(plan_paths(mm, {}));
    // Moved after the kerf, in mm.
    const MmPoint shift =
        s.kerf_mm > 0.0 ? apply_kerf(s.kerf_mm, origin_index == kOriginArtwork, mm, open, h, r)
                        : MmPoint{};

    // Taken after the kerf, which can change how many closed paths there are.
    const std::size_t closed_count = mm.size();
    const std::vector<PlanPath> paths = plan_paths(mm, open);
    if (!open.empty()) h = with_open(h, paths);
    // Maps a combined index back to its own set, closed first.
    const auto pts_of = [&](std::size_t i) -> const MmContour& {
        return i < closed_count ? mm[i] : open[i - closed_count];
    };
    const MmPoint home{0.0, 0.0};
    const std::vector<CutStep> as_traced = traced_order(paths.size());
    // Either flag asks for the planned order; climb is passed on to it to set directions.
    const std::vector<CutStep> order =
        s.inside_first || s.climb ? inside_first_order(paths, h, home, s.climb) : as_traced;
    // Keeps paths, depth and open flags parallel, one entry per step.
    const auto add_step = [&](const CutStep& step) {
        const auto i = static_cast<std::size_t>(step.index);
        d.paths.push_back(apply_step(pts_of(i), step));
        d.depth.push_back(h.depth[i]);
        d.open.push_back(i < closed_count ? 0 : 1);
    };
    d.paths.reserve(paths.size());
    // Climb alone keeps the traced order and starting points and takes only the planned reverse
    // flags, and only for closed paths.
    if (s.climb && !s.inside_first) {
        // Directions only: the traced order, each path from its first vertex
        // (an open one as traced).
        std::vector<CutStep> keep = as_traced;
        for (const CutStep& step : order)
            if (static_cast<std::size_t>(step.index) < closed_count)
                keep[static_cast<std::size_t>(step.index)].reverse = step.reverse;
        for (const CutStep& step : keep) {
            CutStep st = step;
            st.start = 0;
            add_step(st);
        }
        r.travel_mm = travel_length(paths, keep, home);
    } else {
        for (const CutStep& step : order) add_step(step);
        r.travel_mm = travel_length(paths, order, home);
    }
    // Traced travel is always measured, so the report can compare it with the written order.
    r.travel_as_traced_mm = travel_length(paths, as_traced, home);

    // Lengths and counts are measured from the unordered paths.
    measure(paths, closed_count, h, r);
    r.speed_mm_s = speed_mm_s;
    r.travel_speed_mm_s = travel_speed_mm_s;
    d.mapping = m;
    // The mm shift is converted back to pixels, with y negated because pixel y points down.
    // Example: a shift of (-1, -0.5) mm at 0.5 mm/px moves the origin by (-2, +1) px.
    d.mapping.origin += cv::Point2d(shift.x / m.scale, -shift.y / m.scale);
    return d;
}

PixelPlan pixel_plan(const Contours& contours, const OutputSettings& s,
                     const Contours* open_paths) {
    // Pixels with y flipped up, so that directions read as in the drawing.
    const auto up_of = [](const Contours& set) {
        MmContours up;
        up.reserve(set.size());
        for (const Contour& c : set) {
            MmContour u;
            u.reserve(c.size());
            for (const cv::Point2d& p : c) u.push_back({p.x, -p.y});
            up.push_back(std::move(u));
        }
        return up;
    };
    const MmContours up = up_of(contours);
    const MmContours open = open_paths ? up_of(*open_paths) : MmContours{};
    std::vector<PlanPath> paths;
    paths.reserve(up.size() + open.size());
    for (const MmContour& u : up) paths.push_back({u, true});
    PixelPlan plan;
    plan.hierarchy = contour_hierarchy(paths);
    // Without open paths the steps index the contours directly; here only inside_first picks the
    // planned order, with climb passed along.
    if (open.empty()) {
        plan.order = s.inside_first ? inside_first_order(paths, plan.hierarchy, {0.0, 0.0}, s.climb)
                                    : traced_order(paths.size());
        return plan;
    }
    for (const MmContour& u : open) paths.push_back({u, false});
    const Hierarchy all = with_open(plan.hierarchy, paths);
    const std::vector<CutStep> order = s.inside_first
                                           ? inside_first_order(paths, all, {0.0, 0.0}, s.climb)
                                           : traced_order(paths.size());
    // Steps past the contours are rebased to index the open paths; e.g. with 3 contours, step 4
    // becomes open_order index 1.
    for (CutStep step : order) {
        if (static_cast<std::size_t>(step.index) < up.size()) {
            plan.order.push_back(step);
        } else {
            step.index -= static_cast<int>(up.size());
            plan.open_order.push_back(step);
        }
    }
    return plan;
}

}  // namespace qv
