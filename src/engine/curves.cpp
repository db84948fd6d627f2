#include "engine/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace qv {

namespace {

constexpr double kPi = std::numbers::pi;

double cross(cv::Point2d u, cv::Point2d v) {
    return u.x * v.y - u.y * v.x;
}

double norm(cv::Point2d v) {
    return std::hypot(v.x, v.y);
}

double point_segment_distance(cv::Point2d p, cv::Point2d a, cv::Point2d b) {
    const cv::Point2d d = b - a;
    const double len2 = d.dot(d);
    if (len2 == 0.0) return norm(p - a);
    const double t = std::clamp((p - a).dot(d) / len2, 0.0, 1.0);
    return norm(p - (a + t * d));
}

cv::Point2d cubic_point(const CurveSegment& s, double t) {
    const double u = 1.0 - t;
    return u * u * u * s.a + 3.0 * u * u * t * s.c1 + 3.0 * u * t * t * s.c2 + t * t * t * s.b;
}

// Splits a cubic at t = 1/2 (de Casteljau).
std::pair<CurveSegment, CurveSegment> split_half(const CurveSegment& s) {
    const cv::Point2d ab = (s.a + s.c1) * 0.5, bc = (s.c1 + s.c2) * 0.5, cd = (s.c2 + s.b) * 0.5;
    const cv::Point2d abc = (ab + bc) * 0.5, bcd = (bc + cd) * 0.5;
    const cv::Point2d mid = (abc + bcd) * 0.5;
    return {CurveSegment::cubic(s.a, ab, abc, mid), CurveSegment::cubic(mid, bcd, cd, s.b)};
}

// Unit tangents at the ends of a cubic (degenerate control points skipped);
// nullopt when all four points coincide.
std::optional<std::pair<cv::Point2d, cv::Point2d>> end_tangents(const CurveSegment& s) {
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

// The arc from p leaving along the unit tangent t and ending at q.
CurveSegment arc_from_tangent(cv::Point2d p, cv::Point2d t, cv::Point2d q) {
    const cv::Point2d c = q - p;
    const double alpha = std::atan2(cross(t, c), t.dot(c));  // tangent-chord angle = sweep / 2
    return CurveSegment::arc(p, q, std::tan(alpha / 2.0));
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

// Joins whose tangents differ by less than this (radians) are smooth: the
// tracer's coordinates are rounded, so its smooth joins are a little off.
constexpr double kSmoothJoin = 0.5;

bool smooth_join(const CurveSegment& before, const CurveSegment& after) {
    const auto t0 = end_tangents(before), t1 = end_tangents(after);
    if (!t0 || !t1) return false;
    const cv::Point2d u = t0->second, v = t1->first;
    return std::abs(std::atan2(cross(u, v), u.dot(v))) < kSmoothJoin;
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

// The distance from p to a cubic near its sample i of n: a golden-section
// search between the samples either side.
double refine_distance(const CurveSegment& s, cv::Point2d p, int i, int n) {
    double lo = std::max(0.0, (i - 1.0) / n);
    double hi = std::min(1.0, (i + 1.0) / n);
    constexpr double kGolden = 0.6180339887498949;
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = norm(p - cubic_point(s, x1)), f2 = norm(p - cubic_point(s, x2));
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
    return std::min({norm(p - cubic_point(s, static_cast<double>(i) / n)), f1, f2});
}

// The arc through a, m and b (m between them on it); nullopt when the three
// points are (nearly) on one line.
std::optional<CurveSegment> arc_through(cv::Point2d a, cv::Point2d m, cv::Point2d b) {
    const cv::Point2d u = m - a, v = b - m;
    const double turn = std::atan2(cross(u, v), u.dot(v));  // = sweep / 2
    if (std::abs(turn) < 1e-9) return std::nullopt;
    return CurveSegment::arc(a, b, std::tan(turn / 2.0));
}

bool fits(const CurveSegment& s, const std::vector<cv::Point2d>& q, std::size_t i, std::size_t j,
          double tol) {
    for (std::size_t k = i; k < j; ++k) {
        if (k > i && distance_to_segment(s, q[k]) > tol) return false;
        if (distance_to_segment(s, (q[k] + q[k + 1]) * 0.5) > tol) return false;
    }
    if (s.kind == CurveSegment::Kind::Arc) {
        constexpr int kSamples = 16;
        for (int n = 1; n < kSamples; ++n) {
            const cv::Point2d p = curve_point(s, static_cast<double>(n) / kSamples);
            double best = INFINITY;
            for (std::size_t k = i; k < j; ++k)
                best = std::min(best, point_segment_distance(p, q[k], q[k + 1]));
            if (best > tol) return false;
        }
    }
    return true;
}

// Unit tangents at the ends of a segment of any kind; nullopt for a point.
std::optional<std::pair<cv::Point2d, cv::Point2d>> segment_tangents(const CurveSegment& s) {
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

bool joins_smoothly(const CurveSegment& before, const CurveSegment& after) {
    const auto t0 = segment_tangents(before), t1 = segment_tangents(after);
    if (!t0 || !t1) return false;
    const cv::Point2d u = t0->second, v = t1->first;
    return std::abs(std::atan2(cross(u, v), u.dot(v))) < kSmoothJoin;
}

// A line or arc with what measuring distances to it needs worked out once.
class Probe {
  public:
    explicit Probe(const CurveSegment& s) : s_(s) {
        if (s.kind == CurveSegment::Kind::Arc) g_ = arc_geometry(s);
    }
    const CurveSegment& segment() const { return s_; }
    double length() const {
        return s_.kind == CurveSegment::Kind::Arc ? std::abs(g_.sweep) * g_.radius
                                                  : norm(s_.b - s_.a);
    }
    double distance(cv::Point2d p) const {
        if (s_.kind != CurveSegment::Kind::Arc) return point_segment_distance(p, s_.a, s_.b);
        const cv::Point2d v = p - g_.centre;
        double rel = std::atan2(v.y, v.x) - g_.start_angle;
        if (g_.sweep < 0) rel = -rel;
        rel = std::fmod(rel, 2.0 * kPi);
        if (rel < 0) rel += 2.0 * kPi;
        if (rel <= std::abs(g_.sweep)) return std::abs(norm(v) - g_.radius);
        return std::min(norm(p - s_.a), norm(p - s_.b));
    }

  private:
    CurveSegment s_;
    ArcGeometry g_;
};

// Dense points along a run of segments, with the length along them.
struct RunSamples {
    std::vector<cv::Point2d> p;
    std::vector<double> along;
    void add(cv::Point2d q) {
        if (!p.empty() && p.back() == q) return;
        along.push_back(p.empty() ? 0.0 : along.back() + norm(q - p.back()));
        p.push_back(q);
    }
};

// Samples about a quarter of a pixel apart: the curve between two of them
// lies within a hair of their chord, and so of any arc they both lie near.
constexpr double kLineSampleSpacing = 0.25;

void sample_into(const CurveSegment& s, RunSamples& out) {
    if (s.kind == CurveSegment::Kind::Cubic) {
        const double hull = norm(s.c1 - s.a) + norm(s.c2 - s.c1) + norm(s.b - s.c2);
        const int m = static_cast<int>(std::clamp(8.0 + hull / kLineSampleSpacing, 8.0, 1024.0));
        for (int k = 0; k < m; ++k) out.add(cubic_point(s, static_cast<double>(k) / m));
        return;
    }
    const double len = s.kind == CurveSegment::Kind::Arc
                           ? std::abs(arc_geometry(s).sweep) * arc_geometry(s).radius
                           : norm(s.b - s.a);
    const int m = static_cast<int>(std::clamp(std::ceil(len / kLineSampleSpacing), 1.0, 1e5));
    for (int k = 0; k < m; ++k) out.add(curve_point(s, static_cast<double>(k) / m));
}

// Greedy fit of lines and arcs over the samples of one run: from each node
// the farthest sample that a line or an arc reaches within tol of every
// sample between.
class RunFitter {
  public:
    RunFitter(const RunSamples& q, double tol) : q_(q), tol_(tol) {}

    void fit(Curve& out) {
        const std::size_t end = q_.p.size() - 1;
        std::size_t a = 0;
        std::optional<cv::Point2d> tangent;  // the end tangent of the piece before
        while (a < end) {
            std::size_t good = a, bad = end + 1, step = 1;
            while (a + step <= end) {
                if (reaches(a, a + step)) {
                    good = a + step;
                    step *= 2;
                } else {
                    bad = a + step;
                    break;
                }
            }
            if (bad == end + 1 && good != end) {
                if (reaches(a, end))
                    good = end;
                else
                    bad = end;
            }
            while (bad > good + 1) {
                const std::size_t mid = good + (bad - good) / 2;
                if (reaches(a, mid))
                    good = mid;
                else
                    bad = mid;
            }
            if (good == a) good = a + 1;  // the chord to the next sample
            const CurveSegment s = choose(a, good, tangent);
            out.push_back(s);
            if (const auto t = segment_tangents(s)) tangent = t->second;
            a = good;
        }
    }

  private:
    bool holds(const Probe& s, std::size_t a, std::size_t b) const {
        // Samples near the arc, walked in order from one end to the other,
        // leave no part of it uncovered unless the arc is longer than the
        // samples' path (going round the far side of a near-full circle).
        if (s.length() > 1.05 * (q_.along[b] - q_.along[a]) + 2.0 * tol_) return false;
        for (std::size_t k = a + 1; k < b; ++k) {
            if (s.distance(q_.p[k]) > tol_) return false;
        }
        return true;
    }

    std::optional<CurveSegment> line(std::size_t a, std::size_t b) const {
        const Probe l(CurveSegment::line(q_.p[a], q_.p[b]));
        if (holds(l, a, b)) return l.segment();
        return std::nullopt;
    }

    // The arc from a to b midway, in bulge, between the samples of the middle
    // of the span; failing that, the arc through the sample halfway.
    std::optional<CurveSegment> free_arc(std::size_t a, std::size_t b) const {
        const cv::Point2d pa = q_.p[a], pb = q_.p[b], d = pb - pa;
        const double len2 = d.dot(d);
        if (len2 == 0.0) return std::nullopt;
        double lo = INFINITY, hi = -INFINITY;
        for (std::size_t k = a + 1; k < b; ++k) {
            const cv::Point2d p = q_.p[k];
            const double t = (p - pa).dot(d) / len2;
            if (t < 0.2 || t > 0.8) continue;
            const cv::Point2d u = p - pa, v = pb - p;
            const double k_p = std::tan(std::atan2(cross(u, v), u.dot(v)) / 2.0);
            lo = std::min(lo, k_p);
            hi = std::max(hi, k_p);
        }
        if (lo <= hi) {
            const Probe arc(CurveSegment::arc(pa, pb, (lo + hi) / 2.0));
            if (holds(arc, a, b)) return arc.segment();
        }
        const std::size_t m = a + (b - a) / 2;
        if (m == a) return std::nullopt;
        if (const auto through = arc_through(pa, q_.p[m], pb)) {
            const Probe arc(*through);
            if (holds(arc, a, b)) return arc.segment();
        }
        return std::nullopt;
    }

    bool reaches(std::size_t a, std::size_t b) const {
        if (q_.p[a] == q_.p[b]) return false;
        return line(a, b) || free_arc(a, b);
    }

    // A line where one reaches; else the arc that keeps the tangent of the
    // piece before where it reaches as far; else the free arc.
    CurveSegment choose(std::size_t a, std::size_t b, std::optional<cv::Point2d> tangent) const {
        if (const auto l = line(a, b)) return *l;
        if (tangent) {
            const Probe g1(arc_from_tangent(q_.p[a], *tangent, q_.p[b]));
            if (holds(g1, a, b)) return g1.segment();
        }
        if (const auto arc = free_arc(a, b)) return *arc;
        return CurveSegment::line(q_.p[a], q_.p[b]);
    }

    const RunSamples& q_;
    double tol_;
};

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
    double rel = g.sweep >= 0 ? phi - g.start_angle : g.start_angle - phi;
    rel = std::fmod(rel, 2.0 * kPi);
    if (rel < 0) rel += 2.0 * kPi;
    if (rel <= std::abs(g.sweep)) return std::abs(norm(v) - g.radius);
    return std::min(norm(p - s.a), norm(p - s.b));
}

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
               smooth_join(curve[j - 1], curve[j]))
            ++j;
        fit_smooth_run(curve, i, j, tol, out);
        i = j;
    }
    return out;
}

Curve curve_of_points(const Contour& pts) {
    Curve out;
    out.reserve(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const cv::Point2d a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a != b) out.push_back(CurveSegment::line(a, b));
    }
    return out;
}

