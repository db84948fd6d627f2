#include "export/curve_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "export/cut_plan.h"
#include "export/dxf_writer.h"
#include "export/json_writer.h"
#include "export/mm_mapping.h"
#include "export/number_text.h"
#include "export/plt_writer.h"
#include "export/shop_output.h"
#include "export/svg_writer.h"
#include "export/text_file.h"
#include "platform/error.h"

namespace qv {

namespace {

// The fit is checked on samples; this share of the tolerance leaves room for
// what lies between them and for the rounding of the written numbers.
constexpr double kFitShare = 0.9;

using Kind = CurveSegment::Kind;

double pixel_scale(const ExportInput& in) {
    if (in.img_w <= 0 || in.img_h <= 0) {
        throw Error("Obraz roboczy ma nieprawidłowy rozmiar " + std::to_string(in.img_w) + "x" +
                    std::to_string(in.img_h) + " px");
    }
    const double scale = in.total_width_mm / static_cast<double>(in.img_w);
    if (!std::isfinite(scale) || !(scale > 0.0))
        throw Error("Nieprawidłowa szerokość w milimetrach");
    return scale;
}

// Points along a curve: each segment's start, then for arcs and cubics
// samples up to its end (first_of: where each segment's points begin); an
// open curve ends with its last end.
std::vector<cv::Point2d> curve_samples(const Curve& c, std::vector<std::size_t>* first_of = nullptr,
                                       bool open = false) {
    std::vector<cv::Point2d> pts;
    for (const CurveSegment& s : c) {
        if (first_of) first_of->push_back(pts.size());
        const int n = s.kind == Kind::Line ? 1 : 32;
        for (int i = 0; i < n; ++i) pts.push_back(curve_point(s, static_cast<double>(i) / n));
    }
    if (open && !c.empty()) pts.push_back(c.back().b);
    return pts;
}

bool is_open_at(const std::vector<char>* open, std::size_t i) {
    return open && i < open->size() && (*open)[i] != 0;
}

// The points of a segment farthest along the axes, beside its ends: where
// an arc's sweep passes an axis direction, where a cubic's derivative has a
// zero coordinate.
void add_extremes(const CurveSegment& s, std::vector<cv::Point2d>& out) {
    if (s.kind == Kind::Arc) {
        const ArcGeometry g = arc_geometry(s);
        for (int k = 0; k < 4; ++k) {
            const double ang = k * std::numbers::pi / 2.0;
            double rel = g.sweep >= 0 ? ang - g.start_angle : g.start_angle - ang;
            rel = std::fmod(rel, 2.0 * std::numbers::pi);
            if (rel < 0) rel += 2.0 * std::numbers::pi;
            if (rel <= std::abs(g.sweep))
                out.push_back(g.centre + g.radius * cv::Point2d(std::cos(ang), std::sin(ang)));
        }
    } else if (s.kind == Kind::Cubic) {
        for (int axis = 0; axis < 2; ++axis) {
            const auto c = [&](cv::Point2d p) { return axis == 0 ? p.x : p.y; };
            // B'(t) / 3 = a t^2 + b t + c
            const double p0 = c(s.a), p1 = c(s.c1), p2 = c(s.c2), p3 = c(s.b);
            const double qa = -p0 + 3 * p1 - 3 * p2 + p3, qb = 2 * (p0 - 2 * p1 + p2), qc = p1 - p0;
            std::vector<double> ts;
            if (std::abs(qa) < 1e-12) {
                if (std::abs(qb) > 1e-12) ts.push_back(-qc / qb);
            } else {
                const double disc = qb * qb - 4 * qa * qc;
                if (disc >= 0) {
                    ts.push_back((-qb + std::sqrt(disc)) / (2 * qa));
                    ts.push_back((-qb - std::sqrt(disc)) / (2 * qa));
                }
            }
            for (const double t : ts)
                if (t > 0 && t < 1) out.push_back(curve_point(s, t));
        }
    }
}

// Points along the curves (ends, extremes, and samples of arcs and cubics),
// for boxes.
MmContours extent_of(const Curves& mm) {
    MmContours out;
    out.reserve(mm.size());
    std::vector<cv::Point2d> extremes;
    for (const Curve& c : mm) {
        MmContour pts;
        for (const CurveSegment& s : c) {
            const int n = s.kind == Kind::Line ? 1 : 32;
            for (int i = 0; i <= n; ++i) {
                const cv::Point2d p = curve_point(s, static_cast<double>(i) / n);
                pts.push_back({p.x, p.y});
            }
            extremes.clear();
            add_extremes(s, extremes);
            for (const cv::Point2d& p : extremes) pts.push_back({p.x, p.y});
        }
        if (pts.size() >= 2) out.push_back(std::move(pts));
    }
    return out;
}

CurveSegment reversed(CurveSegment s) {
    std::swap(s.a, s.b);
    std::swap(s.c1, s.c2);
    s.bulge = -s.bulge;
    return s;
}

double segment_length(const CurveSegment& s) {
    if (s.kind == Kind::Line) return cv::norm(s.b - s.a);
    if (s.kind == Kind::Arc) {
        const ArcGeometry g = arc_geometry(s);
        return std::abs(g.sweep) * g.radius;
    }
    double len = 0.0;
    cv::Point2d prev = s.a;
    for (int i = 1; i <= 64; ++i) {
        const cv::Point2d p = curve_point(s, i / 64.0);
        len += cv::norm(p - prev);
        prev = p;
    }
    return len;
}

// The closed curve as chains of lines and arcs fitted to the points of each
// mm outline, each from its first point in its direction (an open path from
// its first point to its last).
Curves arcs_onto(const MmContours& paths, double tol, const std::vector<char>* open) {
    Curves out;
    out.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Contour pts;
        pts.reserve(paths[i].size());
        for (const MmPoint& p : paths[i]) pts.emplace_back(p.x, p.y);
        out.push_back(fit_arcs_to_chain(pts, tol, !is_open_at(open, i)));
    }
    return out;
}

// An open chain's sides as lines.
Curve open_lines(const Contour& pts) {
    Curve out;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i - 1] != pts[i]) out.push_back(CurveSegment::line(pts[i - 1], pts[i]));
    return out;
}

