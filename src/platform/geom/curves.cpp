/*
 * Turns circles, arcs, ellipses and bulge segments into point lists within a tolerance. Arcs and
 * circles are first recast as ellipses in world coordinates, and ellipse and bulge flattening both
 * size their steps with arc_segment_count() from the chord's sagitta. transform_ellipse() maps two
 * conjugate semi-diameters and then shifts the parameter onto the image's principal axes. The
 * flattening and conversion functions throw qv::Error through fail() for non-finite input.
 */
#include "platform/geom/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/error.h"
#include "platform/geom/spline.h"

namespace qv::geom {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kAngleTol = 1e-12;

[[noreturn]] void fail(const std::string& what) {
    throw Error("Nieprawidłowy łuk: " + what);
}

void check_tol(double tol) {
    if (!std::isfinite(tol) || !(tol > 0.0)) fail("tolerancja musi być dodatnią liczbą skończoną");
}

// fmod keeps the sign, so negatives are shifted up by 2 pi. A tiny negative remainder plus 2 pi
// can round to exactly 2 pi, and it is then taken as 0, keeping the result in [0, 2 pi).
double mod_tau(double a) {
    double r = std::fmod(a, kTau);
    if (r < 0) r += kTau;
    if (r >= kTau) r = 0.0;
    return r;
}

}  // namespace

Vec3 EllipseDef::minor_axis() const {
    const Vec3 dir = extrusion.cross(major_axis);
    const double len = dir.length();
    // An extrusion parallel to the major axis also gives a zero cross product, and this returns
    // the zero vector instead of dividing by zero.
    if (!(len > 0.0)) return {};
    return dir * (major_axis.length() * ratio / len);
}

Vec3 EllipseDef::point(double param) const {
    return center + major_axis * std::cos(param) + minor_axis() * std::sin(param);
}

double EllipseDef::param_span() const {
    return angle_span(start_param, end_param);
}

double angle_span(double start, double end) {
    if (std::abs(start - end) <= kAngleTol) return 0.0;
    const double s = mod_tau(start);
    double e = mod_tau(end);
    // Example: start 0 and end 2 pi differ by more than the tolerance but both reduce to 0, so the
    // span is a full turn. Start 3 pi / 2 and end pi / 2 give e + 2 pi - s = pi.
    if (std::abs(s - e) <= kAngleTol || std::abs(std::abs(s - e) - kTau) <= kAngleTol) return kTau;
    if (e < s) e += kTau;
    return e - s;
}

int arc_segment_count(double radius, double span, double tol) {
    check_tol(tol);
    if (!std::isfinite(radius) || !std::isfinite(span)) fail("wartość nie jest liczbą skończoną");
    radius = std::abs(radius);
    span = std::abs(span);
    if (radius == 0.0 || span == 0.0) return 1;
    // Largest angle whose sagitta r * (1 - cos(a / 2)) stays within tol;
    // at most a quarter turn per segment.
    double step = std::numbers::pi / 2;
    // When tol reaches the radius, any chord is close enough and only the quarter-turn cap
    // applies. For r = 10 and tol = 0.1 the step is 2 acos(0.99) ≈ 0.283, so a full circle takes
    // ceil(22.2) = 23 segments.
    if (tol < radius) step = std::min(step, 2.0 * std::acos(1.0 - tol / radius));
    if (!(step > 0.0)) fail("tolerancja zbyt mała względem promienia");
    // The factor adds one segment when the ratio comes out whole, so a full circle with tol >=
    // radius gets 5 segments rather than 4.
    const double n = std::ceil(span / step * (1.0 + 1e-12));
    if (!(n <= static_cast<double>(kMaxFlattenPoints))) {
        fail("spłaszczenie wymaga ponad " + std::to_string(kMaxFlattenPoints) + " punktów");
    }
    return std::max(1, static_cast<int>(n));
}

std::vector<Vec3> flatten_ellipse(const EllipseDef& e, double tol) {
    check_tol(tol);
    if (!e.center.is_finite() || !e.major_axis.is_finite() || !e.extrusion.is_finite() ||
        !std::isfinite(e.ratio) || !std::isfinite(e.start_param) || !std::isfinite(e.end_param)) {
        fail("wartość nie jest liczbą skończoną");
    }
    const double span = e.param_span();
    const Vec3 minor = e.minor_axis();
    auto at = [&](double t) { return e.center + e.major_axis * std::cos(t) + minor * std::sin(t); };
    std::vector<Vec3> out;
    const Vec3 first = at(e.start_param);
    out.push_back(first);
    if (span == 0.0) return out;
    // The ellipse is the image of a circle of the larger semi-axis under a map
    // that shrinks no distance more than it, so the circle's step is safe.
    const double radius = std::max(e.major_axis.length(), minor.length());
    const int n = arc_segment_count(radius, span, tol);
    for (int i = 1; i <= n; ++i) {
        out.push_back(at(e.start_param + span * static_cast<double>(i) / n));
    }
    // cos and sin at start_param + 2 pi need not round back to the first point, so a full ellipse
    // is closed by copying that point. span equals kTau exactly only when angle_span() returned
    // its full-turn value.
    if (span == kTau) out.back() = first;
    return out;
}

EllipseDef arc_to_ellipse(const Vec3& center_ocs, double radius, double start_angle,
                          double end_angle, const Vec3& extrusion) {
    if (!std::isfinite(radius) || radius < 0.0) fail("promień musi być nieujemną liczbą skończoną");
    if (!center_ocs.is_finite() || !std::isfinite(start_angle) || !std::isfinite(end_angle)) {
        fail("wartość nie jest liczbą skończoną");
    }
    const Ocs ocs(extrusion);
    EllipseDef e;
    // The parameters are measured from major_axis, the OCS x axis, so with ratio 1 the arc's
    // angles pass through unchanged. A zero radius flattens to points at the centre.
    e.center = ocs.to_wcs(center_ocs);
    e.major_axis = ocs.ux() * radius;
    e.extrusion = ocs.uz();
    e.ratio = 1.0;
    e.start_param = start_angle;
    e.end_param = end_angle;
    return e;
}

