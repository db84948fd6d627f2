#include "export/kerf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "export/parallel_for.h"
#include "platform/error.h"

namespace qv {

namespace {

// The most contours a cluster may have to be compensated by moving edges
// (some checks compare each pair of them).
constexpr std::size_t kMaxDirect = 512;
// Integer units per millimetre for the clipping library (0.1 µm).
constexpr double kUnits = 1e4;
// Coordinates beyond this many mm do not fit its integer range.
constexpr double kMaxMm = 1e9;
struct Box {
    double x0, y0, x1, y1;
};

int find_root(std::vector<int>& up, int i) {
    while (up[static_cast<std::size_t>(i)] != i) {
        up[static_cast<std::size_t>(i)] =
            up[static_cast<std::size_t>(up[static_cast<std::size_t>(i)])];
        i = up[static_cast<std::size_t>(i)];
    }
    return i;
}

// The outlines of the tree in depth-first order, with their nesting.
void collect(const ClipperLib::PolyNode& node, int parent, int depth, KerfResult& out) {
    for (const ClipperLib::PolyNode* child : node.Childs) {
        int self = parent;
        if (child->Contour.size() >= 3) {
            MmContour c;
            c.reserve(child->Contour.size());
            for (const ClipperLib::IntPoint& p : child->Contour)
                c.push_back({static_cast<double>(p.X) / kUnits, static_cast<double>(p.Y) / kUnits});
            self = static_cast<int>(out.paths.size());
            out.paths.push_back(std::move(c));
            out.hierarchy.parent.push_back(parent);
            out.hierarchy.depth.push_back(depth);
        }
        collect(*child, self, self == parent ? depth : depth + 1, out);
    }
}

// The direct offset: each outline's edges moved out and each hole's moved in,
// with arcs where the edges part and their intersection where they meet. It
// holds when the moved rings cross nothing (themselves, each other, the
// contours) and each lies next to its own contour with no other ring between;
// otherwise the part goes to the clipping library, which also closes up holes
// and merges outlines.

struct Ring {
    std::vector<MmPoint> p;  // closed, first point not repeated
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

void bound(Ring& r) {
    r.x0 = r.x1 = r.p[0].x;
    r.y0 = r.y1 = r.p[0].y;
    for (const MmPoint& q : r.p) {
        r.x0 = std::min(r.x0, q.x);
        r.x1 = std::max(r.x1, q.x);
        r.y0 = std::min(r.y0, q.y);
        r.y1 = std::max(r.y1, q.y);
    }
}

double twice_area(const std::vector<MmPoint>& p) {
    double a = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
    return a;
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
    const double a = twice_area(r.p);
    if (a == 0.0) return false;
    if ((a > 0.0) == hole) std::reverse(r.p.begin(), r.p.end());
    bound(r);
    return true;
}

struct Step {
    double d;         // how far the outlines move, mm
    double max_turn;  // the turn of one arc step, rad (arcs take a whole number)
    double cos_max;   // the cosine of the largest turn drawn as a single step
};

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

struct Segment {
    double x0, x1, y0, y1;
    MmPoint a, b;
    int ring;  // index into the rings checked together
    int k;     // edge index within it
};

// Edge k of ring r, from a to b, with its box.
Segment segment(const MmPoint& a, const MmPoint& b, int r, int k) {
    return {
        std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), a, b, r, k};
}

double orient(const MmPoint& a, const MmPoint& b, const MmPoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether two segments come within a hair of each other (touching counts).
bool meet(const Segment& s, const Segment& t) {
    constexpr double kHair = 1e-12;
    const double o1 = orient(s.a, s.b, t.a), o2 = orient(s.a, s.b, t.b);
    if ((o1 > kHair && o2 > kHair) || (o1 < -kHair && o2 < -kHair)) return false;
    const double o3 = orient(t.a, t.b, s.a), o4 = orient(t.a, t.b, s.b);
    if ((o3 > kHair && o4 > kHair) || (o3 < -kHair && o4 < -kHair)) return false;
    return true;
}

// The pairs of edges whose boxes overlap, through a grid over them: each pair
// is looked at in the cell of the lower left corner of the overlap. 0 when
// the edges would take too many cells (long diagonal ones), the check not
// done; 2 when `fails` ended it, 1 otherwise.
template <class Fails>
int grid_check(const std::vector<Segment>& segs, const Fails& fails) {
    const std::size_t n = segs.size();
    double x0 = segs[0].x0, x1 = segs[0].x1, y0 = segs[0].y0, y1 = segs[0].y1;
    for (const Segment& s : segs) {
        x0 = std::min(x0, s.x0);
        x1 = std::max(x1, s.x1);
        y0 = std::min(y0, s.y0);
        y1 = std::max(y1, s.y1);
    }
    const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n) / 2.0)));
    const double sx = x1 > x0 ? side / (x1 - x0) : 0.0, sy = y1 > y0 ? side / (y1 - y0) : 0.0;
    const auto col = [&](double x) {
        return std::clamp(static_cast<int>((x - x0) * sx), 0, side - 1);
    };
    const auto row = [&](double y) {
        return std::clamp(static_cast<int>((y - y0) * sy), 0, side - 1);
    };
    thread_local std::vector<int> start, fill, items;
    const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    start.assign(cells + 1, 0);
    std::size_t total = 0;
    for (const Segment& s : segs) {
        const int c0 = col(s.x0), c1 = col(s.x1), r0 = row(s.y0), r1 = row(s.y1);
        total += static_cast<std::size_t>(c1 - c0 + 1) * static_cast<std::size_t>(r1 - r0 + 1);
        if (total > 16 * n) return 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++start[static_cast<std::size_t>(r * side + c) + 1];
    }
    for (std::size_t c = 1; c <= cells; ++c) start[c] += start[c - 1];
    fill.assign(start.begin(), start.end() - 1);
    items.resize(total);
    for (std::size_t i = 0; i < n; ++i) {
        const Segment& s = segs[i];
        for (int r = row(s.y0); r <= row(s.y1); ++r)
            for (int c = col(s.x0); c <= col(s.x1); ++c)
                items[static_cast<std::size_t>(fill[static_cast<std::size_t>(r * side + c)]++)] =
                    static_cast<int>(i);
    }
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const auto b = static_cast<std::size_t>(start[cell]),
                   e = static_cast<std::size_t>(start[cell + 1]);
        for (std::size_t i = b; i < e; ++i) {
            const Segment& s = segs[static_cast<std::size_t>(items[i])];
            for (std::size_t j = i + 1; j < e; ++j) {
                const Segment& t = segs[static_cast<std::size_t>(items[j])];
                if (t.x0 > s.x1 || t.x1 < s.x0 || t.y0 > s.y1 || s.y0 > t.y1) continue;
                const std::size_t home = static_cast<std::size_t>(row(std::max(s.y0, t.y0)) * side +
                                                                  col(std::max(s.x0, t.x0)));
                if (home != cell) continue;
                if (fails(s, t)) return 2;
            }
        }
    }
    return 1;
}