Curve fit_arcs_to_points(const Contour& pts, double tol) {
    return fit_arcs_to_chain(pts, tol, true);
}

Curve fit_arcs_to_chain(const Contour& pts, double tol, bool closed) {
    std::vector<cv::Point2d> q(pts.begin(), pts.end());
    if (closed && q.size() < 3) return curve_of_points(pts);
    if (!closed && q.size() < 2) return {};
    // A closed polygon as a chain that returns to its first point.
    if (closed) q.push_back(q.front());
    // Longest run tried for one arc: bounds the work on long straight or
    // round stretches.
    constexpr std::size_t kMaxRun = 512;
    Curve out;
    std::size_t i = 0;
    while (i + 1 < q.size()) {
        CurveSegment best = CurveSegment::line(q[i], q[i + 1]);
        std::size_t best_j = i + 1;
        for (std::size_t j = i + 2; j < q.size() && j - i <= kMaxRun; ++j) {
            const CurveSegment line = CurveSegment::line(q[i], q[j]);
            if (q[i] != q[j] && fits(line, q, i, j, tol)) {
                best = line;
                best_j = j;
                continue;
            }
            const auto arc = arc_through(q[i], q[(i + j) / 2], q[j]);
            if (arc && q[i] != q[j] && fits(*arc, q, i, j, tol)) {
                best = *arc;
                best_j = j;
                continue;
            }
            break;
        }
        if (best.a != best.b) out.push_back(best);
        i = best_j;
    }
    return out;
}

