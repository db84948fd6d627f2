#include "workimage/dxf_raster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "platform/geom/curves.h"
#include "platform/geom/plane.h"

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

// What collect and draw do with the geometry of the drawing. Every coordinate
// handed over is finite.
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

bool finite(double v) {
    return std::isfinite(v);
}

bool finite(Pt p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finite_xy(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::vector<Pt> to_pts(const std::vector<Vec3>& v) {
    std::vector<Pt> out;
    out.reserve(v.size());
    for (const auto& p : v) out.push_back({p.x, p.y});
    return out;
}

// Walks model space in file order and hands every drawable shape to the sink.
// Shapes with coordinates out of the range of doubles (overflowing products of
// huge scales) are left out: they have no place on the canvas. The shapes made
// and the segments handed over are both counted, so that a small file cannot keep
// the import busy for minutes.
class Walker {
  public:
    Walker(const Document& doc, Sink& sink, const DxfRasterOptions& options)
        : doc_(doc), sink_(sink), budget_(options.max_shapes), segments_(options.max_segments) {}

    void run() {
        for (const dxf::EntityRef e : doc_.modelspace()) {
            const dxf::EntityKind kind = doc_.kind(e);
            using K = dxf::EntityKind;
            if (kind == K::Spline || kind == K::Insert || kind == K::MInsert) {
                take();
                try {
                    if (auto s = doc_.shape(e)) shape(*s);
                } catch (const TooLarge&) {
                    throw;
                } catch (const std::exception&) {
                    // A spline that cannot be evaluated is left out; so is the rest of
                    // a failing block reference (what it already gave stays).
                }
            } else if (kind != K::Other) {
                take();
                // The reader's own failures name the entity already.
                const auto s = doc_.shape(e);
                if (!s) continue;
                try {
                    shape(*s);
                } catch (const TooLarge&) {
                    throw;
                } catch (const Error& x) {
                    throw Error("DXF: " + std::string(x.what()) + " in " + doc_.describe(e));
                }
            }
        }
    }

  private:
    // One shape made; the expansion of block references takes its share itself.
    void take() {
        if (budget_ == 0) throw TooLarge();
        --budget_;
    }

    void shape(const dxf::Shape& s) {
        std::visit([this](const auto& v) { draw(v); }, s);
    }

    void spend(std::size_t segments) {
        if (segments > segments_) throw TooLarge();
        segments_ -= segments;
    }

    void pass_on(const std::vector<Pt>& pts) {
        if (!std::all_of(pts.begin(), pts.end(), [](Pt p) { return finite(p); })) return;
        spend(std::max<std::size_t>(pts.size(), 2) - 1);
        sink_.polyline(pts, false);
    }

    void draw(const dxf::LineShape& l) { pass_on({{l.start.x, l.start.y}, {l.end.x, l.end.y}}); }

    void draw(const dxf::PolylineShape& p) {
        const std::size_t n = p.points.size();
        if (n == 0) return;
        if (!std::all_of(p.points.begin(), p.points.end(), finite_xy)) return;
        std::vector<Pt> pts;
        pts.reserve(n);
        const std::size_t segments = p.closed && n >= 2 ? n : n - 1;
        pts.push_back({p.points[0].x, p.points[0].y});
        for (std::size_t i = 0; i < segments; ++i) {
            const Vec3 a{p.points[i].x, p.points[i].y, 0};
            const Vec3 b{p.points[(i + 1) % n].x, p.points[(i + 1) % n].y, 0};
            const double bulge = i < p.bulges.size() ? p.bulges[i] : 0.0;
            const double chord = std::hypot(b.x - a.x, b.y - a.y);
            const double tol = sink_.curve_tol() > 0 ? sink_.curve_tol() : relative_tol(chord);
            // An arc whose height over its chord (|bulge| * chord / 2) is within the
            // tolerance is drawn as the chord: a bulge of 1e-300 would otherwise ask
            // for a circle too large to follow.
            if (finite(bulge) && std::abs(bulge) * chord / 2 > tol) {
                const auto arc = geom::flatten_bulge(a, b, bulge, tol);
                for (std::size_t k = 1; k < arc.size(); ++k) pts.push_back({arc[k].x, arc[k].y});
            } else {
                pts.push_back({b.x, b.y});
            }
        }
        pass_on(pts);
    }

    void draw(const dxf::CircleShape& c) {
        if (!finite_xy(c.center) || !finite(c.radius)) return;
        spend(kCircleSegments);
        sink_.circle({c.center.x, c.center.y}, c.radius);
    }

    void draw(const dxf::ArcShape& a) {
        if (!finite_xy(a.center) || !finite(a.radius) || !finite(a.start_angle) ||
            !finite(a.end_angle))
            return;
        spend(kArcSegments);
        sink_.arc({a.center.x, a.center.y}, a.radius, a.start_angle, a.end_angle);
    }

    void draw(const dxf::EllipseShape& e) {
        if (!e.center.is_finite() || !e.major_axis.is_finite() || !e.extrusion.is_finite() ||
            !finite(e.ratio) || !finite(e.start_param) || !finite(e.end_param))
            return;
        const double tol =
            sink_.curve_tol() > 0 ? sink_.curve_tol() : relative_tol(e.major_axis.length());
        pass_on(to_pts(geom::flatten_ellipse(e, tol)));
    }

    void draw(const dxf::SplineShape& s) { pass_on(to_pts(dxf::flatten_spline(s, kDxfSplineTol))); }

    void draw(const dxf::MeshShape& m) {
        for (const auto& [i, j] : m.edges) {
            const Vec3& a = m.vertices[i];
            const Vec3& b = m.vertices[j];
            pass_on({{a.x, a.y}, {b.x, b.y}});
        }
    }

    void draw(const dxf::InsertShape& ins) {
        try {
            doc_.for_each_virtual_entity(
                ins,
                [this](dxf::VirtualEntity&& ve) {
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
                },
                &budget_);
        } catch (const dxf::ExpansionLimit&) {
            throw TooLarge();
        }
    }

    // What a circle (OpenCV draws a thick one as up to 72 segments) and an arc (one
    // step per 2 degrees) cost the painter, at most.
    static constexpr std::size_t kCircleSegments = 72;
    static constexpr std::size_t kArcSegments = 180;

    const Document& doc_;
    Sink& sink_;
    std::size_t budget_;
    std::size_t segments_;
};

// The extents of everything drawn.
class Collector : public Sink {
  public:
    geom::Box2 box;
    bool empty = true;

    void polyline(const std::vector<Pt>& pts, bool) override {
        for (const Pt& p : pts) add(p);
    }
    void circle(Pt c, double r) override { add_circle(c, r); }
    // An arc adds the extents of its whole circle.
    void arc(Pt c, double r, double, double) override { add_circle(c, r); }
    double curve_tol() const override { return 0.0; }

  private:
    void add(Pt p) {
        box.add(p);
        empty = false;
    }
    void add_circle(Pt c, double r) {
        add({c.x + r, c.y});
        add({c.x - r, c.y});
        add({c.x, c.y + r});
        add({c.x, c.y - r});
    }
};

// The uniform mapping from drawing units to canvas pixels: the larger span
// fills the canvas inside the margin, the smaller one is centred, y flipped.
struct Mapping {
    double min_x, max_y, scale, off_x, off_y;

    // False for a point that cannot be mapped (not finite); pixels far off the
    // canvas are clamped to a range that OpenCV clips safely.
    bool to_px(double x, double y, cv::Point& out) const {
        const double px = (x - min_x) * scale + off_x;
        const double py = (max_y - y) * scale + off_y;
        if (!std::isfinite(px) || !std::isfinite(py)) return false;
        const auto t = [](double v) {
            return static_cast<int>(std::trunc(std::clamp(v, -1e7, 1e7)));
        };
        out = {t(px), t(py)};
        return true;
    }
};

Mapping make_mapping(const Collector& c, int size, int margin) {
    const double span_x = c.box.width();
    const double span_y = c.box.height();
    if (!std::isfinite(span_x) || !std::isfinite(span_y))
        throw Error("DXF: współrzędne rysunku są poza zakresem");
    const double inner = size - 2.0 * margin;
    double span = std::max(span_x, span_y);
    // A span so small that the scale would overflow is a single point.
    if (span == 0.0 || !std::isfinite(inner / span)) span = 1.0;
    const double scale = inner / span;
    return {c.box.x0, c.box.y1, scale, margin + (inner - span_x * scale) / 2.0,
            margin + (inner - span_y * scale) / 2.0};
}

class Painter : public Sink {
  public:
    Painter(cv::Mat& canvas, const Mapping& m) : canvas_(canvas), m_(m) {}

    void polyline(const std::vector<Pt>& pts, bool closed) override {
        for (std::size_t i = 1; i < pts.size(); ++i) segment(pts[i - 1], pts[i]);
        if (closed && pts.size() >= 2) segment(pts.back(), pts.front());
    }

    void circle(Pt c, double r) override {
        cv::Point pc;
        if (!m_.to_px(c.x, c.y, pc)) return;
        const double pr = std::max(1.0, std::trunc(std::min(r * m_.scale, 1e7)));
        cv::circle(canvas_, pc, static_cast<int>(pr), kBlack, kThickness);
    }

    void arc(Pt c, double r, double sa, double ea) override {
        if (ea < sa) ea += 360.0;
        const int steps =
            std::max(32, static_cast<int>(std::trunc(std::min((ea - sa) / 2.0, 1e4))));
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
        cv::Point pa, pb;
        if (m_.to_px(a.x, a.y, pa) && m_.to_px(b.x, b.y, pb))
            cv::line(canvas_, pa, pb, kBlack, kThickness);
    }

    static inline const cv::Scalar kBlack{0, 0, 0};
    static constexpr int kThickness = 2;
    cv::Mat& canvas_;
    const Mapping& m_;
};

}  // namespace

cv::Mat rasterize_dxf(const dxf::Document& doc, const DxfRasterOptions& options) {
    Collector collector;
    Walker(doc, collector, options).run();
    if (collector.empty) throw Error("DXF nie zawiera geometrii");
    const Mapping mapping = make_mapping(collector, options.size, options.margin);

    cv::Mat canvas(options.size, options.size, CV_8UC3, cv::Scalar(255, 255, 255));
    Painter painter(canvas, mapping);
    Walker(doc, painter, options).run();
    return canvas;
}

cv::Mat load_dxf_as_image(const QString& path) {
    return rasterize_dxf(dxf::Document::read_file(path));
}

}  // namespace qv