// Whether no two of the rings' edges meet, but for the neighbours in a ring.
// With `crossings`, every pair of rings that meet is listed there instead.
// `known_apart`: the rings at even places are known not to meet one another
// (contours already checked, each followed by its moved ring), so pairs of
// them are passed over.
bool none_cross(const std::vector<const Ring*>& rings,
                std::vector<std::pair<int, int>>* crossings = nullptr, bool known_apart = false) {
    // The edges in x-monotone chains: runs of a ring's edges that all go
    // right or all go left (straight up or down goes with either), each kept
    // from left to right so that the ends' x only grow along it. Two edges can
    // meet only where their x ranges overlap: in one chain that is neighbours
    // and edges that share an x (upright edges between them); for two chains
    // a merge of their edges over the x range they share finds every such pair.
    struct Chain {
        double x0, x1, y0, y1;
        int first, last;  // its edges, segs[first, last)
    };
    thread_local std::vector<Segment> segs;
    thread_local std::vector<Chain> chains;
    thread_local std::vector<int> by_x;
    segs.clear();
    chains.clear();
    const auto close_chain = [&](int first, int dir) {
        const int last = static_cast<int>(segs.size());
        if (first == last) return;
        if (dir < 0) std::reverse(segs.begin() + first, segs.begin() + last);
        Chain c{segs[static_cast<std::size_t>(first)].x0,
                segs[static_cast<std::size_t>(last - 1)].x1,
                std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(),
                first,
                last};
        for (int i = first; i < last; ++i) {
            c.y0 = std::min(c.y0, segs[static_cast<std::size_t>(i)].y0);
            c.y1 = std::max(c.y1, segs[static_cast<std::size_t>(i)].y1);
        }
        chains.push_back(c);
    };
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::vector<MmPoint>& p = rings[r]->p;
        int first = static_cast<int>(segs.size()), dir = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const MmPoint& a = p[k];
            const MmPoint& b = p[k + 1 == p.size() ? 0 : k + 1];
            const int d = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0);
            if (d != 0 && dir != 0 && d != dir) {
                close_chain(first, dir);
                first = static_cast<int>(segs.size());
                dir = 0;
            }
            if (d != 0) dir = d;
            segs.push_back(segment(a, b, static_cast<int>(r), static_cast<int>(k)));
        }
        close_chain(first, dir);
    }
    const std::size_t n = segs.size();
    if (n == 0) return true;
    // Whether a pair meets, and so ends the check.
    const auto fails = [&](const Segment& s, const Segment& t) {
        if (s.ring == t.ring) {
            const int m = static_cast<int>(rings[static_cast<std::size_t>(s.ring)]->p.size());
            const int gap = std::abs(s.k - t.k);
            if (gap == 1 || gap == m - 1) return false;
        }
        if (!meet(s, t)) return false;
        if (!crossings) return true;
        crossings->emplace_back(s.ring, t.ring);
        return false;
    };
    if (n > 512) {
        const int done = grid_check(segs, fails);
        if (done == 2) return false;
        if (done == 1) return !crossings || crossings->empty();
    }
    const auto overlap = [](const Segment& s, const Segment& t) {
        return !(t.x0 > s.x1 || t.x1 < s.x0 || t.y0 > s.y1 || s.y0 > t.y1);
    };
    const auto checked = [&](const Chain& c) {
        return known_apart && segs[static_cast<std::size_t>(c.first)].ring % 2 == 0;
    };
    // In a chain, the edges next to each other are neighbours in their ring.
    for (const Chain& c : chains) {
        if (checked(c)) continue;
        for (int i = c.first; i < c.last; ++i) {
            const Segment& s = segs[static_cast<std::size_t>(i)];
            for (int j = i + 2; j < c.last && segs[static_cast<std::size_t>(j)].x0 <= s.x1; ++j) {
                const Segment& t = segs[static_cast<std::size_t>(j)];
                if (overlap(s, t) && fails(s, t)) return false;
            }
        }
    }
    by_x.resize(chains.size());
    for (std::size_t c = 0; c < chains.size(); ++c) by_x[c] = static_cast<int>(c);
    std::sort(by_x.begin(), by_x.end(), [](int a, int b) {
        return chains[static_cast<std::size_t>(a)].x0 < chains[static_cast<std::size_t>(b)].x0;
    });
    for (std::size_t ci = 0; ci < by_x.size(); ++ci) {
        const Chain& a = chains[static_cast<std::size_t>(by_x[ci])];
        for (std::size_t di = ci + 1; di < by_x.size(); ++di) {
            const Chain& b = chains[static_cast<std::size_t>(by_x[di])];
            if (b.x0 > a.x1) break;
            if (b.y0 > a.y1 || a.y0 > b.y1 || (checked(a) && checked(b))) continue;
            // a's edges over b's x range, each against b's edges over its own.
            int j0 = b.first;
            for (int i = a.first; i < a.last; ++i) {
                const Segment& s = segs[static_cast<std::size_t>(i)];
                if (s.x1 < b.x0) continue;
                if (s.x0 > b.x1) break;
                while (j0 < b.last && segs[static_cast<std::size_t>(j0)].x1 < s.x0) ++j0;
                for (int j = j0; j < b.last && segs[static_cast<std::size_t>(j)].x0 <= s.x1; ++j) {
                    const Segment& t = segs[static_cast<std::size_t>(j)];
                    if (overlap(s, t) && fails(s, t)) return false;
                }
            }
        }
    }
    return !crossings || crossings->empty();
}

