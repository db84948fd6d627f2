/*
 * Turns the traced contours and open paths into curves, either fitted arcs or the tracer's own
 * curves, and writes them as DXF, SVG, PLT or JSON. export_curves and export_open_curves work in
 * pixels. The plain mapping converts them with curves_to_mm; otherwise shop_curves places them by
 * the output settings and orders them by a cut plan, or uses the kerf drawing's offset outlines.
 * Closed curves always come before open ones, marked by a parallel vector of 0/1 flags or split at
 * closed_count. count_nodes fills the report just before each writer runs.
 */
#include "export/curve_export.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "export/curve_parts.h"
#include "export/cut_plan.h"
#include "export/json_writer.h"
#include "export/mm_mapping.h"
#include "export/shop_output.h"
#include "export/text_file.h"

namespace qv {

Curves export_curves(const ExportInput& in, bool beziers, double mm_per_px) {
    const CurveExport& ce = *in.curves;
    // A non-positive mm_per_px means the input's own pixel scale is used.
    const double scale = mm_per_px > 0.0 ? mm_per_px : pixel_scale(in);
    // The arc tolerance is in mm, so it is turned into pixels: 0.1 mm at 0.5 mm/px is 0.2 px,
    // before the kFitShare factor.
    const double tol_px = ce.arc_tol_mm / scale * kFitShare;
    // Arcs are fitted unless the mode is Beziers and the caller accepts Béziers, so callers
    // passing false always get arcs.
    const bool fit = ce.mode != CurveMode::Beziers || !beziers;
    // The tracer's curves are used only when there is exactly one per contour; any count mismatch
    // ignores them all.
    const bool have_curves = ce.curves && ce.curves->size() == in.contours->size();
    Curves out;
    out.reserve(in.contours->size());
    for (std::size_t i = 0; i < in.contours->size(); ++i) {
        const Contour& pts = (*in.contours)[i];
        // An empty tracer curve falls back to the contour's points.
        if (have_curves && !(*ce.curves)[i].empty()) {
            const Curve& c = (*ce.curves)[i];
            out.push_back(fit ? fit_arcs(c, tol_px) : c);
        } else {
            out.push_back(fit ? fit_arcs_to_points(pts, tol_px) : curve_of_points(pts));
        }
    }
    return out;
}

Curves export_open_curves(const ExportInput& in, bool beziers, double mm_per_px) {
    Curves out;
    if (!in.open_paths) return out;
    const double scale = mm_per_px > 0.0 ? mm_per_px : pixel_scale(in);
    const double tol_px = in.curves->arc_tol_mm / scale * kFitShare;
    const bool fit = in.curves->mode != CurveMode::Beziers || !beziers;
    for (const Contour& pts : *in.open_paths) {
        // Paths of fewer than 2 points, and curves that come out empty, are dropped, so the result
        // can be shorter than open_paths.
        if (pts.size() < 2) continue;
        Curve c = fit ? fit_arcs_to_chain(pts, tol_px, false) : open_lines(pts);
        if (!c.empty()) out.push_back(std::move(c));
    }
    return out;
}

Curves curves_to_mm(const Curves& curves, int img_w, int img_h, double total_width_mm,
                    int origin_index) {
    const double scale = mm_per_pixel(img_w, img_h, total_width_mm);
    return map_curves(curves, export_origin(img_w, img_h, origin_index), scale);
}

namespace {

// With a kerf, the drawing's offset outlines with arcs fitted to them.
ShopCurves kerf_curves(const ExportInput& in, const ShopDrawing& d) {
    ShopCurves out;
    // The depth and open flags are copied unchanged, so they stay aligned index by index with the
    // arc-fitted paths.
    out.paths = arcs_onto(d.paths, in.curves->arc_tol_mm * kFitShare, &d.open);
    out.depth = d.depth;
    out.open = d.open;
    return out;
}

// The curves in mm, placed and sized by the output settings: the contours'
// (empty ones left out) and after them the open paths' (from closed_count).
Curves placed_curves(const ExportInput& in, bool beziers, ShopMapping* mapping,
                     std::size_t& closed_count) {
    const OutputSettings& s = in.output;
    const int origin = s.origin.value_or(static_cast<int>(in.origin));
    // The tolerance holds at the scale of the output: that of the contours'
    // box, which the curves' own box changes by a hair at most.
    const double first_scale = shop_mapping(*in.contours, in.img_w, in.img_h, in.scale_ref_w,
                                            in.total_width_mm, origin, s, in.open_paths)
                                   .scale;
    Curves px = export_curves(in, beziers, first_scale);
    // Empty curves are removed before counting, so the open curves begin exactly at closed_count.
    px.erase(std::remove_if(px.begin(), px.end(), [](const Curve& c) { return c.empty(); }),
             px.end());
    closed_count = px.size();
    for (Curve& c : export_open_curves(in, beziers, first_scale)) px.push_back(std::move(c));
    // Placed by the box of the curves themselves (they bulge past their chords).
    Contours box;
    box.reserve(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Segment extremes are added to the samples, so the box takes in arcs that bulge past
        // their end points.
        box.push_back(curve_samples(px[i], nullptr, i >= closed_count));
        for (const CurveSegment& seg : px[i]) add_extremes(seg, box.back());
    }
    const ShopMapping m =
        shop_mapping(box, in.img_w, in.img_h, in.scale_ref_w, in.total_width_mm, origin, s);
    if (mapping) *mapping = m;
    return map_curves(px, m.origin, m.scale);
}

// The cut order of the curves, planned on dense polygons of them.
std::vector<CutStep> curve_order(const Curves& mm, std::size_t closed_count,
                                 const OutputSettings& s, Hierarchy& h) {
    const auto open_at = [&](std::size_t i) { return i >= closed_count; };
    std::vector<MmContour> polys;
    polys.reserve(mm.size());
    for (std::size_t i = 0; i < mm.size(); ++i) {
        MmContour poly;
        for (const cv::Point2d& p : curve_samples(mm[i], nullptr, open_at(i)))
            poly.push_back({p.x, p.y});
        polys.push_back(std::move(poly));
    }
    std::vector<PlanPath> paths;
    paths.reserve(polys.size());
    for (std::size_t i = 0; i < polys.size(); ++i) paths.push_back({polys[i], !open_at(i)});
    h = contour_hierarchy(paths);
    std::vector<CutStep> order = traced_order(paths.size());
    // With climb but not inside_first, the traced order is kept and only the closed curves take
    // their directions from the plan; open curves keep theirs.
    if (s.inside_first || s.climb) {
        // The plan starts from the origin, matching the head's start in shop_curves.
        const std::vector<CutStep> planned = inside_first_order(paths, h, MmPoint{}, s.climb);
        if (s.inside_first) {
            order = planned;
        } else {  // directions only: the traced order, each closed one from its first node
            for (const CutStep& step : planned)
                if (!open_at(static_cast<std::size_t>(step.index)))
                    order[static_cast<std::size_t>(step.index)].reverse = step.reverse;
        }
    }
    return order;
}

}  // namespace

ShopCurves shop_curves(const ExportInput& in, bool beziers, ShopMapping* mapping,
                       const ShopDrawing* drawing) {
    const OutputSettings& s = in.output;
    if (s.kerf_mm > 0.0) {
        // A drawing the caller already built is reused; otherwise it is made here.
        if (drawing) return kerf_curves(in, *drawing);
        return kerf_curves(in, export_drawing(in));
    }
    std::size_t closed_count = 0;
    const Curves mm = placed_curves(in, beziers, mapping, closed_count);
    Hierarchy h;
    const std::vector<CutStep> order = curve_order(mm, closed_count, s, h);
    // The starts are nodes: from the head's place when the order is planned.
    ShopCurves out;
    cv::Point2d head(0.0, 0.0);
    out.paths.reserve(order.size());
    for (const CutStep& step : order) {
        const auto i = static_cast<std::size_t>(step.index);
        const Curve& c = mm[i];
        if (i >= closed_count) {
            // From the end the plan starts at, whole.
            Curve run = step.reverse ? curve_from_node(c, 0, true) : c;
            // The head moves to where the open run ends.
            if (!run.empty()) head = run.back().b;
            out.paths.push_back(std::move(run));
            out.open.push_back(1);
        } else {
            std::size_t start = 0;
            // Without inside_first, a closed curve starts at its first node and the head is not
            // tracked.
            if (s.inside_first) {
                start = nearest_node(c, head);
                // A closed curve returns to its start, so the head stays at the chosen node.
                head = c[start].a;
            }
            out.paths.push_back(curve_from_node(c, start, step.reverse));
            out.open.push_back(0);
        }
        // Depth is looked up by the curve's index in mm, not by its place in the cut order.
        out.depth.push_back(h.depth[i]);
    }
    return out;
}

namespace {

// The report's node count is that of the curves written (a segment is a
// node, and an open curve's last end one more).
const Curves& count_nodes(const ExportInput& in, const Curves& written,
                          const std::vector<char>* open = nullptr) {
    if (in.report) {
        long long n = 0, open_nodes = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const bool o = is_open_at(open, i);
            // An open curve has one node more than its segments: 3 segments give 4 nodes, while a
            // closed curve of 3 segments gives 3.
            const auto k = static_cast<long long>(written[i].size()) + (o ? 1 : 0);
            n += k;
            if (o) open_nodes += k;
        }
        in.report->nodes = n;
        // open_nodes is only written when open flags are given; the JSON writer passes none.
        if (open) in.report->open_nodes = open_nodes;
    }
    return written;
}

// The curves of the plain mapping: the contours' and after them the open
// paths' (open: 1 for each of those).
Curves plain_curves(const ExportInput& in, bool beziers, std::vector<char>& open) {
    const auto to_mm = [&](const Curves& px) {
        return curves_to_mm(px, in.img_w, in.img_h, in.total_width_mm, static_cast<int>(in.origin));
    };
    Curves mm = to_mm(export_curves(in, beziers));
    // Every contour curve is closed (0); each open-path curve appended below adds a 1.
    open.assign(mm.size(), 0);
    for (Curve& c : to_mm(export_open_curves(in, beziers))) {
        mm.push_back(std::move(c));
        open.push_back(1);
    }
    return mm;
}

}  // namespace

