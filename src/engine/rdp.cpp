/*
 * Thins a contour held in memory by Ramer-Douglas-Peucker: HeldPoints presents it to rdp_kept,
 * whose ascending indices select the surviving points in order.
 */
#include "engine/rdp_kept.h"
#include "engine/tracers/tracer.h"

namespace qv {

namespace {

struct HeldPoints {
    const Contour& c;
    std::size_t size() const { return c.size(); }
    const cv::Point2d& at(std::size_t i) const { return c[i]; }
    template <class F>
    void scan(std::size_t first, std::size_t last, F&& f) const {
        for (std::size_t i = first; i < last; ++i) f(i, c[i]);
    }
};

}  // namespace

Contour rdp_simplify(const Contour& points, double epsilon, const std::atomic<bool>* cancel) {
    // rdp_kept needs at least three points.
    if (points.size() < 3) return points;
    const std::vector<std::size_t> kept = rdp_kept(HeldPoints{points}, epsilon, cancel);
    Contour out;
    out.reserve(kept.size());
    for (std::size_t i : kept) out.push_back(points[i]);
    return out;
}

}  // namespace qv