bool box_within(const Ring& r, const Ring& outer) {
    return r.x0 >= outer.x0 && r.x1 <= outer.x1 && r.y0 >= outer.y0 && r.y1 <= outer.y1;
}

// The compensated outlines of a unit with their nesting within it (parent -1
// and depth 0 for its outermost ones), and the outline of the unit's result
// that holds each of its parts, -1 where a part merged into what surrounds it.
struct UnitResult {
    KerfResult kerf;
    std::vector<int> holder;  // for each part of the unit, in unit order
};

// A unit is a set of contours whose kerf depends on them alone: either the
// outer outlines of a cluster (they grow and may merge), or a hole with the
// parts directly in it (the hole shrinks, the parts grow, and they may meet).
// In both, the empty space the contours bound shrinks by half the kerf.
struct Unit {
    std::vector<int> members;  // contour indices; for a hole unit the hole first
    bool hole = false;
};

double point_segment(const MmPoint& p, const MmPoint& a, const MmPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Whether the rings keep more than `gap` apart.
bool apart(const Ring& r1, const Ring& r2, double gap) {
    // The longer ring's edges near the other's box, each against the other's.
    const Ring& a = r1.p.size() >= r2.p.size() ? r1 : r2;
    const Ring& b = r1.p.size() >= r2.p.size() ? r2 : r1;
    if (a.x0 > b.x1 + gap || b.x0 > a.x1 + gap || a.y0 > b.y1 + gap || b.y0 > a.y1 + gap)
        return true;
    const auto seg = [](const Ring& r, std::size_t k) {
        return segment(r.p[k], r.p[k + 1 == r.p.size() ? 0 : k + 1], 0, 0);
    };
    for (std::size_t i = 0; i < a.p.size(); ++i) {
        const Segment s = seg(a, i);
        if (s.x0 > b.x1 + gap || b.x0 > s.x1 + gap || s.y0 > b.y1 + gap || b.y0 > s.y1 + gap)
            continue;
        for (std::size_t k = 0; k < b.p.size(); ++k) {
            const Segment t = seg(b, k);
            if (s.x0 > t.x1 + gap || t.x0 > s.x1 + gap || s.y0 > t.y1 + gap || t.y0 > s.y1 + gap)
                continue;
            if (meet(s, t) || point_segment(s.a, t.a, t.b) <= gap ||
                point_segment(s.b, t.a, t.b) <= gap || point_segment(t.a, s.a, s.b) <= gap ||
                point_segment(t.b, s.a, s.b) <= gap)
                return false;
        }
    }
    return true;
}

KerfResult clipper_offset(const ClipperLib::Paths& paths, double d, bool inverse);
ClipperLib::Path to_clipper(const MmContour& c);

// Appends the library's kerf of `paths` to `k`: its outermost outlines get
// `parent` and depths from `depth`.
void append_clipper(const ClipperLib::Paths& paths, double d, bool inverse, int parent, int depth,
                    KerfResult& k) {
    KerfResult part = clipper_offset(paths, d, inverse);
    const int first = static_cast<int>(k.paths.size());
    for (std::size_t o = 0; o < part.paths.size(); ++o) {
        const int p = part.hierarchy.parent[o];
        k.paths.push_back(std::move(part.paths[o]));
        k.hierarchy.parent.push_back(p >= 0 ? first + p : parent);
        k.hierarchy.depth.push_back(depth + part.hierarchy.depth[o]);
    }
}

// The innermost outline of k.paths[from..] at a depth of the parity `odd`
// around q, -1 for none.
int holder_of(const KerfResult& k, std::size_t from, bool odd, const MmPoint& q) {
    int best = -1;
    Ring ring;
    for (std::size_t o = from; o < k.paths.size(); ++o) {
        if ((k.hierarchy.depth[o] % 2 == 1) != odd) continue;
        if (best >= 0 && k.hierarchy.depth[o] <= k.hierarchy.depth[static_cast<std::size_t>(best)])
            continue;
        ring.p = k.paths[o];
        bound(ring);
        if (inside(q, ring)) best = static_cast<int>(o);
    }
    return best;
}

// The unit's kerf, by moving the edges of its contours where that gives the
// clipping library's result, by the library for the contours where it does not
// (a notch narrower than the kerf, contours that meet) together with all that
// lies within the kerf of them. False when the library must take it all. The
// contours are known not to cross.
bool unit_direct(const Unit& u, const std::vector<const Ring*>& in, const Step& s,
                 UnitResult& res) {
    const std::size_t m = in.size();
    thread_local std::vector<Ring> moved_store;
    if (moved_store.size() < m) moved_store.resize(m);
    thread_local std::vector<const Ring*> all;
    thread_local std::vector<std::size_t> member_of;  // of each pair of rings in `all`
    thread_local std::vector<char> lib;               // left to the library
    thread_local std::vector<std::pair<int, int>> crossings;
    thread_local std::vector<std::size_t> todo;
    all.clear();
    member_of.clear();
    lib.assign(m, 0);
    for (std::size_t j = 0; j < m; ++j) {
        const bool hole = u.hole && j == 0;
        const Ring& c = *in[j];
        Ring& moved = moved_store[j];
        bool ok = offset_ring(c, s, moved);
        if (ok) {
            // The moved ring keeps the contour's direction and lies on its side.
            const double area = twice_area(moved.p);
            ok = (hole ? area < 0.0 : area > 0.0) &&
                 (hole ? inside(moved.p[0], c) : inside(c.p[0], moved));
        }
        if (!ok) {
            lib[j] = 1;
            continue;
        }
        all.push_back(&c);
        all.push_back(&moved);
        member_of.push_back(j);
    }
    crossings.clear();
    none_cross(all, &crossings, true);
    for (const auto& [a, b] : crossings) {
        lib[member_of[static_cast<std::size_t>(a / 2)]] = 1;
        lib[member_of[static_cast<std::size_t>(b / 2)]] = 1;
    }
    // No ring lies between a contour and its moved ring.
    for (std::size_t t = 0; t < member_of.size(); ++t) {
        const std::size_t j = member_of[t];
        const bool hole = u.hole && j == 0;
        const Ring& outer = hole ? *in[j] : moved_store[j];
        const Ring& inner = hole ? moved_store[j] : *in[j];
        for (std::size_t x = 0; x < all.size(); ++x) {
            if (x / 2 == t) continue;
            const Ring& r = *all[x];
            if (box_within(r, outer) && inside(r.p[0], outer) && !inside(r.p[0], inner)) {
                lib[j] = 1;
                lib[member_of[x / 2]] = 1;
            }
        }
    }
    // What lies within the kerf of a contour left to the library goes with it.
    todo.clear();
    for (std::size_t j = 0; j < m; ++j)
        if (lib[j]) todo.push_back(j);
    if (todo.size() == m) return false;
    const double gap = 2.0 * s.d + 1e-3;
    while (!todo.empty()) {
        const std::size_t y = todo.back();
        todo.pop_back();
        for (std::size_t x = 0; x < m; ++x)
            if (!lib[x] && !apart(*in[x], *in[y], gap)) {
                lib[x] = 1;
                todo.push_back(x);
            }
    }
    if (std::all_of(lib.begin(), lib.begin() + static_cast<std::ptrdiff_t>(m),
                    [](char c) { return c != 0; }))
        return false;

    KerfResult& k = res.kerf;
    k.paths.clear();
    k.hierarchy.parent.clear();
    k.hierarchy.depth.clear();
    res.holder.assign(m, -1);
    ClipperLib::Paths paths;
    for (std::size_t j = 0; j < m; ++j)
        if (lib[j]) paths.push_back(to_clipper(in[j]->p));
    if (u.hole && lib[0]) {
        // The hole by the library, with the parts in it near it; the others,
        // moved, lie in the outline of what is left of the hole around them.
        append_clipper(paths, s.d, true, -1, 0, k);
        const std::size_t from_lib = k.paths.size();
        for (std::size_t j = 1; j < m; ++j)
            if (lib[j]) res.holder[j] = holder_of(k, 0, true, in[j]->p[0]);
        for (std::size_t j = 1; j < m; ++j) {
            if (lib[j]) continue;
            const int parent = holder_of(k, 0, false, in[j]->p[0]);
            if (parent < 0 || static_cast<std::size_t>(parent) >= from_lib) return false;
            res.holder[j] = static_cast<int>(k.paths.size());
            k.paths.push_back(std::move(moved_store[j].p));
            k.hierarchy.parent.push_back(parent);
            k.hierarchy.depth.push_back(k.hierarchy.depth[static_cast<std::size_t>(parent)] + 1);
        }
        return true;
    }
    // The moved contours (a hole's first, the parts in it inside it), then the
    // library's outlines for the rest.
    const int top_parent = u.hole ? 0 : -1;
    const int top_depth = u.hole ? 1 : 0;
    for (std::size_t j = 0; j < m; ++j) {
        if (lib[j]) continue;
        res.holder[j] = static_cast<int>(k.paths.size());
        k.paths.push_back(std::move(moved_store[j].p));
        const bool hole = u.hole && j == 0;
        k.hierarchy.parent.push_back(hole ? -1 : top_parent);
        k.hierarchy.depth.push_back(hole ? 0 : top_depth);
    }
    const std::size_t from_lib = k.paths.size();
    append_clipper(paths, s.d, false, top_parent, top_depth, k);
    for (std::size_t j = 0; j < m; ++j)
        if (lib[j]) res.holder[j] = holder_of(k, from_lib, top_depth == 1, in[j]->p[0]);
    return true;
}

// The empty space of the paths (even-odd) shrunk by d, from the clipping
// library. `inverse`: the paths bound the empty space (a hole and the parts
// in it) rather than the material.
KerfResult clipper_offset(const ClipperLib::Paths& paths, double d, bool inverse) {
    ClipperLib::Paths area;
    {
        ClipperLib::Clipper clip;
        clip.AddPaths(paths, ClipperLib::ptSubject, true);
        clip.Execute(ClipperLib::ctUnion, area, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    ClipperLib::PolyTree grown;
    ClipperLib::ClipperOffset offset(2.0, kKerfArcTolerance * kUnits);
    offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    offset.Execute(grown, (inverse ? -d : d) * kUnits);
    KerfResult out;
    collect(grown, -1, 0, out);
    if (inverse)  // the library's outer outlines are the drawing's holes
        for (MmContour& c : out.paths) std::reverse(c.begin(), c.end());
    return out;
}

ClipperLib::Path to_clipper(const MmContour& c) {
    ClipperLib::Path path;
    path.reserve(c.size());
    for (const MmPoint& p : c)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kUnits)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * kUnits)));
    return path;
}