bool write_dxf_curves(const ExportInput& in, const QString& path, const ShopDrawing* drawing) {
    // The shop route is taken unless both the output and its layers are plain; DXF and PLT always
    // ask for arcs.
    if (!in.output.plain() || !in.output.plain_layers()) {
        const ShopCurves d = shop_curves(in, false, nullptr, drawing);
        write_dxf_curves_styled(count_nodes(in, d.paths, &d.open), d.depth, dxf_style(in.output),
                                path, &d.open);
        return true;
    }
    std::vector<char> open;
    const Curves mm = plain_curves(in, false, open);
    dxf_drawing_curves(count_nodes(in, mm, &open), &open).save(path);
    return true;
}

bool write_svg_curves(const ExportInput& in, const QString& path, const ShopDrawing* drawing) {
    if (!in.output.plain()) {
        const ShopCurves d = shop_curves(in, true, nullptr, drawing);
        // Nothing with an extent means no file is written and false is returned.
        if (extent_of(count_nodes(in, d.paths, &d.open)).empty()) return false;
        write_file_atomic(
            path, svg_text_curves(d.paths, SvgStyle{in.output.svg_stroke_mm, in.output.svg_color},
                                  &d.open));
        return true;
    }
    std::vector<char> open;
    const Curves mm = plain_curves(in, true, open);
    if (extent_of(count_nodes(in, mm, &open)).empty()) return false;
    write_file_atomic(path, svg_text_curves(mm, SvgStyle{}, &open));
    return true;
}

