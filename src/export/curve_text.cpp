/*
 * Turns curves into the text of four formats: DXF polylines with bulges, SVG path data, HP-GL pen
 * commands and JSON segment lists. polyline_of turns a curve into one point and one bulge per
 * segment. Both DXF forms are built from it: add_polylines for LWPOLYLINE drawings, and the R12
 * branch of write_dxf_curves_styled. The SVG and DXF boxes come from extent_of, so arcs and cubics
 * that bulge past their ends still fit inside. The JSON writers take json_text's output, add the
 * open paths, then replace its closing brace with a "curves" array. The overloads without a style
 * pass default styles.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "export/curve_export.h"
#include "export/curve_parts.h"
#include "export/json_writer.h"
#include "export/text_file.h"
#include "platform/error.h"
#include "platform/numbers/number_text.h"

namespace qv {

namespace {

using Kind = CurveSegment::Kind;

std::string json_point(cv::Point2d p) {
    return '[' + shortest_text(p.x) + ',' + shortest_text(p.y) + ']';
}

// Arcs fall out of the switch. Their entry adds the bulge, the centre and the radius from
// arc_geometry to the two ends.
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
           R"(],"bulge":)" + shortest_text(s.bulge) + R"(,"centre":)" + json_point(g.centre) +
           R"(,"radius":)" + shortest_text(g.radius) + "}";
}

// Millimetres times kHpglUnit, written as a whole number of plotter units.
std::string plotter_coord(double mm) {
    return integer_text(mm * kHpglUnit);
}

// The polyline of a curve: a point and a bulge per segment start; an open
// curve adds its last end (bulge 0).
void polyline_of(const Curve& c, bool open, std::vector<std::pair<double, double>>& pts,
                 std::vector<double>& bulges) {
    // Clearing the buffers lets callers reuse the same buffers for every curve.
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
    // A one-segment closed curve is skipped by every writer that calls this.
    return c.size() >= (open ? 1u : 2u);
}

// The curves drawn as LWPOLYLINEs with bulges, each on the layer layer_of(i)
// gives, and the drawing's extents set to their box.
template <class LayerOf>
void add_polylines(dxf::Document& doc, const Curves& mm, const std::vector<char>* open,
                   const LayerOf& layer_of) {
    std::vector<std::pair<double, double>> pts;
    std::vector<double> bulges;
    for (std::size_t i = 0; i < mm.size(); ++i) {
        const bool o = is_open_at(open, i);
        if (!drawn(mm[i], o)) continue;
        polyline_of(mm[i], o, pts, bulges);
        const dxf::R12Layer layer = layer_of(i);
        doc.add_lwpolyline(pts, bulges, /*closed=*/!o, layer.color, layer.name);
    }
    // extent_of includes arc extremes, so the extents cover each arc's full sweep, not just its
    // chord.
    set_mm_extents(doc, extent_of(mm));
}

}  // namespace

dxf::Document dxf_drawing_curves(const Curves& mm, const std::vector<char>* open) {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    // Group 70 of $INSUNITS marks the drawing units as millimetres.
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    add_polylines(doc, mm, open, [](std::size_t) { return dxf::R12Layer{"0", kDxfContourColor}; });
    return doc;
}

std::string svg_text_curves(const Curves& mm) {
    return svg_text_curves(mm, SvgStyle{});
}

