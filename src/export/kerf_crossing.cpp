#include <algorithm>
#include <cmath>
#include <limits>

#include "export/kerf_rings.h"

namespace qv::kerf {

namespace {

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
    geom::Box2 box;
    for (const Segment& s : segs) {
        box.add(s.x0, s.y0);
        box.add(s.x1, s.y1);
    }
    const double x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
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

}  // namespace

namespace {

// The edges in x-monotone chains: runs of a ring's edges that all go right or
// all go left (straight up or down goes with either), each kept from left to
// right so that the ends' x only grow along it. Two edges can meet only where
// their x ranges overlap: in one chain that is neighbours and edges that share
// an x (upright edges between them); for two chains a merge of their edges
// over the x range they share finds every such pair.
struct Chain {
    double x0, x1, y0, y1;
    int first, last;  // its edges, segs[first, last)
};

void build_chains(const std::vector<const Ring*>& rings, std::vector<Segment>& segs,
                  std::vector<Chain>& chains) {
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
}

bool overlap(const Segment& s, const Segment& t) {
    return !(t.x0 > s.x1 || t.x1 < s.x0 || t.y0 > s.y1 || s.y0 > t.y1);
}

// Whether `fails` ends the check for a pair of edges of one chain (the edges
// next to each other in a chain are neighbours in their ring).
template <class Fails>
bool fails_within(const std::vector<Segment>& segs, const Chain& c, const Fails& fails) {
    for (int i = c.first; i < c.last; ++i) {
        const Segment& s = segs[static_cast<std::size_t>(i)];
        for (int j = i + 2; j < c.last && segs[static_cast<std::size_t>(j)].x0 <= s.x1; ++j) {
            const Segment& t = segs[static_cast<std::size_t>(j)];
            if (overlap(s, t) && fails(s, t)) return true;
        }
    }
    return false;
}

// The same for a pair of chains: a's edges over b's x range, each against
// b's edges over its own.
template <class Fails>
bool fails_between(const std::vector<Segment>& segs, const Chain& a, const Chain& b,
                   const Fails& fails) {
    int j0 = b.first;
    for (int i = a.first; i < a.last; ++i) {
        const Segment& s = segs[static_cast<std::size_t>(i)];
        if (s.x1 < b.x0) continue;
        if (s.x0 > b.x1) break;
        while (j0 < b.last && segs[static_cast<std::size_t>(j0)].x1 < s.x0) ++j0;
        for (int j = j0; j < b.last && segs[static_cast<std::size_t>(j)].x0 <= s.x1; ++j) {
            const Segment& t = segs[static_cast<std::size_t>(j)];
            if (overlap(s, t) && fails(s, t)) return true;
        }
    }
    return false;
}

}  // namespace

bool none_cross(const std::vector<const Ring*>& rings, std::vector<std::pair<int, int>>* crossings,
                bool known_apart) {
    thread_local std::vector<Segment> segs;
    thread_local std::vector<Chain> chains;
    thread_local std::vector<int> by_x;
    build_chains(rings, segs, chains);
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
    const auto checked = [&](const Chain& c) {
        return known_apart && segs[static_cast<std::size_t>(c.first)].ring % 2 == 0;
    };
    for (const Chain& c : chains)
        if (!checked(c) && fails_within(segs, c, fails)) return false;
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
            if (fails_between(segs, a, b, fails)) return false;
        }
    }
    return !crossings || crossings->empty();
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
            if (meet(s, t) || geom::point_segment_distance(s.a, t.a, t.b) <= gap ||
                geom::point_segment_distance(s.b, t.a, t.b) <= gap ||
                geom::point_segment_distance(t.a, s.a, s.b) <= gap ||
                geom::point_segment_distance(t.b, s.a, s.b) <= gap)
                return false;
        }
    }
    return true;
}

}  // namespace qv::kerf