std::vector<Vec3> flatten_arc(const Vec3& center_ocs, double radius, double start_angle,
                              double end_angle, double tol, const Vec3& extrusion) {
    return flatten_ellipse(arc_to_ellipse(center_ocs, radius, start_angle, end_angle, extrusion),
                           tol);
}

EllipseDef transform_ellipse(const EllipseDef& e, const Matrix44& m) {
    // Images of two conjugate semi-diameters; the principal axes of the image
    // are u cos(phi) + v sin(phi) at the extremes of its length.
    const Vec3 u = m.transform_direction(e.major_axis);
    const Vec3 v = m.transform_direction(e.minor_axis());
    const double uu = u.dot(u), vv = v.dot(v), uv = u.dot(v);
    // The squared length of u cos phi + v sin phi is (uu + vv) / 2 + ((uu - vv) / 2) cos 2phi + uv
    // sin 2phi. It is largest where (cos 2phi, sin 2phi) points along (uu - vv, 2 uv), and at that
    // phi major and minor are perpendicular. Example: a unit circle scaled by 2 in x gives phi = 0
    // and ratio 0.5, and mirrored in x it gives major x minor = (0, 0, -1).
    const double phi = 0.5 * std::atan2(2.0 * uv, uu - vv);  // the longest diameter
    const double c = std::cos(phi), s = std::sin(phi);
    const Vec3 major = u * c + v * s;
    const Vec3 minor = v * c - u * s;

    EllipseDef r;
    r.center = m.transform(e.center);
    r.major_axis = major;
    const double major_len = major.length();
    r.ratio = major_len > 0.0 ? std::min(1.0, minor.length() / major_len) : 0.0;
    Vec3 normal = major.cross(minor);
    if (normal.length() > 0.0 && normal.is_finite()) {
        r.extrusion = normal.normalized();
    } else {
        // Degenerate image (a line or a point): keep the transformed normal.
        const Vec3 n = m.transform_direction(e.extrusion);
        r.extrusion = n.length() > 0.0 ? n.normalized() : Z_AXIS;
    }
    // point(t) = C + major cos(t - phi) + minor sin(t - phi).
    if (e.param_span() == kTau) {
        r.start_param = 0.0;
        r.end_param = kTau;
    } else {
        r.start_param = mod_tau(e.start_param - phi);
        r.end_param = mod_tau(e.end_param - phi);
    }
    return r;
}

BulgeArc bulge_to_arc(const Vec3& start, const Vec3& end, double bulge) {
    if (!start.is_finite() || !end.is_finite() || !std::isfinite(bulge)) {
        fail("wartość nie jest liczbą skończoną");
    }
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double d = std::hypot(dx, dy);
    if (bulge == 0.0 || d == 0.0) fail("odcinek bez łuku");
    // Centre: from the chord's midpoint along its left normal by
    // (d / 2) * cot(theta / 2), theta = 4 atan(bulge) the signed included angle.
    const double h = 0.5 * d * (1.0 - bulge * bulge) / (2.0 * bulge);
    const Vec3 mid{(start.x + end.x) * 0.5, (start.y + end.y) * 0.5, start.z};
    const Vec3 center{mid.x - dy / d * h, mid.y + dx / d * h, start.z};
    BulgeArc a;
    a.center = center;
    a.radius = 0.5 * d * (1.0 + bulge * bulge) / (2.0 * std::abs(bulge));
    const double as = std::atan2(start.y - center.y, start.x - center.x);
    const double ae = std::atan2(end.y - center.y, end.x - center.x);
    // In that half circle, start lies at angle pi and end at 0, and running counter-clockwise from
    // pi passes 3 pi / 2, below the chord. A negative bulge swaps the angles so that the arc still
    // runs counter-clockwise.
    if (bulge > 0) {
        a.start_angle = as, a.end_angle = ae;
    } else {
        a.start_angle = ae, a.end_angle = as;
    }
    return a;
}

std::vector<Vec3> flatten_bulge(const Vec3& start, const Vec3& end, double bulge, double tol) {
    check_tol(tol);
    if (!start.is_finite() || !end.is_finite() || !std::isfinite(bulge)) {
        fail("wartość nie jest liczbą skończoną");
    }
    const Vec3 flat_end{end.x, end.y, start.z};
    if (bulge == 0.0 || (start.x == end.x && start.y == end.y)) return {start, flat_end};
    const BulgeArc a = bulge_to_arc(start, end, bulge);
    const double sweep = 4.0 * std::atan(bulge);  // signed included angle
    // a0 comes from start itself and sweep keeps its sign, so a negative bulge steps clockwise
    // from start without using a.start_angle.
    const double a0 = std::atan2(start.y - a.center.y, start.x - a.center.x);
    // Example: bulge 1 with radius 1 and tol 0.1 gives a step of 2 acos(0.9) ≈ 0.902, so pi needs
    // 4 segments and the list has 5 points.
    const int n = arc_segment_count(a.radius, sweep, tol);
    std::vector<Vec3> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    out.push_back(start);
    for (int i = 1; i < n; ++i) {
        const double t = a0 + sweep * static_cast<double>(i) / n;
        out.push_back(
            {a.center.x + a.radius * std::cos(t), a.center.y + a.radius * std::sin(t), start.z});
    }
    out.push_back(flat_end);
    return out;
}

}  // namespace qv::geom