std::string svg_text_curves(const Curves& mm, const SvgStyle& style,
                            const std::vector<char>* open) {
    const MmContours extent = extent_of(mm);
    // One flag per path actually written. Empty curves are skipped, so these flags line up with
    // the written paths, not with the indices of mm.
    std::vector<char> written_open;
    return svg_text_with_paths(
        extent,
        [&](double min_x, double max_y) {
            // x is measured from the box's left edge and y is flipped downward from its top (max_y
            // - p.y), so the box's top-left corner maps to 0,0.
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
                            // The SVG arc has equal radii and rotation 0. The large-arc flag is 1
                            // only when the sweep exceeds half a turn, for example a sweep of -4
                            // radians gives large-arc 1 and sweep-flag 1.
                            const std::string r = fixed4_text(g.radius);
                            // The canvas' y axis points down: the turning reverses.
                            d += " A " + r + ',' + r + " 0 " +
                                 (std::abs(g.sweep) > std::numbers::pi ? '1' : '0') + ',' +
                                 (g.sweep > 0 ? '0' : '1') + ' ' + pt(s.b);
                            break;
                        }
                    }
                }
                // Only closed paths get "Z", so an open path's end is not joined back to its
                // start.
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
    // IN initialises the plotter and SP selects the style's pen.
    lines.emplace_back("IN;");
    lines.emplace_back("SP" + std::to_string(style.pen) + ";");
    // share scales the sweep for a partial arc in the overcut. The centre is written with 3
    // decimals and the angle in degrees with 4, for example a sweep of pi/2 at share 0.5 becomes
    // 45.0000.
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
        // The pen moves up to the first segment's start before drawing.
        lines.push_back("PU" + plotter_coord(first.x) + "," + plotter_coord(first.y) + ";");
        if (c.front().kind == Kind::Arc)
            lines.emplace_back("PD;");  // AA draws with the pen as it is
        // Consecutive lines share one PD command, so a line, a line and then an arc give
        // "PDx1,y1,x2,y2;" followed by the AA line.
        std::string down;               // the pending PD of consecutive lines
        const auto flush = [&] {
            if (!down.empty()) lines.push_back(down + ';');
            down.clear();
        };
        for (const CurveSegment& s : c) {
            if (s.kind == Kind::Arc) {
                // The pending PD is flushed before an arc so the commands stay in curve order.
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
            // Zero-length segments are skipped, which also avoids dividing by zero when computing
            // share.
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
    // The pen is lifted and deselected at the end.
    lines.emplace_back("PU;");
    lines.emplace_back("SP0;");
    return join_lines(lines);
}

namespace {

// The text's closing brace replaced by the "curves" array.
std::string with_curves(std::string s, const Curves& curves) {
    // This removes only the last character, so the text must end in its closing brace with nothing
    // after it.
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
    // The open paths are added before the curves, so "curves" is always the last field.
    return with_curves(with_open_paths(json_text(contours, width, height, fallback), open_paths),
                       curves);
}

std::string json_text_curves(const Contours& contours, const Curves& curves, int width, int height,
                             bool fallback, const std::vector<CutStep>& order,
                             const std::vector<int>* depth, const Contours& open_paths,
                             const std::vector<CutStep>* open_order) {
    // Only the steps in order produce curves, and in that order. Each step's index must be valid
    // for both curves and contours.
    Curves ordered;
    ordered.reserve(order.size());
    for (const CutStep& step : order) {
        const auto i = static_cast<std::size_t>(step.index);
        const Curve& c = curves[i];
        const Contour& pts = contours[i];
        // The step's start vertex is taken modulo the contour size, so a start of 12 on a 10-point
        // contour uses pts[2]. The curve then begins at its node nearest that point, or at node 0
        // when the contour is empty.
        const std::size_t start =
            pts.empty() ? 0
                        : nearest_node(c, pts[static_cast<std::size_t>(step.start) % pts.size()]);
        ordered.push_back(curve_from_node(c, start, step.reverse));
    }
    return with_curves(with_open_paths(json_text(contours, width, height, fallback, order, depth),
                                       open_paths, open_order),
                       ordered);
}

void write_dxf_curves_styled(const Curves& mm, const std::vector<int>& depth, const DxfStyle& style,
                             const QString& path, const std::vector<char>* open) {
    // With role_layers, a closed path of odd depth goes on the hole layer. Open paths and paths
    // past the end of depth go on the outer layer.
    const auto is_hole = [&](std::size_t i) {
        return style.role_layers && !is_open_at(open, i) && i < depth.size() && depth[i] % 2 == 1;
    };
    const DxfLayerPlan plan = dxf_layer_plan(style);
    // The R12 branch stores layer indices of the plan in the polylines and writes the whole text
    // through write_file_atomic.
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
    // When the style matches the plain writer's layer "0" and contour colour without role layers,
    // the plain drawing is saved, so its bytes are the same.
    if (!style.role_layers && style.layer_single == "0" && style.color_single == kDxfContourColor) {
        dxf_drawing_curves(mm, open).save(path);
        return;
    }
    dxf::Document doc = dxf_styled_drawing(plan);
    add_polylines(doc, mm, open,
                  [&](std::size_t i) { return plan.layers[is_hole(i) ? plan.hole : plan.outer]; });
    doc.save(path);
}

}  // namespace qv
