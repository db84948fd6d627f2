// Lines and arcs over whole smooth runs of a curve, between its corners.
#include "engine/curves.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/curve_math.h"

namespace qv {

using namespace curve_math;

namespace {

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
