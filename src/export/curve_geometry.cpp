#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "export/curve_parts.h"
#include "platform/error.h"

namespace qv {

namespace {

using Kind = CurveSegment::Kind;

}  // namespace

double pixel_scale(const ExportInput& in) {
    const double scale = mm_per_pixel(in.img_w, in.img_h, in.total_width_mm);
    if (!(scale > 0.0)) throw Error(ErrorCode::InvalidWidthMm);
    return scale;
}

// Points along a curve: each segment's start, then for arcs and cubics
// samples up to its end (first_of: where each segment's points begin); an
// open curve ends with its last end.
std::vector<cv::Point2d> curve_samples(const Curve& c, std::vector<std::size_t>* first_of,
                                       bool open) {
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

}  // namespace qv
