#pragma once
// The Ramer-Douglas-Peucker decisions over any sequence of points, so that a
// contour held in memory and one whose points are made as they are read are
// thinned identically.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/trace.h"

namespace qv {

namespace rdp_detail {

// The farthest point of a range from the line through its ends (from its
// first end when the ends coincide), the points offered in index order.
class Farthest {
  public:
    Farthest(const cv::Point2d& a, const cv::Point2d& b)
        : x1_(a.x), y1_(a.y), dx_(b.x - a.x), dy_(b.y - a.y), l2_(dx_ * dx_ + dy_ * dy_) {}

    // The squared distance of q.
    double e_of(const cv::Point2d& q) const {
        const double px = q.x, py = q.y;
        double ex, ey;
        if (l2_ == 0.0) {
            ex = px - x1_;
            ey = py - y1_;
        } else {
            const double t = ((px - x1_) * dx_ + (py - y1_) * dy_) / l2_;
            ex = px - (x1_ + t * dx_);
            ey = py - (y1_ + t * dy_);
        }
        return ex * ex + ey * ey;
    }

    // The farthest point so far: its squared distance e_max and, made only
    // when needed, its distance sqrt(e_max). A point is farther when
    // sqrt(e) > sqrt(e_max), the first of equals winning. The square root
    // is monotonic, so e <= e_max never wins; e above `clear` (e_max raised
    // by far more than a rounding step) always wins, its root being
    // certainly larger; only e between the two pays for both roots.
    void offer(std::size_t i, const cv::Point2d& q) { offer_e(i, e_of(q)); }

    // offer of a point whose e_of is e.
    void offer_e(std::size_t i, double e) {
        if (!(e > clear_)) {
            if (!(e > e_max_) || !(std::sqrt(e) > std::sqrt(e_max_))) return;
        }
        e_max_ = e;
        clear_ = e * (1.0 + 1e-12);
        idx_ = i;
        found_ = true;
    }

    bool found() const { return found_; }
    std::size_t index() const { return idx_; }
    double distance() const { return found_ ? std::sqrt(e_max_) : -1.0; }

  private:
    double x1_, y1_, dx_, dy_, l2_;
    double e_max_ = -1.0, clear_ = -1.0;
    std::size_t idx_ = 0;
    bool found_ = false;
};

// The thinning loop; farthest(start, end) gives the Farthest of the points
// strictly between start and end.
template <class FarthestOf>
std::vector<std::size_t> thin(std::size_t n, double epsilon, const std::atomic<bool>* cancel,
                              FarthestOf&& farthest) {
    std::vector<std::size_t> kept{0, n - 1};
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw Cancelled();
        const auto [start, end] = stack.back();
        stack.pop_back();
        if (end <= start + 1) continue;
        const Farthest f = farthest(start, end);
        // A point that splits its range stays: it is an end of both halves and
        // interior to no later range. Every other interior point goes.
        if (f.found() && f.distance() > epsilon) {
            kept.push_back(f.index());
            stack.emplace_back(start, f.index());
            stack.emplace_back(f.index(), end);
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

}  // namespace rdp_detail

// Points: size(), at(i) and scan(first, last, f), which calls f(i, point) for
// i in [first, last) in order; at least 3 points. Returns the indices of the
// points that survive, in increasing order (always the first and the last).
template <class Points>
std::vector<std::size_t> rdp_kept(const Points& points, double epsilon,
                                  const std::atomic<bool>* cancel) {
    return rdp_detail::thin(
        points.size(), epsilon, cancel, [&](std::size_t start, std::size_t end) {
            rdp_detail::Farthest f(points.at(start), points.at(end));
            points.scan(start + 1, end,
                        [&](std::size_t i, const cv::Point2d& q) { f.offer(i, q); });
            return f;
        });
}

// A stretch of a contour's points, up to the next run's first point (or the
// contour's end). `line`: the points lie evenly on one straight segment, up
// to rounding (the samples of one straight segment of a drawing).
struct SampleRun {
    std::size_t first;
    bool line;
};

// rdp_kept of a contour held in memory (at least 3 points), with the same
// result, but skipping the inner points of straight runs that cannot be the
// farthest. Distance to a line (or to a point) is convex along a segment, so
// no inner point of a straight run is farther than the farther of the run's
// ends, up to rounding; a run whose farther end is nearer, by a margin far
// above that rounding, than a point looked at in full is left out. The
// farthest point (the first of equals) is then the same. `runs` are sorted
// by their first point, the first at 0.
inline std::vector<std::size_t> rdp_kept_runs(const Contour& c, const std::vector<SampleRun>& runs,
                                              double epsilon, const std::atomic<bool>* cancel) {
    // Rounding of the samples and of the distances stays within some ten
    // units in the last place of the largest coordinate.
    double largest = 0;
    for (const cv::Point2d& q : c) largest = std::max({largest, std::abs(q.x), std::abs(q.y)});
    const double margin = 1e-9 * (1.0 + largest);
    const std::size_t n = c.size();
    const auto run_end = [&](std::size_t k) { return k + 1 < runs.size() ? runs[k + 1].first : n; };
    // Per straight piece: the squared distances of its ends, and the
    // farther one's distance plus the margin.
    struct Ends {
        double first, last, reach;
    };
    std::vector<Ends> ends;
    return rdp_detail::thin(n, epsilon, cancel, [&](std::size_t start, std::size_t end) {
        rdp_detail::Farthest f(c[start], c[end]);
        const std::size_t lo = start + 1, hi = end;
        auto k0 = static_cast<std::size_t>(
            std::upper_bound(runs.begin(), runs.end(), lo,
                             [](std::size_t v, const SampleRun& r) { return v < r.first; }) -
            runs.begin() - 1);
        // The nearest distance the farthest point can have: that of the
        // farthest end of a straight piece.
        double floor = -1.0;
        ends.clear();
        for (std::size_t k = k0; k < runs.size() && runs[k].first < hi; ++k) {
            const std::size_t a = std::max(lo, runs[k].first), b = std::min(hi, run_end(k));
            if (!runs[k].line || b - a < 3) continue;
            const double ea = f.e_of(c[a]), eb = f.e_of(c[b - 1]);
            const double d = std::sqrt(std::max(ea, eb));
            floor = std::max(floor, d);
            ends.push_back({ea, eb, d + margin});
        }
        std::size_t piece = 0;
        for (std::size_t k = k0; k < runs.size() && runs[k].first < hi; ++k) {
            const std::size_t a = std::max(lo, runs[k].first), b = std::min(hi, run_end(k));
            if (!runs[k].line || b - a < 3) {
                for (std::size_t i = a; i < b; ++i) f.offer(i, c[i]);
                continue;
            }
            const Ends& e = ends[piece++];
            f.offer_e(a, e.first);
            if (!(e.reach < floor)) {
                for (std::size_t i = a + 1; i + 1 < b; ++i) f.offer(i, c[i]);
            }
            f.offer_e(b - 1, e.last);
        }
        return f;
    });
}

}  // namespace qv
