// Lines and arcs through the points of a polygon or chain (the contours
// that have no curves of the tracer's).
#include "engine/curves.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/curve_math.h"

namespace qv {

using namespace curve_math;

namespace {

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

}  // namespace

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

}  // namespace qv
