#include "workimage/dxf_raster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "platform/geom/curves.h"

namespace qv {

namespace {

using dxf::Document;
using geom::Vec3;

struct Pt {
    double x, y;
};

// A drawing too large to expand ends the import instead of being skipped like
// a failing block reference.
class TooLarge : public Error {
  public:
    TooLarge() : Error("DXF: rysunek zawiera zbyt wiele elementów") {}
};

constexpr std::size_t kMaxShapes = 5'000'000;

// What collect and draw do with the geometry of the drawing.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual void polyline(const std::vector<Pt>& pts, bool closed) = 0;
    virtual void circle(Pt center, double r) = 0;
    virtual void arc(Pt center, double r, double start_deg, double end_deg) = 0;
    // Largest distance, in drawing units, between a curve and its polyline;
    // 0 asks for a tolerance relative to each curve's size.
    virtual double curve_tol() const = 0;
};

double relative_tol(double size) {
    return std::max(1e-9, std::abs(size) * 1e-3);
}

std::vector<Pt> to_pts(const std::vector<Vec3>& v) {
    std::vector<Pt> out;
    out.reserve(v.size());
    for (const auto& p : v) out.push_back({p.x, p.y});
    return out;
}

// Walks model space in file order and hands every drawable shape to the sink.
class Walker {
  public:
    Walker(const Document& doc, Sink& sink) : doc_(doc), sink_(sink) {}

    void run() {
        for (const dxf::EntityRef e : doc_.modelspace()) {
            const std::string type = doc_.type(e);
            if (type == "SPLINE") {
                try {
                    if (auto s = doc_.shape(e)) shape(*s);
                } catch (const TooLarge&) {
                    throw;
                } catch (const std::exception&) {
                    // A spline that cannot be evaluated is left out.
                }
            } else if (type == "INSERT" || type == "MINSERT") {
                try {
                    if (auto s = doc_.shape(e)) shape(*s);
                } catch (const TooLarge&) {
                    throw;
                } catch (const std::exception&) {
                    // The rest of a failing block reference is left out; what it
                    // already gave stays.
                }
            } else if (type == "LINE" || type == "LWPOLYLINE" || type == "POLYLINE" ||
                       type == "CIRCLE" || type == "ARC" || type == "ELLIPSE") {
                if (auto s = doc_.shape(e)) shape(*s);
            }
        }
    }

  private:
    void count() {
        if (++shapes_ > kMaxShapes) throw TooLarge();
    }

    void shape(const dxf::Shape& s) {
        count();
        std::visit([this](const auto& v) { draw(v); }, s);
    }

    void draw(const dxf::LineShape& l) {
        sink_.polyline({{l.start.x, l.start.y}, {l.end.x, l.end.y}}, false);
    }

    void draw(const dxf::PolylineShape& p) {
        const std::size_t n = p.points.size();
        if (n == 0) return;
        std::vector<Pt> pts;
        pts.reserve(n);
        const std::size_t segments = p.closed && n >= 2 ? n : n - 1;
        pts.push_back({p.points[0].x, p.points[0].y});
        for (std::size_t i = 0; i < segments; ++i) {
            const Vec3& a = p.points[i];
            const Vec3& b = p.points[(i + 1) % n];
            const double bulge = i < p.bulges.size() ? p.bulges[i] : 0.0;
            if (bulge != 0.0) {
                const double tol = sink_.curve_tol() > 0
                                       ? sink_.curve_tol()
                                       : relative_tol(std::hypot(b.x - a.x, b.y - a.y));
                const auto arc = geom::flatten_bulge(a, b, bulge, tol);
                for (std::size_t k = 1; k < arc.size(); ++k) pts.push_back({arc[k].x, arc[k].y});
            } else {
                pts.push_back({b.x, b.y});
            }
        }
        sink_.polyline(pts, false);
    }

    void draw(const dxf::CircleShape& c) { sink_.circle({c.center.x, c.center.y}, c.radius); }

    void draw(const dxf::ArcShape& a) {
        sink_.arc({a.center.x, a.center.y}, a.radius, a.start_angle, a.end_angle);
    }

    void draw(const dxf::EllipseShape& e) {
        const double tol =
            sink_.curve_tol() > 0 ? sink_.curve_tol() : relative_tol(e.major_axis.length());
        sink_.polyline(to_pts(dxf::flatten_ellipse(e, tol)), false);
    }

    void draw(const dxf::SplineShape& s) {
        sink_.polyline(to_pts(dxf::flatten_spline(s, DXF_SPLINE_TOL)), false);
    }

