/*
 * Builds and measures the segments that make up a Curve. It provides factories for lines, cubics
 * and arcs, and works out the centre and radius implied by an arc's bulge. For each kind of
 * segment it gives the point at a parameter and the distance from a point. Arc points and arc
 * distances both go through arc_geometry, while a cubic's distance combines dense sampling with
 * refine_distance. curve_of_points turns a polygon into a closed Curve of lines, and
 * keep_with_curves prunes contours and their index-matched curves together.
 */
#include "engine/curves.h"

#include <algorithm>
#include <cmath>

#include "engine/curve_math.h"

namespace qv {

using namespace curve_math;

namespace {

// The distance from p to a cubic near its sample i of n: a golden-section
// search between the samples either side.
double refine_distance(const CurveSegment& s, cv::Point2d p, int i, int n) {
    // The search bracket is the two sample intervals on either side of sample i, clamped to [0,
    // 1]; for i = 0 of 64 it is [0, 1/64].
    double lo = std::max(0.0, (i - 1.0) / n);
    double hi = std::min(1.0, (i + 1.0) / n);
    constexpr double kGolden = 0.6180339887498949;
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = norm(p - cubic_point(s, x1)), f2 = norm(p - cubic_point(s, x2));
    // Each step keeps the side with the smaller distance and reuses one interior point, which
    // shrinks the bracket by 0.618; after 40 steps it is about 4e-9 of its starting width.
    for (int it = 0; it < 40; ++it) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = norm(p - cubic_point(s, x1));
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = norm(p - cubic_point(s, x2));
        }
    }
    // The sample itself is included, so the result is never worse than the sample that started the
    // search.
    return std::min({norm(p - cubic_point(s, static_cast<double>(i) / n)), f1, f2});
}

}  // namespace

CurveSegment CurveSegment::line(cv::Point2d a, cv::Point2d b) {
    CurveSegment s;
    s.kind = Kind::Line;
    s.a = a;
    s.b = b;
    return s;
}

CurveSegment CurveSegment::cubic(cv::Point2d a, cv::Point2d c1, cv::Point2d c2, cv::Point2d b) {
    CurveSegment s;
    s.kind = Kind::Cubic;
    s.a = a;
    s.c1 = c1;
    s.c2 = c2;
    s.b = b;
    return s;
}

CurveSegment CurveSegment::arc(cv::Point2d a, cv::Point2d b, double bulge) {
    CurveSegment s;
    // A bulge below 1e-12 gives a Line with bulge 0, so every Arc carries a nonzero bulge, which
    // arc_geometry divides by.
    s.kind = std::abs(bulge) < 1e-12 ? Kind::Line : Kind::Arc;
    s.a = a;
    s.b = b;
    s.bulge = s.kind == Kind::Arc ? bulge : 0.0;
    return s;
}

ArcGeometry arc_geometry(const CurveSegment& s) {
    const cv::Point2d d = s.b - s.a;
    const double len = norm(d);
    const double k = s.bulge;
    ArcGeometry g;
    const cv::Point2d left = len > 0 ? cv::Point2d(-d.y / len, d.x / len) : cv::Point2d(0, 0);
    // With k = tan(sweep/4), the centre lies on the chord's left normal at (len/2)(1−k²)/(2k) from
    // the midpoint, and the radius is len(1+k²)/(4|k|); for len = 2 and k = 1 (a half circle) the
    // offset is 0 and the radius is 1.
    g.centre = (s.a + s.b) * 0.5 + left * (len / 2.0 * (1.0 - k * k) / (2.0 * k));
    g.radius = len * (1.0 + k * k) / (4.0 * std::abs(k));
    g.start_angle = std::atan2(s.a.y - g.centre.y, s.a.x - g.centre.x);
    g.sweep = 4.0 * std::atan(k);
    return g;
}

cv::Point2d curve_point(const CurveSegment& s, double t) {
    switch (s.kind) {
        case CurveSegment::Kind::Line:
            return s.a + t * (s.b - s.a);
        case CurveSegment::Kind::Cubic:
            return cubic_point(s, t);
        case CurveSegment::Kind::Arc:
            break;
    }
    // The ends are returned exactly rather than through the centre and radius, so rounding there
    // cannot open a gap at joins.
    if (t <= 0.0) return s.a;
    if (t >= 1.0) return s.b;
    const ArcGeometry g = arc_geometry(s);
    const double ang = g.start_angle + t * g.sweep;
    return g.centre + g.radius * cv::Point2d(std::cos(ang), std::sin(ang));
}

double distance_to_segment(const CurveSegment& s, cv::Point2d p) {
    switch (s.kind) {
        case CurveSegment::Kind::Line:
            return point_segment_distance(p, s.a, s.b);
        case CurveSegment::Kind::Cubic: {
            // Samples, then a golden-section search around each sample
            // nearer than its neighbours (a curve may pass near p twice).
            constexpr int kSamples = 64;
            double d[kSamples + 1];
            for (int i = 0; i <= kSamples; ++i)
                d[i] = norm(p - cubic_point(s, static_cast<double>(i) / kSamples));
            double best = INFINITY;
            for (int i = 0; i <= kSamples; ++i) {
                // Only samples no farther from p than both neighbours are refined, so a curve that
                // passes near p twice gets a search at each pass.
                if ((i > 0 && d[i - 1] < d[i]) || (i < kSamples && d[i + 1] < d[i])) continue;
                best = std::min(best, refine_distance(s, p, i, kSamples));
            }
            return best;
        }
        case CurveSegment::Kind::Arc:
            break;
    }
    const ArcGeometry g = arc_geometry(s);
    const cv::Point2d v = p - g.centre;
    const double phi = std::atan2(v.y, v.x);
    // The angle from the start is measured in the sweep's direction and wrapped into [0, 2π); with
    // start 0, sweep −π/2 and p at −π/4, rel is π/4, which lies within the sweep, so the distance
    // is radial.
    double rel = g.sweep >= 0 ? phi - g.start_angle : g.start_angle - phi;
    rel = std::fmod(rel, 2.0 * kPi);
    if (rel < 0) rel += 2.0 * kPi;
    if (rel <= std::abs(g.sweep)) return std::abs(norm(v) - g.radius);
    // Outside the sweep, the nearest point of the arc is one of its ends.
    return std::min(norm(p - s.a), norm(p - s.b));
}

Curve curve_of_points(const Contour& pts) {
    Curve out;
    out.reserve(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The modulo closes the polygon with a side from the last point back to the first;
        // repeated points give zero-length sides, which are skipped, so one point or none gives an
        // empty curve.
        const cv::Point2d a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a != b) out.push_back(CurveSegment::line(a, b));
    }
    return out;
}

void keep_with_curves(Contours& contours, Curves& curves, std::size_t min_points) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        // Compacts in place and keeps the order: kept trails i, and each surviving contour moves
        // down to index kept together with its curve.
        if (contours[i].size() < min_points) continue;
        if (kept != i) {
            contours[kept] = std::move(contours[i]);
            curves[kept] = std::move(curves[i]);
        }
        ++kept;
    }
    // Both vectors are cut to the same length, so curves stays index-aligned with contours.
    contours.resize(kept);
    curves.resize(kept);
}

}  // namespace qv