std::string shortest(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string json_point(cv::Point2d p) {
    return '[' + shortest(p.x) + ',' + shortest(p.y) + ']';
}

std::string json_segment(const CurveSegment& s) {
    switch (s.kind) {
        case Kind::Line:
            return R"({"kind":"line","points":[)" + json_point(s.a) + ',' + json_point(s.b) + "]}";
        case Kind::Cubic:
            return R"({"kind":"cubic","points":[)" + json_point(s.a) + ',' + json_point(s.c1) +
                   ',' + json_point(s.c2) + ',' + json_point(s.b) + "]}";
        case Kind::Arc:
            break;
    }
    const ArcGeometry g = arc_geometry(s);
    return R"({"kind":"arc","points":[)" + json_point(s.a) + ',' + json_point(s.b) +
           R"(],"bulge":)" + shortest(s.bulge) + R"(,"centre":)" + json_point(g.centre) +
           R"(,"radius":)" + shortest(g.radius) + "}";
}

std::string plotter_coord(double mm) {
    return integer_text(mm * kHpglUnit);
}

// A decimal with at most `places` decimals, no exponent ("12.5", "-3").
std::string decimal_text(double v, int places) {
    const double scale = std::pow(10.0, places);
    std::string t = integer_text(v * scale);
    const bool neg = !t.empty() && t[0] == '-';
    if (neg) t.erase(0, 1);
    if (t.size() <= static_cast<std::size_t>(places)) t.insert(0, places + 1 - t.size(), '0');
    t.insert(t.size() - places, ".");
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return (neg && t != "0") ? "-" + t : t;
}

}  // namespace