bool write_plt_curves(const ExportInput& in, const QString& path, const ShopDrawing* drawing) {
    if (!in.output.plain()) {
        const ShopCurves d = shop_curves(in, false, nullptr, drawing);
        write_file_atomic(path,
                          plt_text_curves(count_nodes(in, d.paths, &d.open),
                                          PltStyle{in.output.pen, in.output.overcut_mm}, &d.open));
        return true;
    }
    std::vector<char> open;
    const Curves mm = plain_curves(in, false, open);
    write_file_atomic(path, plt_text_curves(count_nodes(in, mm, &open), PltStyle{}, &open));
    return true;
}

bool write_json_curves(const ExportInput& in, const QString& path) {
    const Contours none;
    // Without open paths, an empty list is passed.
    const Contours& open = in.open_paths ? *in.open_paths : none;
    if (in.output.inside_first || in.output.json_roles) {
        // The pixel plan supplies the order when inside_first is set and the depths when
        // json_roles is set.
        const PixelPlan plan = pixel_plan(*in.contours, in.output, &open);
        write_file_atomic(
            path, json_text_curves(*in.contours, count_nodes(in, export_curves(in, true)), in.img_w,
                                   in.img_h, in.fallback, plan.order,
                                   in.output.json_roles ? &plan.hierarchy.depth : nullptr, open,
                                   &plan.open_order));
        return true;
    }
    write_file_atomic(path, json_text_curves(*in.contours, count_nodes(in, export_curves(in, true)),
                                             in.img_w, in.img_h, in.fallback, open));
    return true;
}

}  // namespace qv
