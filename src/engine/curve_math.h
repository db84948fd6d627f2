#pragma once
// What the curve fitters share: small vector helpers, the tangents at a
// segment's ends and the test of a smooth join. Internal to the curves.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "engine/curves.h"
#include "platform/geom/plane.h"

namespace qv::curve_math {

inline constexpr double kPi = std::numbers::pi;

inline double cross(cv::Point2d u, cv::Point2d v) {
    return u.x * v.y - u.y * v.x;
}

inline double norm(cv::Point2d v) {
    return std::hypot(v.x, v.y);
}

using geom::point_segment_distance;

inline cv::Point2d cubic_point(const CurveSegment& s, double t) {
    const double u = 1.0 - t;
    return u * u * u * s.a + 3.0 * u * u * t * s.c1 + 3.0 * u * t * t * s.c2 + t * t * t * s.b;
}

// Unit tangents at the ends of a cubic (degenerate control points skipped);
// nullopt when all four points coincide.
inline std::optional<std::pair<cv::Point2d, cv::Point2d>> end_tangents(const CurveSegment& s) {
    const cv::Point2d starts[] = {s.c1 - s.a, s.c2 - s.a, s.b - s.a};
    const cv::Point2d ends[] = {s.b - s.c2, s.b - s.c1, s.b - s.a};
    std::optional<cv::Point2d> t0, t1;
    for (const cv::Point2d& v : starts) {
        if (norm(v) > 1e-12) {
            t0 = v / norm(v);
            break;
        }
    }
    for (const cv::Point2d& v : ends) {
        if (norm(v) > 1e-12) {
            t1 = v / norm(v);
            break;
        }
    }
    if (!t0 || !t1) return std::nullopt;
    return std::make_pair(*t0, *t1);
}

// Unit tangents at the ends of a segment of any kind; nullopt for a point.
inline std::optional<std::pair<cv::Point2d, cv::Point2d>> segment_tangents(const CurveSegment& s) {
    if (s.kind == CurveSegment::Kind::Cubic) return end_tangents(s);
    const cv::Point2d d = s.b - s.a;
    const double len = norm(d);
    if (len <= 1e-12) return std::nullopt;
    const cv::Point2d u = d / len;
    if (s.kind == CurveSegment::Kind::Line) return std::make_pair(u, u);
    // An arc leaves its chord by half its sweep and comes back to it by as much.
    const double half = 2.0 * std::atan(s.bulge);
    const auto turned = [&](double ang) {
        return cv::Point2d(u.x * std::cos(ang) - u.y * std::sin(ang),
                           u.x * std::sin(ang) + u.y * std::cos(ang));
    };
    return std::make_pair(turned(-half), turned(half));
}

// Joins whose tangents differ by less than this (radians) are smooth: the
// tracer's coordinates are rounded, so its smooth joins are a little off.
inline constexpr double kSmoothJoin = 0.5;

inline bool joins_smoothly(const CurveSegment& before, const CurveSegment& after) {
    const auto t0 = segment_tangents(before), t1 = segment_tangents(after);
    if (!t0 || !t1) return false;
    const cv::Point2d u = t0->second, v = t1->first;
    return std::abs(std::atan2(cross(u, v), u.dot(v))) < kSmoothJoin;
}

// The arc from p leaving along the unit tangent t and ending at q.
inline CurveSegment arc_from_tangent(cv::Point2d p, cv::Point2d t, cv::Point2d q) {
    const cv::Point2d c = q - p;
    const double alpha = std::atan2(cross(t, c), t.dot(c));  // tangent-chord angle = sweep / 2
    return CurveSegment::arc(p, q, std::tan(alpha / 2.0));
}

// The arc through a, m and b (m between them on it); nullopt when the three
// points are (nearly) on one line.
inline std::optional<CurveSegment> arc_through(cv::Point2d a, cv::Point2d m, cv::Point2d b) {
    const cv::Point2d u = m - a, v = b - m;
    const double turn = std::atan2(cross(u, v), u.dot(v));  // = sweep / 2
    if (std::abs(turn) < 1e-9) return std::nullopt;
    return CurveSegment::arc(a, b, std::tan(turn / 2.0));
}

}  // namespace qv::curve_math
