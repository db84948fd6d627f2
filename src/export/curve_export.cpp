#include "export/curve_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "export/dxf_writer.h"
#include "export/json_writer.h"
#include "export/mm_mapping.h"
#include "export/number_text.h"
#include "export/plt_writer.h"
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

// Points along the curves (ends, and samples of arcs and cubics), for boxes.
MmContours extent_of(const Curves& mm) {
    MmContours out;
    out.reserve(mm.size());
    for (const Curve& c : mm) {
        MmContour pts;
        for (const CurveSegment& s : c) {
            const int n = s.kind == Kind::Line ? 1 : 32;
            for (int i = 0; i <= n; ++i) {
                const cv::Point2d p = curve_point(s, static_cast<double>(i) / n);
                pts.push_back({p.x, p.y});
            }
        }
        if (pts.size() >= 2) out.push_back(std::move(pts));
    }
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

Curves export_curves(const ExportInput& in, bool beziers) {
    const CurveExport& ce = *in.curves;
    const double tol_px = ce.arc_tol_mm / pixel_scale(in) * kFitShare;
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

Curves curves_to_mm(const Curves& curves, int img_w, int img_h, double total_width_mm,
                    int origin_index) {
    if (img_w <= 0 || img_h <= 0) {
        throw Error("Obraz roboczy ma nieprawidłowy rozmiar " + std::to_string(img_w) + "x" +
                    std::to_string(img_h) + " px");
    }
    const double scale = total_width_mm / static_cast<double>(img_w);
    if (!std::isfinite(scale)) throw Error("Nieprawidłowa szerokość w milimetrach");
    const cv::Point2d origin = export_origin(img_w, img_h, origin_index);
    const auto map = [&](cv::Point2d p) {
        const double dy = -(p.y - origin.y);
        return cv::Point2d((p.x - origin.x) * scale, dy * scale);
    };
    Curves out;
    out.reserve(curves.size());
    for (const Curve& c : curves) {
        Curve m;
        m.reserve(c.size());
        for (CurveSegment s : c) {
            s.a = map(s.a);
            s.c1 = map(s.c1);
            s.c2 = map(s.c2);
            s.b = map(s.b);
            s.bulge = -s.bulge;  // the y axis turns over
            m.push_back(s);
        }
        out.push_back(std::move(m));
    }
    return out;
}

dxf::Document dxf_drawing_curves(const Curves& mm) {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    std::vector<std::pair<double, double>> pts;
    std::vector<double> bulges;
    for (const Curve& c : mm) {
        if (c.size() < 2) continue;
        pts.clear();
        bulges.clear();
        for (const CurveSegment& s : c) {
            pts.emplace_back(s.a.x, s.a.y);
            bulges.push_back(s.kind == Kind::Arc ? s.bulge : 0.0);
        }
        doc.add_lwpolyline(pts, bulges, /*closed=*/true, kDxfContourColor);
    }
    const MmContours extent = extent_of(mm);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const MmContour& e : extent) {
        for (const MmPoint& p : e) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    if (x0 <= x1 && y0 <= y1) {
        doc.set_extents({x0, y0, 0}, {x1, y1, 0});
        doc.set_limits(x0, y0, x1, y1);
    }
    return doc;
}

std::string svg_text_curves(const Curves& mm) {
    const MmContours extent = extent_of(mm);
    return svg_text_with_paths(extent, [&](double min_x, double max_y) {
        const auto pt = [&](cv::Point2d p) {
            return fixed4_text(p.x - min_x) + ',' + fixed4_text(max_y - p.y);
        };
        std::vector<std::string> out;
        for (const Curve& c : mm) {
            if (c.empty()) continue;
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
            d += " Z";
            out.push_back(std::move(d));
        }
        return out;
    });
}

std::string plt_text_curves(const Curves& mm) {
    std::vector<std::string> lines;
    lines.emplace_back("IN;");
    lines.emplace_back("SP1;");
    for (const Curve& c : mm) {
        if (c.size() < 2) continue;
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
                const ArcGeometry g = arc_geometry(s);
                lines.push_back("AA" + decimal_text(g.centre.x * kHpglUnit, 3) + "," +
                                decimal_text(g.centre.y * kHpglUnit, 3) + "," +
                                decimal_text(g.sweep * 180.0 / std::numbers::pi, 4) + ";");
            } else {
                down += down.empty() ? "PD" : ",";
                down += plotter_coord(s.b.x) + "," + plotter_coord(s.b.y);
            }
        }
        flush();
    }
    lines.emplace_back("PU;");
    lines.emplace_back("SP0;");
    return join_lines(lines);
}

std::string json_text_curves(const Contours& contours, const Curves& curves, int width, int height,
                             bool fallback) {
    std::string s = json_text(contours, width, height, fallback);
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

bool write_dxf_curves(const ExportInput& in, const QString& path) {
    const Curves mm = curves_to_mm(export_curves(in, false), in.img_w, in.img_h, in.total_width_mm,
                                   static_cast<int>(in.origin));
    dxf_drawing_curves(mm).save(path);
    return true;
}

bool write_svg_curves(const ExportInput& in, const QString& path) {
    const Curves mm = curves_to_mm(export_curves(in, true), in.img_w, in.img_h, in.total_width_mm,
                                   static_cast<int>(in.origin));
    if (extent_of(mm).empty()) return false;
    write_file_atomic(path, svg_text_curves(mm));
    return true;
}

bool write_plt_curves(const ExportInput& in, const QString& path) {
    const Curves mm = curves_to_mm(export_curves(in, false), in.img_w, in.img_h, in.total_width_mm,
                                   static_cast<int>(in.origin));
    write_file_atomic(path, plt_text_curves(mm));
    return true;
}

bool write_json_curves(const ExportInput& in, const QString& path) {
    write_file_atomic(path, json_text_curves(*in.contours, export_curves(in, true), in.img_w,
                                             in.img_h, in.fallback));
    return true;
}

}  // namespace qv
