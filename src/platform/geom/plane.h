#pragma once
// The plane's shared pieces: a point, a bounding box, a polygon's area, the
// distance from a point to a segment and the mapping of pixels to millimetres.
// The templates take any point type with public x and y (this Point2,
// cv::Point2d, a reader's own), so each layer keeps its point type and shares
// the arithmetic, which stays the same to the last bit wherever it is used.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace qv::geom {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point2&) const = default;
};

// An axis-aligned box; empty until a point is added. A NaN coordinate widens
// nothing.
struct Box2 {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = x0;
    double x1 = -x0;
    double y1 = -x0;

    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    void add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    template <class P>
    void add(const P& p) {
        add(p.x, p.y);
    }
    void add(const Box2& b) {
        if (b.empty()) return;
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
    template <class P>
    bool contains(const P& p) const {
        return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
    }
    // Whether the boxes overlap once each is grown by `gap` (touching counts).
    bool near(const Box2& o, double gap = 0.0) const {
        return !(x0 > o.x1 + gap || o.x0 > x1 + gap || y0 > o.y1 + gap || o.y0 > y1 + gap);
    }
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// The box of the points of a range.
template <class Range>
Box2 box_of(const Range& points) {
    Box2 b;
    for (const auto& p : points) b.add(p);
    return b;
}

// Twice the signed area of the closed polygon (its last point joins the first):
// positive when it runs counter-clockwise with y up. Zero for fewer than 3 points.
template <class Range>
double twice_signed_area(const Range& pts) {
    const std::size_t n = std::size(pts);
    if (n < 3) return 0.0;
    double a = 0.0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        a += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
    return a;
}

template <class Range>
double signed_area(const Range& pts) {
    return twice_signed_area(pts) / 2.0;
}

// The distance from p to the segment a-b (to a when the segment is a point).
template <class P>
double point_segment_distance(const P& p, const P& a, const P& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Working-image pixels (y down) to millimetres (y up) about an origin in
// pixels: x_mm = (x - ox) * scale, y_mm = -(y - oy) * scale.
struct PixelToMm {
    Point2 origin;
    double scale = 1.0;

    template <class P>
    Point2 operator()(const P& p) const {
        // Difference first, then the negation, then the product.
        const double dy = -(p.y - origin.y);
        return {(p.x - origin.x) * scale, dy * scale};
    }
};

}  // namespace qv::geom
