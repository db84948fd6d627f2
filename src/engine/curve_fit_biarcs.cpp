// Biarcs: each run of the tracer's cubics joined smoothly as pairs of
// circular arcs with common tangents.
#include "engine/curves.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/curve_math.h"

namespace qv {

using namespace curve_math;

namespace {

// Splits a cubic at t = 1/2 (de Casteljau).
std::pair<CurveSegment, CurveSegment> split_half(const CurveSegment& s) {
    const cv::Point2d ab = (s.a + s.c1) * 0.5, bc = (s.c1 + s.c2) * 0.5, cd = (s.c2 + s.b) * 0.5;
    const cv::Point2d abc = (ab + bc) * 0.5, bcd = (bc + cd) * 0.5;
    const cv::Point2d mid = (abc + bcd) * 0.5;
    return {CurveSegment::cubic(s.a, ab, abc, mid), CurveSegment::cubic(mid, bcd, cd, s.b)};
}

// The biarc from p0 along t0 to p1 arriving along t1 (equal tangent lengths);
// nullopt when there is none.
std::optional<std::pair<CurveSegment, CurveSegment>> biarc(cv::Point2d p0, cv::Point2d t0,
                                                           cv::Point2d p1, cv::Point2d t1) {
    const cv::Point2d v = p1 - p0;
    const cv::Point2d t = t0 + t1;
    const double denom = 2.0 * (1.0 - t0.dot(t1));
    double d;
    if (denom < 1e-12) {
        const double vt = v.dot(t1);
        if (std::abs(vt) < 1e-12) return std::nullopt;
        d = v.dot(v) / (4.0 * vt);
    } else {
        const double vt = v.dot(t);
        d = (-vt + std::sqrt(vt * vt + denom * v.dot(v))) / denom;
    }
    if (!(d > 0.0) || !std::isfinite(d)) return std::nullopt;
    const cv::Point2d pm = (p0 + d * t0 + p1 - d * t1) * 0.5;
    const CurveSegment first = arc_from_tangent(p0, t0, pm);
    CurveSegment second = arc_from_tangent(p1, -t1, pm);
    second = CurveSegment::arc(pm, p1, -second.bulge);
    return std::make_pair(first, second);
}

// Largest distance between a cubic and a chain of arcs/lines, both ways, on
// samples of each.
double deviation(const CurveSegment& cubic, const CurveSegment* parts, int n) {
    constexpr int kCurveSamples = 24, kPartSamples = 8;
    double worst = 0.0;
    cv::Point2d poly[kCurveSamples + 1];
    for (int i = 0; i <= kCurveSamples; ++i) {
        poly[i] = cubic_point(cubic, static_cast<double>(i) / kCurveSamples);
        double best = INFINITY;
        for (int k = 0; k < n; ++k) best = std::min(best, distance_to_segment(parts[k], poly[i]));
        worst = std::max(worst, best);
    }
    for (int k = 0; k < n; ++k) {
        for (int j = 1; j < kPartSamples; ++j) {
            const cv::Point2d q = curve_point(parts[k], static_cast<double>(j) / kPartSamples);
            double best = INFINITY;
            for (int i = 0; i < kCurveSamples; ++i)
                best = std::min(best, point_segment_distance(q, poly[i], poly[i + 1]));
            worst = std::max(worst, best);
        }
    }
    return worst;
}

void fit_cubic(const CurveSegment& s, double tol, int depth, Curve& out) {
    // Straight within tol: the curve lies in the hull of its control points.
    if (point_segment_distance(s.c1, s.a, s.b) <= tol &&
        point_segment_distance(s.c2, s.a, s.b) <= tol) {
        if (s.a != s.b) out.push_back(CurveSegment::line(s.a, s.b));
        return;
    }
    if (const auto tangents = end_tangents(s)) {
        if (const auto arcs = biarc(s.a, tangents->first, s.b, tangents->second)) {
            const CurveSegment parts[2] = {arcs->first, arcs->second};
            if (deviation(s, parts, 2) <= tol) {
                for (const CurveSegment& p : parts) {
                    if (p.a != p.b) out.push_back(p);
                }
                return;
            }
        }
    }
    if (depth >= 24) {  // far below any tolerance: the chord
        out.push_back(CurveSegment::line(s.a, s.b));
        return;
    }
    const auto [left, right] = split_half(s);
    fit_cubic(left, tol, depth + 1, out);
    fit_cubic(right, tol, depth + 1, out);
}

cv::Point2d cubic_derivative(const CurveSegment& s, double t) {
    const double u = 1.0 - t;
    return 3.0 * u * u * (s.c1 - s.a) + 6.0 * u * t * (s.c2 - s.c1) + 3.0 * t * t * (s.b - s.c2);
}

struct CurveSample {
    cv::Point2d p;
    cv::Point2d tangent;  // unit
};

// The biarc from sample a to sample b when it lies within tol of the samples
// between them (and they of it).
std::optional<std::pair<CurveSegment, CurveSegment>> biarc_within(const std::vector<CurveSample>& q,
                                                                  std::size_t a, std::size_t b,
                                                                  double tol) {
    const auto arcs = biarc(q[a].p, q[a].tangent, q[b].p, q[b].tangent);
    if (!arcs) return std::nullopt;
    const CurveSegment parts[2] = {arcs->first, arcs->second};
    for (std::size_t k = a + 1; k < b; ++k) {
        if (std::min(distance_to_segment(parts[0], q[k].p), distance_to_segment(parts[1], q[k].p)) >
            tol)
            return std::nullopt;
    }
    constexpr int kPartSamples = 8;
    for (const CurveSegment& part : parts) {
        for (int n = 1; n < kPartSamples; ++n) {
            const cv::Point2d p = curve_point(part, static_cast<double>(n) / kPartSamples);
            double best = INFINITY;
            for (std::size_t k = a; k < b && best > tol; ++k)
                best = std::min(best, point_segment_distance(p, q[k].p, q[k + 1].p));
            if (best > tol) return std::nullopt;
        }
    }
    return arcs;
}

// Biarcs through a run of cubics joined smoothly, each biarc spanning as many
// of the run's samples as the tolerance allows; the tangents at the biarcs'
// ends are the run's own.
void fit_smooth_run(const Curve& curve, std::size_t first, std::size_t last, double tol,
                    Curve& out) {
    std::vector<CurveSample> q;
    for (std::size_t i = first; i < last; ++i) {
        const CurveSegment& s = curve[i];
        const auto ends = end_tangents(s);
        if (!ends) continue;  // a point
        double hull = norm(s.c1 - s.a) + norm(s.c2 - s.c1) + norm(s.b - s.c2);
        const int m = static_cast<int>(std::clamp(8.0 + hull / 0.1, 8.0, 512.0));
        for (int k = 0; k < m; ++k) {
            const double t = static_cast<double>(k) / m;
            cv::Point2d d = k == 0 ? ends->first : cubic_derivative(s, t);
            const double len = norm(d);
            q.push_back({cubic_point(s, t), len > 0 ? d / len : ends->first});
        }
        if (i + 1 == last) q.push_back({s.b, ends->second});
    }
    if (q.size() < 2) {
        for (std::size_t i = first; i < last; ++i) fit_cubic(curve[i], tol, 0, out);
        return;
    }
    std::size_t a = 0;
    const std::size_t end = q.size() - 1;
    while (a < end) {
        // Gallop, then halve, towards the farthest sample that still fits.
        std::size_t good = a, bad = end + 1, step = 1;
        while (a + step <= end) {
            if (biarc_within(q, a, a + step, tol)) {
                good = a + step;
                step *= 2;
            } else {
                bad = a + step;
                break;
            }
        }
        if (bad == end + 1 && good != end && biarc_within(q, a, end, tol)) good = end;
        if (bad == end + 1 && good != end) bad = end;
        while (bad - good > 1) {
            const std::size_t mid = good + (bad - good) / 2;
            if (biarc_within(q, a, mid, tol))
                good = mid;
            else
                bad = mid;
        }
        if (good == a) {
            // Not even the next sample: the piece of cubic in between, split.
            const std::size_t b = a + 1;
            const cv::Point2d pa = q[a].p, pb = q[b].p;
            const double l = norm(pb - pa) / 3.0;
            fit_cubic(CurveSegment::cubic(pa, pa + l * q[a].tangent, pb - l * q[b].tangent, pb),
                      tol, 0, out);
            a = b;
            continue;
        }
        const auto arcs = biarc_within(q, a, good, tol);
        for (const CurveSegment& p : {arcs->first, arcs->second}) {
            if (p.a != p.b) out.push_back(p);
        }
        a = good;
    }
}

}  // namespace

Curve fit_biarcs(const Curve& curve, double tol) {
    Curve out;
    out.reserve(curve.size() * 2);
    std::size_t i = 0;
    while (i < curve.size()) {
        if (curve[i].kind != CurveSegment::Kind::Cubic) {
            out.push_back(curve[i++]);
            continue;
        }
        std::size_t j = i + 1;
        while (j < curve.size() && curve[j].kind == CurveSegment::Kind::Cubic &&
               joins_smoothly(curve[j - 1], curve[j]))
            ++j;
        fit_smooth_run(curve, i, j, tol, out);
        i = j;
    }
    return out;
}

}  // namespace qv