void unit_clipper(const Unit& u, const MmContours& contours, const std::vector<const Ring*>& in,
                  double d, UnitResult& res) {
    ClipperLib::Paths paths;
    paths.reserve(u.members.size());
    for (const int i : u.members)
        paths.push_back(to_clipper(contours[static_cast<std::size_t>(i)]));
    res.kerf = clipper_offset(paths, d, u.hole);
    // Each part is held by the innermost outline of the result around it that
    // bounds material (even depths for outer outlines, odd ones in a hole).
    const KerfResult& k = res.kerf;
    thread_local std::vector<Ring> out;
    if (out.size() < k.paths.size()) out.resize(k.paths.size());
    for (std::size_t o = 0; o < k.paths.size(); ++o) {
        out[o].p = k.paths[o];
        if (!out[o].p.empty()) bound(out[o]);
    }
    res.holder.assign(in.size(), -1);
    for (std::size_t j = u.hole ? 1 : 0; j < in.size(); ++j) {
        int best = -1;
        for (std::size_t o = 0; o < k.paths.size(); ++o) {
            if (k.hierarchy.depth[o] % 2 != (u.hole ? 1 : 0)) continue;
            if (!box_within(*in[j], out[o]) || !inside(in[j]->p[0], out[o])) continue;
            if (best < 0 ||
                k.hierarchy.depth[o] > k.hierarchy.depth[static_cast<std::size_t>(best)])
                best = static_cast<int>(o);
        }
        res.holder[j] = best;
    }
}