Curves export_curves(const ExportInput& in, bool beziers, double mm_per_px) {
    const CurveExport& ce = *in.curves;
    const double scale = mm_per_px > 0.0 ? mm_per_px : pixel_scale(in);
    const double tol_px = ce.arc_tol_mm / scale * kFitShare;
    const bool fit = ce.mode != CurveMode::Beziers || !beziers;
    const bool have_curves = ce.curves && ce.curves->size() == in.contours->size();
    Curves out;
    out.reserve(in.contours->size());
    for (std::size_t i = 0; i < in.contours->size(); ++i) {
        const Contour& pts = (*in.contours)[i];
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
        if (pts.size() < 2) continue;
        Curve c = fit ? fit_arcs_to_chain(pts, tol_px, false) : open_lines(pts);
        if (!c.empty()) out.push_back(std::move(c));
    }
    return out;
}

namespace {

// Pixels to mm as the plain mapping maps points (difference, negation,
// product); y turns over, so bulges change sign.
Curves map_curves(const Curves& px, cv::Point2d origin, double scale) {
    const geom::PixelToMm to_mm = pixel_to_mm(origin, scale);
    const auto map = [&](cv::Point2d p) {
        const geom::Point2 q = to_mm(p);
        return cv::Point2d(q.x, q.y);
    };
    Curves out;
    out.reserve(px.size());
    for (const Curve& c : px) {
        Curve t;
        t.reserve(c.size());
        for (CurveSegment seg : c) {
            seg.a = map(seg.a);
            seg.c1 = map(seg.c1);
            seg.c2 = map(seg.c2);
            seg.b = map(seg.b);
            seg.bulge = -seg.bulge;
            t.push_back(seg);
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The node (segment start) of c nearest to p; 0 for an empty curve.
std::size_t nearest_node(const Curve& c, cv::Point2d p) {
    std::size_t start = 0;
    double best = INFINITY;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const double d = cv::norm(c[k].a - p);
        if (d < best) {
            best = d;
            start = k;
        }
    }
    return start;
}

}  // namespace

Curves curves_to_mm(const Curves& curves, int img_w, int img_h, double total_width_mm,
                    int origin_index) {
    const double scale = mm_per_pixel(img_w, img_h, total_width_mm);
    return map_curves(curves, export_origin(img_w, img_h, origin_index), scale);
}

namespace {

// The polyline of a curve: a point and a bulge per segment start; an open
// curve adds its last end (bulge 0).
void polyline_of(const Curve& c, bool open, std::vector<std::pair<double, double>>& pts,
                 std::vector<double>& bulges) {
    pts.clear();
    bulges.clear();
    for (const CurveSegment& s : c) {
        pts.emplace_back(s.a.x, s.a.y);
        bulges.push_back(s.kind == Kind::Arc ? s.bulge : 0.0);
    }
    if (open && !c.empty()) {
        pts.emplace_back(c.back().b.x, c.back().b.y);
        bulges.push_back(0.0);
    }
}

// Closed curves need two segments to be drawn; an open one needs one.
bool drawn(const Curve& c, bool open) {
    return c.size() >= (open ? 1u : 2u);
}

}  // namespace

dxf::Document dxf_drawing_curves(const Curves& mm, const std::vector<char>* open) {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    std::vector<std::pair<double, double>> pts;
    std::vector<double> bulges;
    for (std::size_t i = 0; i < mm.size(); ++i) {
        const bool o = is_open_at(open, i);
        if (!drawn(mm[i], o)) continue;
        polyline_of(mm[i], o, pts, bulges);
        doc.add_lwpolyline(pts, bulges, /*closed=*/!o, kDxfContourColor);
    }
    set_mm_extents(doc, extent_of(mm));
    return doc;
}

std::string svg_text_curves(const Curves& mm) {
    return svg_text_curves(mm, SvgStyle{});
}

std::string svg_text_curves(const Curves& mm, const SvgStyle& style,
                            const std::vector<char>* open) {
    const MmContours extent = extent_of(mm);
    std::vector<char> written_open;
    return svg_text_with_paths(
        extent,
        [&](double min_x, double max_y) {
            const auto pt = [&](cv::Point2d p) {
                return fixed4_text(p.x - min_x) + ',' + fixed4_text(max_y - p.y);
            };
            std::vector<std::string> out;
            for (std::size_t i = 0; i < mm.size(); ++i) {
                const Curve& c = mm[i];
                if (c.empty()) continue;
                written_open.push_back(is_open_at(open, i) ? 1 : 0);
                std::string d = "M " + pt(c.front().a);
                for (const CurveSegment& s : c) {
                    switch (s.kind) {
                        case Kind::Line:
                            d += " L " + pt(s.b);
                            break;
                        case Kind::Cubic:
                            d += " C " + pt(s.c1) + ' ' + pt(s.c2) + ' ' + pt(s.b);
                            break;
                        case Kind::Arc: {
                            const ArcGeometry g = arc_geometry(s);
                            const std::string r = fixed4_text(g.radius);
                            // The canvas' y axis points down: the turning reverses.
                            d += " A " + r + ',' + r + " 0 " +
                                 (std::abs(g.sweep) > std::numbers::pi ? '1' : '0') + ',' +
                                 (g.sweep > 0 ? '0' : '1') + ' ' + pt(s.b);
                            break;
                        }
                    }
                }
                if (!written_open.back()) d += " Z";
                out.push_back(std::move(d));
            }
            return out;
        },
        style, &written_open);
}

std::string plt_text_curves(const Curves& mm) {
    return plt_text_curves(mm, PltStyle{});
}

std::string plt_text_curves(const Curves& mm, const PltStyle& style,
                            const std::vector<char>* open) {
    std::vector<std::string> lines;
    lines.emplace_back("IN;");
    lines.emplace_back("SP" + std::to_string(style.pen) + ";");
    const auto arc_line = [](const CurveSegment& s, double share) {
        const ArcGeometry g = arc_geometry(s);
        return "AA" + decimal_text(g.centre.x * kHpglUnit, 3) + "," +
               decimal_text(g.centre.y * kHpglUnit, 3) + "," +
               decimal_text(g.sweep * share * 180.0 / std::numbers::pi, 4) + ";";
    };
    for (std::size_t k = 0; k < mm.size(); ++k) {
        const Curve& c = mm[k];
        const bool is_open = is_open_at(open, k);
        if (!drawn(c, is_open)) continue;
        const cv::Point2d first = c.front().a;
        lines.push_back("PU" + plotter_coord(first.x) + "," + plotter_coord(first.y) + ";");
        if (c.front().kind == Kind::Arc)
            lines.emplace_back("PD;");  // AA draws with the pen as it is
        std::string down;               // the pending PD of consecutive lines
        const auto flush = [&] {
            if (!down.empty()) lines.push_back(down + ';');
            down.clear();
        };
        for (const CurveSegment& s : c) {
            if (s.kind == Kind::Arc) {
                flush();
                lines.push_back(arc_line(s, 1.0));
            } else {
                down += down.empty() ? "PD" : ",";
                down += plotter_coord(s.b.x) + "," + plotter_coord(s.b.y);
            }
        }
        flush();
        // The overcut: on along the curve from its start, past the closing point.
        double left = is_open ? 0.0 : style.overcut_mm;
        for (std::size_t i = 0; i < c.size() && left > 0.0; ++i) {
            const CurveSegment& s = c[i];
            const double len = segment_length(s);
            if (len <= 0.0) continue;
            const double share = std::min(1.0, left / len);
            left -= len;
            if (s.kind == Kind::Arc) {
                flush();
                lines.push_back(arc_line(s, share));
            } else {
                const cv::Point2d p = s.a + share * (s.b - s.a);
                down += down.empty() ? "PD" : ",";
                down += plotter_coord(p.x) + "," + plotter_coord(p.y);
            }
        }
        flush();
    }
    lines.emplace_back("PU;");
    lines.emplace_back("SP0;");
    return join_lines(lines);
}

namespace {

// The text's closing brace replaced by the "curves" array.
std::string with_curves(std::string s, const Curves& curves) {
    s.pop_back();  // the closing brace
    s += R"(,"curves":[)";
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (i) s += ',';
        s += '[';
        for (std::size_t j = 0; j < curves[i].size(); ++j) {
            if (j) s += ',';
            s += json_segment(curves[i][j]);
        }
        s += ']';
    }
    s += "]}";
    return s;
}

}  // namespace

std::string json_text_curves(const Contours& contours, const Curves& curves, int width, int height,
                             bool fallback, const Contours& open_paths) {
    return with_curves(with_open_paths(json_text(contours, width, height, fallback), open_paths),
                       curves);
}

std::string json_text_curves(const Contours& contours, const Curves& curves, int width, int height,
                             bool fallback, const std::vector<CutStep>& order,
                             const std::vector<int>* depth, const Contours& open_paths,
                             const std::vector<CutStep>* open_order) {
    Curves ordered;
    ordered.reserve(order.size());
    for (const CutStep& step : order) {
        const auto i = static_cast<std::size_t>(step.index);
        const Curve& c = curves[i];
        const Contour& pts = contours[i];
        const std::size_t start =
            pts.empty() ? 0
                        : nearest_node(c, pts[static_cast<std::size_t>(step.start) % pts.size()]);
        ordered.push_back(curve_from_node(c, start, step.reverse));
    }
    return with_curves(with_open_paths(json_text(contours, width, height, fallback, order, depth),
                                       open_paths, open_order),
                       ordered);
}

Curve curve_from_node(const Curve& c, std::size_t start, bool reverse) {
    Curve out;
    const std::size_t n = c.size();
    out.reserve(n);
    if (n == 0) return out;
    start %= n;
    for (std::size_t i = 0; i < n; ++i) {
        if (reverse)
            out.push_back(reversed(c[(start + n - 1 - i) % n]));
        else
            out.push_back(c[(start + i) % n]);
    }
    return out;
}

ShopCurves shop_curves(const ExportInput& in, bool beziers, ShopMapping* mapping,
                       const ShopDrawing* drawing) {
    const OutputSettings& s = in.output;
    ShopCurves out;
    if (s.kerf_mm > 0.0) {
        std::optional<ShopDrawing> made;
        const ShopDrawing& d = drawing != nullptr ? *drawing : made.emplace(export_drawing(in));
        out.paths = arcs_onto(d.paths, in.curves->arc_tol_mm * kFitShare, &d.open);
        out.depth = d.depth;
        out.open = d.open;
        return out;
    }
    const int origin = s.origin.value_or(static_cast<int>(in.origin));
    // The tolerance holds at the scale of the output: that of the contours'
    // box, which the curves' own box changes by a hair at most.
    const double first_scale = shop_mapping(*in.contours, in.img_w, in.img_h, in.scale_ref_w,
                                            in.total_width_mm, origin, s, in.open_paths)
                                   .scale;
    Curves px = export_curves(in, beziers, first_scale);
    px.erase(std::remove_if(px.begin(), px.end(), [](const Curve& c) { return c.empty(); }),
             px.end());
    const std::size_t closed_count = px.size();
    for (Curve& c : export_open_curves(in, beziers, first_scale)) px.push_back(std::move(c));
    const auto open_at = [&](std::size_t i) { return i >= closed_count; };
    // Placed by the box of the curves themselves (they bulge past their chords).
    Contours box;
    box.reserve(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        box.push_back(curve_samples(px[i], nullptr, open_at(i)));
        for (const CurveSegment& seg : px[i]) add_extremes(seg, box.back());
    }
    const ShopMapping m =
        shop_mapping(box, in.img_w, in.img_h, in.scale_ref_w, in.total_width_mm, origin, s);
    if (mapping) *mapping = m;
    Curves mm = map_curves(px, m.origin, m.scale);

    // The plan works on dense polygons of the curves; the starts are nodes.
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
    const Hierarchy h = contour_hierarchy(paths);
    const MmPoint home{0.0, 0.0};
    std::vector<CutStep> order = traced_order(paths.size());
    if (s.inside_first || s.climb) {
        const std::vector<CutStep> planned = inside_first_order(paths, h, home, s.climb);
        if (s.inside_first) {
            order = planned;
        } else {  // directions only: the traced order, each closed one from its first node
            for (const CutStep& step : planned)
                if (!open_at(static_cast<std::size_t>(step.index)))
                    order[static_cast<std::size_t>(step.index)].reverse = step.reverse;
        }
    }
    cv::Point2d head(home.x, home.y);
    out.paths.reserve(order.size());
    for (const CutStep& step : order) {
        const auto i = static_cast<std::size_t>(step.index);
        const Curve& c = mm[i];
        if (open_at(i)) {
            // From the end the plan starts at, whole.
            Curve run = step.reverse ? curve_from_node(c, 0, true) : c;
            if (!run.empty()) head = run.back().b;
            out.paths.push_back(std::move(run));
            out.open.push_back(1);
        } else {
            std::size_t start = 0;
            if (s.inside_first) {
                start = nearest_node(c, head);
                head = c[start].a;
            }
            out.paths.push_back(curve_from_node(c, start, step.reverse));
            out.open.push_back(0);
        }
        out.depth.push_back(h.depth[i]);
    }
    return out;
}

void write_dxf_curves_styled(const Curves& mm, const std::vector<int>& depth, const DxfStyle& style,
                             const QString& path, const std::vector<char>* open) {
    const auto is_hole = [&](std::size_t i) {
        return style.role_layers && !is_open_at(open, i) && i < depth.size() && depth[i] % 2 == 1;
    };
    const DxfLayerPlan plan = dxf_layer_plan(style);
    if (style.r12) {
        std::vector<dxf::R12Polyline> polys;
        polys.reserve(mm.size());
        for (std::size_t i = 0; i < mm.size(); ++i) {
            const bool o = is_open_at(open, i);
            if (!drawn(mm[i], o)) continue;
            dxf::R12Polyline p;
            polyline_of(mm[i], o, p.pts, p.bulges);
            p.closed = !o;
            p.layer = is_hole(i) ? plan.hole : plan.outer;
            polys.push_back(std::move(p));
        }
        write_file_atomic(path, dxf::r12_polyline_text(plan.layers, polys));
        return;
    }
    if (!style.role_layers && style.layer_single == "0" && style.color_single == kDxfContourColor) {
        dxf_drawing_curves(mm, open).save(path);
        return;
    }
    dxf::Document doc = dxf_styled_drawing(plan);
    std::vector<std::pair<double, double>> pts;
    std::vector<double> bulges;
    for (std::size_t i = 0; i < mm.size(); ++i) {
        const bool o = is_open_at(open, i);
        if (!drawn(mm[i], o)) continue;
        polyline_of(mm[i], o, pts, bulges);
        const dxf::R12Layer& layer = plan.layers[is_hole(i) ? plan.hole : plan.outer];
        doc.add_lwpolyline(pts, bulges, /*closed=*/!o, layer.color, layer.name);
    }
    set_mm_extents(doc, extent_of(mm));
    doc.save(path);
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
            const auto k = static_cast<long long>(written[i].size()) + (o ? 1 : 0);
            n += k;
            if (o) open_nodes += k;
        }
        in.report->nodes = n;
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
    open.assign(mm.size(), 0);
    for (Curve& c : to_mm(export_open_curves(in, beziers))) {
        mm.push_back(std::move(c));
        open.push_back(1);
    }
    return mm;
}

}  // namespace

bool write_dxf_curves(const ExportInput& in, const QString& path, const ShopDrawing* drawing) {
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
    const Contours& open = in.open_paths ? *in.open_paths : none;
    if (in.output.inside_first || in.output.json_roles) {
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