void keep_with_curves(Contours& contours, Curves& curves, std::size_t min_points) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].size() < min_points) continue;
        if (kept != i) {
            contours[kept] = std::move(contours[i]);
            curves[kept] = std::move(curves[i]);
        }
        ++kept;
    }
    contours.resize(kept);
    curves.resize(kept);
}

Curve fit_arcs(const Curve& curve, double tol) {
    Curve segs;
    segs.reserve(curve.size());
    for (const CurveSegment& s : curve) {
        if (segment_tangents(s)) segs.push_back(s);  // points dropped
    }
    const std::size_t n = segs.size();
    if (n == 0) return {};
    // A run starts at each corner; a curve without corners is one run from
    // its first segment round to its end.
    std::vector<char> corner(n);
    std::size_t start = n;
    for (std::size_t i = 0; i < n; ++i) {
        corner[i] = !joins_smoothly(segs[(i + n - 1) % n], segs[i]);
        if (corner[i] && start == n) start = i;
    }
    if (start == n) start = 0;
    Curve out;
    std::size_t i = 0;
    while (i < n) {
        RunSamples q;
        std::size_t j = i;
        do {
            sample_into(segs[(start + j) % n], q);
            ++j;
        } while (j < n && !corner[(start + j) % n]);
        q.add(segs[(start + j - 1) % n].b);
        if (q.p.size() >= 2) RunFitter(q, tol).fit(out);
        i = j;
    }
    return out;
}

}  // namespace qv