// What a thread reuses from one cluster to the next.
struct Scratch {
    std::vector<Ring> rings;
    std::vector<const Ring*> all, in;
    std::vector<Unit> units;
    std::vector<int> unit_of, holder, first_child, next_sibling, last_child, stack, index;
    KerfResult joined;
    UnitResult res;
};

// The kerf of a cluster of contours, parts and holes compensated unit by
// unit. False when the contours cross or do not nest as the hierarchy says.
bool cluster_by_units(const MmContours& contours, const Hierarchy& h,
                      const std::vector<int>& members, const Step& s, KerfResult& out) {
    thread_local Scratch w;
    const std::size_t m = members.size();
    // The nesting and band checks compare every pair of contours.
    if (m > kMaxDirect) return false;
    if (w.rings.size() < m) w.rings.resize(m);
    w.all.resize(m);
    const auto local = [&](int i) {
        const auto it = std::lower_bound(members.begin(), members.end(), i);
        return it != members.end() && *it == i ? static_cast<int>(it - members.begin()) : -1;
    };
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        if (!prepare_ring(contours[i], h.depth[i] % 2 == 1, w.rings[j])) return false;
        if (h.parent[i] >= 0 && local(h.parent[i]) < 0) return false;
        w.all[j] = &w.rings[j];
    }
    if (!none_cross(w.all)) return false;
    // The contours nest as their hierarchy says.
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        const Ring& c = w.rings[j];
        int holders = 0;
        bool parent_holds = h.parent[i] < 0;
        for (std::size_t x = 0; x < m; ++x) {
            if (x == j || !box_within(c, w.rings[x]) || !inside(c.p[0], w.rings[x])) continue;
            ++holders;
            if (members[x] == h.parent[i]) parent_holds = true;
        }
        if (holders != h.depth[i] || !parent_holds) return false;
    }
    // The units: the outer outlines, then each hole with the parts in it, by depth.
    std::size_t units = 1;
    const auto add_unit = [&](bool hole) {
        if (w.units.size() <= units) w.units.resize(units + 1);
        w.units[units].members.clear();
        w.units[units].hole = hole;
        return units++;
    };
    if (w.units.empty()) w.units.resize(1);
    w.units[0].members.clear();
    w.units[0].hole = false;
    w.unit_of.assign(m, -1);
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        if (h.depth[i] == 0) {
            w.units[0].members.push_back(members[j]);
        } else if (h.depth[i] % 2 == 1) {
            const std::size_t u = add_unit(true);
            w.unit_of[j] = static_cast<int>(u);
            w.units[u].members.push_back(members[j]);
        }
    }
    for (std::size_t j = 0; j < m; ++j) {
        const auto i = static_cast<std::size_t>(members[j]);
        if (h.depth[i] > 0 && h.depth[i] % 2 == 0)
            w.units[static_cast<std::size_t>(
                        w.unit_of[static_cast<std::size_t>(local(h.parent[i]))])]
                .members.push_back(members[j]);
    }
    const auto depth_of = [&](const Unit& u) {
        return h.depth[static_cast<std::size_t>(u.members[0])];
    };
    if (!std::is_sorted(w.units.begin() + 1, w.units.begin() + static_cast<std::ptrdiff_t>(units),
                        [&](const Unit& a, const Unit& b) { return depth_of(a) < depth_of(b); }))
        std::stable_sort(w.units.begin() + 1, w.units.begin() + static_cast<std::ptrdiff_t>(units),
                         [&](const Unit& a, const Unit& b) { return depth_of(a) < depth_of(b); });
    // The units' results joined up: a hole unit's outermost outlines lie in
    // the outline that holds the hole's container.
    KerfResult& joined = w.joined;
    joined.paths.clear();
    joined.hierarchy.parent.clear();
    joined.hierarchy.depth.clear();
    w.holder.assign(m, -1);  // by local index, into `joined`
    for (std::size_t k = 0; k < units; ++k) {
        const Unit& u = w.units[k];
        w.in.clear();
        for (const int i : u.members) w.in.push_back(&w.rings[static_cast<std::size_t>(local(i))]);
        int base = -1;
        if (u.hole) {
            base = w.holder[static_cast<std::size_t>(
                local(h.parent[static_cast<std::size_t>(u.members[0])]))];
            if (base < 0) return false;
        }
        UnitResult& res = w.res;
        if (!unit_direct(u, w.in, s, res)) unit_clipper(u, contours, w.in, s.d, res);
        const int first = static_cast<int>(joined.paths.size());
        const int base_depth =
            base < 0 ? 0 : joined.hierarchy.depth[static_cast<std::size_t>(base)] + 1;
        for (std::size_t o = 0; o < res.kerf.paths.size(); ++o) {
            const int p = res.kerf.hierarchy.parent[o];
            joined.paths.push_back(std::move(res.kerf.paths[o]));
            joined.hierarchy.parent.push_back(p >= 0 ? first + p : base);
            joined.hierarchy.depth.push_back(base_depth + res.kerf.hierarchy.depth[o]);
        }
        for (std::size_t j = u.hole ? 1 : 0; j < u.members.size(); ++j)
            w.holder[static_cast<std::size_t>(local(u.members[j]))] =
                res.holder[j] >= 0 ? first + res.holder[j] : base;
    }
    // Each outline followed by those it holds, as the clipping library gives
    // them (parents already come before their children).
    const std::size_t count = joined.paths.size();
    w.first_child.assign(count, -1);
    w.next_sibling.assign(count, -1);
    w.last_child.assign(count, -1);
    int first_root = -1, last_root = -1;
    for (std::size_t o = 0; o < count; ++o) {
        const int p = joined.hierarchy.parent[o];
        int& last = p >= 0 ? w.last_child[static_cast<std::size_t>(p)] : last_root;
        if (last >= 0)
            w.next_sibling[static_cast<std::size_t>(last)] = static_cast<int>(o);
        else
            (p >= 0 ? w.first_child[static_cast<std::size_t>(p)] : first_root) =
                static_cast<int>(o);
        last = static_cast<int>(o);
    }
    w.index.assign(count, -1);
    w.stack.clear();
    out.paths.reserve(count);
    out.hierarchy.parent.reserve(count);
    out.hierarchy.depth.reserve(count);
    for (int o = first_root; o >= 0;) {
        const auto uo = static_cast<std::size_t>(o);
        const int p = joined.hierarchy.parent[uo];
        w.index[uo] = static_cast<int>(out.paths.size());
        out.paths.push_back(std::move(joined.paths[uo]));
        out.hierarchy.parent.push_back(p >= 0 ? w.index[static_cast<std::size_t>(p)] : -1);
        out.hierarchy.depth.push_back(joined.hierarchy.depth[uo]);
        if (w.first_child[uo] >= 0) {
            w.stack.push_back(w.next_sibling[uo]);
            o = w.first_child[uo];
        } else {
            o = w.next_sibling[uo];
        }
        while (o < 0 && !w.stack.empty()) {
            o = w.stack.back();
            w.stack.pop_back();
        }
    }
    return true;
}

}  // namespace