    void draw(const dxf::InsertShape& ins) {
        for (const auto& ve : doc_.virtual_entities(ins)) {
            if (ve.type == "SPLINE") {
                try {
                    shape(ve.shape);
                } catch (const TooLarge&) {
                    throw;
                } catch (const std::exception&) {
                }
            } else {
                shape(ve.shape);
            }
        }
    }

    const Document& doc_;
    Sink& sink_;
    std::size_t shapes_ = 0;
};

class Collector : public Sink {
  public:
    std::vector<Pt> points;
    void polyline(const std::vector<Pt>& pts, bool) override {
        points.insert(points.end(), pts.begin(), pts.end());
    }
    void circle(Pt c, double r) override { add_circle(c, r); }
    // An arc adds the extents of its whole circle.
    void arc(Pt c, double r, double, double) override { add_circle(c, r); }
    double curve_tol() const override { return 0.0; }

  private:
    void add_circle(Pt c, double r) {
        points.push_back({c.x + r, c.y});
        points.push_back({c.x - r, c.y});
        points.push_back({c.x, c.y + r});
        points.push_back({c.x, c.y - r});
    }
};

// The uniform mapping from drawing units to canvas pixels: the larger span
// fills the canvas inside the margin, the smaller one is centred, y flipped.
struct Mapping {
    double min_x, max_y, scale, off_x, off_y;

    cv::Point to_px(double x, double y) const {
        const auto t = [](double v) {
            return static_cast<int>(std::trunc(std::clamp(v, -1e7, 1e7)));
        };
        return {t((x - min_x) * scale + off_x), t((max_y - y) * scale + off_y)};
    }
};

Mapping make_mapping(const std::vector<Pt>& pts) {
    double min_x = pts[0].x, max_x = pts[0].x, min_y = pts[0].y, max_y = pts[0].y;
    for (const Pt& p : pts) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    const double span_x = max_x - min_x;
    const double span_y = max_y - min_y;
    if (!std::isfinite(span_x) || !std::isfinite(span_y))
        throw Error("DXF: współrzędne rysunku są poza zakresem");
    const double inner = DXF_IMG_SIZE - 2.0 * DXF_MARGIN;
    double span = std::max(span_x, span_y);
    if (span == 0.0) span = 1.0;
    const double scale = inner / span;
    return {min_x, max_y, scale, DXF_MARGIN + (inner - span_x * scale) / 2.0,
            DXF_MARGIN + (inner - span_y * scale) / 2.0};
}

class Painter : public Sink {
  public:
    Painter(cv::Mat& canvas, const Mapping& m) : canvas_(canvas), m_(m) {}

    void polyline(const std::vector<Pt>& pts, bool closed) override {
        for (std::size_t i = 1; i < pts.size(); ++i) segment(pts[i - 1], pts[i]);
        if (closed && pts.size() >= 2) segment(pts.back(), pts.front());
    }

    void circle(Pt c, double r) override {
        const double pr = std::max(1.0, std::trunc(std::min(r * m_.scale, 1e7)));
        cv::circle(canvas_, m_.to_px(c.x, c.y), static_cast<int>(pr), kBlack, kThickness);
    }

    void arc(Pt c, double r, double sa, double ea) override {
        if (ea < sa) ea += 360.0;
        const int steps = std::max(32, static_cast<int>(std::trunc((ea - sa) / 2.0)));
        constexpr double kDeg = 3.14159265358979323846 / 180.0;
        Pt prev{};
        for (int i = 0; i <= steps; ++i) {
            const double a = (sa + (ea - sa) * i / steps) * kDeg;
            const Pt p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
            if (i > 0) segment(prev, p);
            prev = p;
        }
    }

    // A quarter of a pixel.
    double curve_tol() const override { return 0.25 / m_.scale; }

  private:
    void segment(Pt a, Pt b) {
        cv::line(canvas_, m_.to_px(a.x, a.y), m_.to_px(b.x, b.y), kBlack, kThickness);
    }

    static inline const cv::Scalar kBlack{0, 0, 0};
    static constexpr int kThickness = 2;
    cv::Mat& canvas_;
    const Mapping& m_;
};

}  // namespace

cv::Mat rasterize_dxf(const dxf::Document& doc) {
    Collector collector;
    Walker(doc, collector).run();
    if (collector.points.empty()) throw Error("DXF nie zawiera geometrii");
    const Mapping mapping = make_mapping(collector.points);

    cv::Mat canvas(DXF_IMG_SIZE, DXF_IMG_SIZE, CV_8UC3, cv::Scalar(255, 255, 255));
    Painter painter(canvas, mapping);
    Walker(doc, painter).run();
    return canvas;
}

cv::Mat load_dxf_as_image(const QString& path) {
    return rasterize_dxf(dxf::Document::read_file(path));
}

}  // namespace qv
