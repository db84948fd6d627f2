#include "export/kerf_rings.h"

#include <algorithm>
#include <cmath>

#include "export/kerf.h"

namespace qv::kerf {

void bound(Ring& r) {
    static_cast<geom::Box2&>(r) = geom::box_of(r.p);
}

// The contour's points without repeats, turned so that the material lies on
// its left (outlines counter-clockwise, holes clockwise). False when fewer than
// 3 points remain or it encloses nothing.
bool prepare_ring(const MmContour& c, bool hole, Ring& r) {
    constexpr double kSame = 1e-7;  // mm: points closer than this are one
    r.p.clear();
    r.p.reserve(c.size());
    for (const MmPoint& q : c)
        if (r.p.empty() || std::abs(q.x - r.p.back().x) > kSame ||
            std::abs(q.y - r.p.back().y) > kSame)
            r.p.push_back(q);
    while (r.p.size() > 1 && std::abs(r.p.front().x - r.p.back().x) <= kSame &&
           std::abs(r.p.front().y - r.p.back().y) <= kSame)
        r.p.pop_back();
    if (r.p.size() < 3) return false;
    const double a = geom::twice_signed_area(r.p);
    if (a == 0.0) return false;
    if ((a > 0.0) == hole) std::reverse(r.p.begin(), r.p.end());
    bound(r);
    return true;
}

Step step_for(double d) {
    // As the clipping library reads its arc tolerance: at most a quarter of d.
    const double tol = std::min(kKerfArcTolerance, d * 0.25);
    const double turn = 2.0 * std::acos(1.0 - tol / d);
    return {d, turn, std::cos(1.5 * turn)};
}

// The ring's edges moved by d to their right (away from the material): arcs
// where it turns left, the moved edges' intersection where it turns right.
// False when the corners use up an edge.
bool offset_ring(const Ring& r, const Step& s, Ring& out) {
    const std::size_t n = r.p.size();
    const double d = s.d;
    out.p.clear();
    out.p.reserve(n * 2);
    // Edge k runs from point k to k + 1; t1 is the unit direction of the edge
    // into point k, t2 of the edge out of it. A corner where the moved edges
    // meet cuts both edges short; what is cut from each edge must leave some.
    const auto unit = [&](std::size_t k, double& len) {
        const MmPoint& a = r.p[k];
        const MmPoint& b = r.p[k + 1 == n ? 0 : k + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        len = std::sqrt(dx * dx + dy * dy);
        return MmPoint{dx / len, dy / len};
    };
    double len1 = 0.0, len2 = 0.0;
    MmPoint t1 = unit(n - 1, len1);
    double first_cut = 0.0, cut_in = 0.0;  // cut at point 0, at the start of the edge into k
    for (std::size_t k = 0; k < n; ++k) {
        const MmPoint& p = r.p[k];
        const MmPoint t2 = unit(k, len2);
        const MmPoint n1{t1.y, -t1.x}, n2{t2.y, -t2.x};
        const double cross = t1.x * t2.y - t1.y * t2.x;
        const double dot = t1.x * t2.x + t1.y * t2.y;
        double cut = 0.0;
        if (std::abs(cross) * d < 1e-7) {
            // Straight on; a contour that doubles back on itself is left to
            // the clipping library.
            if (dot < 0) return false;
            out.p.push_back({p.x + n1.x * d, p.y + n1.y * d});
        } else if (cross < 0) {
            // Turning towards the moved side: the moved edges meet.
            if (1.0 + dot < 1e-9) return false;
            const double f = d / (1.0 + dot);
            out.p.push_back({p.x + (n1.x + n2.x) * f, p.y + (n1.y + n2.y) * f});
            cut = -cross * f;
        } else {
            out.p.push_back({p.x + n1.x * d, p.y + n1.y * d});
            if (dot < s.cos_max) {
                const double turn = std::atan2(cross, dot);
                const int steps = std::max(1, static_cast<int>(std::lround(turn / s.max_turn)));
                const double a = turn / steps, c = std::cos(a), sn = std::sin(a);
                MmPoint v = n1;
                for (int i = 1; i < steps; ++i) {
                    v = {v.x * c - v.y * sn, v.x * sn + v.y * c};
                    out.p.push_back({p.x + v.x * d, p.y + v.y * d});
                }
            }
            out.p.push_back({p.x + n2.x * d, p.y + n2.y * d});
        }
        if (k == 0)
            first_cut = cut;
        else if (!(cut_in + cut < len1 - 1e-9))
            return false;
        cut_in = cut;
        t1 = t2;
        len1 = len2;
    }
    if (!(cut_in + first_cut < len1 - 1e-9)) return false;
    bound(out);
    return true;
}

// Even-odd point in ring.
bool inside(const MmPoint& q, const Ring& r) {
    if (q.x < r.x0 || q.x > r.x1 || q.y < r.y0 || q.y > r.y1) return false;
    bool in = false;
    for (std::size_t i = 0, j = r.p.size() - 1; i < r.p.size(); j = i++) {
        const MmPoint& a = r.p[i];
        const MmPoint& b = r.p[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

bool box_within(const Ring& r, const Ring& outer) {
    return r.x0 >= outer.x0 && r.x1 <= outer.x1 && r.y0 >= outer.y0 && r.y1 <= outer.y1;
}

}  // namespace qv::kerf