MmContours kerf_offset(const MmContours& contours, double kerf_mm) {
    if (!(kerf_mm > 0.0)) {
        MmContours out;
        for (const MmContour& c : contours)
            if (c.size() >= 3) out.push_back(c);
        return out;
    }
    std::vector<PlanPath> paths;
    paths.reserve(contours.size());
    for (const MmContour& c : contours) paths.push_back({c, true});
    return kerf_offset(contours, kerf_mm, contour_hierarchy(paths)).paths;
}

KerfResult kerf_offset(const MmContours& contours, double kerf_mm, const Hierarchy& h) {
    const std::size_t n = contours.size();
    KerfResult out;
    if (!(kerf_mm > 0.0)) {
        // The contours kept, their nesting renumbered.
        std::vector<int> index(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            if (contours[i].size() < 3) continue;
            index[i] = static_cast<int>(out.paths.size());
            out.paths.push_back(contours[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (index[i] < 0) continue;
            const int p = h.parent[i];
            out.hierarchy.parent.push_back(p >= 0 ? index[static_cast<std::size_t>(p)] : -1);
            out.hierarchy.depth.push_back(h.depth[i]);
        }
        return out;
    }
    std::vector<char> kept(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (contours[i].size() < 3) continue;
        for (const MmPoint& p : contours[i])
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxMm ||
                std::abs(p.y) > kMaxMm)
                throw Error("Współrzędne zbyt duże do kompensacji szczeliny cięcia");
        kept[i] = 1;
    }
    // Contours that cannot meet after growing are compensated apart: each part
    // with what lies inside it, parts whose grown boxes overlap together.
    std::vector<int> up(n);
    std::vector<Box> box(n);
    for (std::size_t i = 0; i < n; ++i) {
        up[i] = static_cast<int>(i);
        if (!kept[i]) continue;
        Box b{contours[i][0].x, contours[i][0].y, contours[i][0].x, contours[i][0].y};
        for (const MmPoint& p : contours[i]) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        box[i] = b;
    }
    for (std::size_t i = 0; i < n; ++i) {
        int top = static_cast<int>(i);
        while (h.parent[static_cast<std::size_t>(top)] >= 0)
            top = h.parent[static_cast<std::size_t>(top)];
        up[i] = top;
    }
    // A part's box holds what lies inside it, even a contour that strays out.
    for (std::size_t i = 0; i < n; ++i) {
        const auto top = static_cast<std::size_t>(up[i]);
        if (!kept[i] || top == i || !kept[top]) continue;
        box[top] = {std::min(box[top].x0, box[i].x0), std::min(box[top].y0, box[i].y0),
                    std::max(box[top].x1, box[i].x1), std::max(box[top].y1, box[i].y1)};
    }
    std::vector<int> roots;
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i] && h.parent[i] < 0) roots.push_back(static_cast<int>(i));
    std::sort(roots.begin(), roots.end(), [&](int a, int b) {
        const double xa = box[static_cast<std::size_t>(a)].x0;
        const double xb = box[static_cast<std::size_t>(b)].x0;
        return xa < xb || (xa == xb && a < b);
    });
    const double reach = kerf_mm + 1e-6;  // both grow by half the kerf
    for (std::size_t a = 0; a < roots.size(); ++a) {
        const Box& ba = box[static_cast<std::size_t>(roots[a])];
        for (std::size_t b = a + 1; b < roots.size(); ++b) {
            const Box& bb = box[static_cast<std::size_t>(roots[b])];
            if (bb.x0 > ba.x1 + reach) break;
            if (bb.y0 > ba.y1 + reach || ba.y0 > bb.y1 + reach) continue;
            const int ra = find_root(up, roots[a]), rb = find_root(up, roots[b]);
            if (ra != rb) up[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
        }
    }
    std::vector<std::vector<int>> groups(n);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i])
            groups[static_cast<std::size_t>(find_root(up, up[i]))].push_back(static_cast<int>(i));
    // Each group in a run of the clipping library of its own (its runs grow
    // faster than their size), the groups in the order of their first contours.
    std::vector<std::vector<int>> batches;
    for (std::vector<int>& g : groups)
        if (!g.empty()) batches.push_back(std::move(g));
    std::vector<KerfResult> parts(batches.size());
    const Step step = step_for(kerf_mm / 2.0);
    parallel_for(batches.size(), 4, [&](std::size_t b0, std::size_t b1) {
        for (std::size_t b = b0; b < b1; ++b) {
            if (cluster_by_units(contours, h, batches[b], step, parts[b])) continue;
            // Contours that cross: the clipping library reads them as a whole.
            parts[b] = KerfResult{};
            ClipperLib::Paths batch;
            batch.reserve(batches[b].size());
            for (const int i : batches[b])
                batch.push_back(to_clipper(contours[static_cast<std::size_t>(i)]));
            parts[b] = clipper_offset(batch, step.d, false);
        }
    });
    for (KerfResult& part : parts) {
        const int base = static_cast<int>(out.paths.size());
        for (std::size_t k = 0; k < part.paths.size(); ++k) {
            out.paths.push_back(std::move(part.paths[k]));
            const int p = part.hierarchy.parent[k];
            out.hierarchy.parent.push_back(p >= 0 ? p + base : -1);
            out.hierarchy.depth.push_back(part.hierarchy.depth[k]);
        }
    }
    return out;
}

}  // namespace qv
