// The centre-line tracer's graph steps: spurs pruned, junctions contracted,
// edge ends linked across junctions and gaps, and the links followed into
// strokes.
#include <algorithm>
#include <numeric>

#include "engine/tracers/centerline_graph.h"
#include "platform/geom/union_find.h"

namespace qv::centerline {

namespace {

using geom::UnionFind;

// Appends the points of edge end `end` (2 * edge + side, walked from that end)
// to c, without repeating the point where they meet.
void append_edge(Contour& c, const Edge& e, int side) {
    // Consecutive edges share their meeting node's point; skipping a point equal to the last one
    // keeps it once.
    const auto add = [&](const cv::Point2d& p) {
        if (c.empty() || c.back() != p) c.push_back(p);
    };
    if (side == 0)
        for (const cv::Point2d& p : e.pts) add(p);
    else
        for (auto it = e.pts.rbegin(); it != e.pts.rend(); ++it) add(*it);
}

// The edge ends (2 * edge, + 1 for its second end) at each node, of the
// living edges between nodes.
std::vector<std::vector<int>> ends_at_nodes(const std::vector<Node>& nodes,
                                            const std::vector<Edge>& edges, Checkpoints& cp) {
    // Rings (n0 < 0) and dead edges add nothing; an edge looping from a node back to itself adds
    // both its ends to that node.
    std::vector<std::vector<int>> ends(nodes.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (!e.alive || e.n0 < 0) continue;
        ends[static_cast<std::size_t>(e.n0)].push_back(static_cast<int>(2 * i));
        ends[static_cast<std::size_t>(e.n1)].push_back(static_cast<int>(2 * i + 1));
    }
    return ends;
}

// Merges the edges meeting at nodes of exactly two branches into one edge, so
// that every edge runs between ends and junctions (or is a ring). Degrees are
// counted again.
void merge_through_pairs(std::vector<Node>& nodes, std::vector<Edge>& edges, Checkpoints& cp) {
    for (Node& n : nodes) n.degree = 0;
    std::vector<std::vector<int>> ends = ends_at_nodes(nodes, edges, cp);
    const auto node_of = [&](int end) {
        const Edge& e = edges[static_cast<std::size_t>(end / 2)];
        return end % 2 == 0 ? e.n0 : e.n1;
    };
    const auto through = [&](int end) {  // the end continuing past a two-branch node, or -1
        const std::vector<int>& at = ends[static_cast<std::size_t>(node_of(end))];
        if (at.size() != 2) return -1;
        return at[0] == end ? at[1] : at[0];
    };
    const std::size_t old_count = edges.size();
    std::vector<char> used(old_count, 0);
    std::vector<Edge> merged;
    // Walks from start across edges through every two-branch node, marking each edge used, and
    // builds one merged edge from start's node to where the walk stops: edges A-B and B-C, with B
    // a two-branch node, become one edge A..C.
    const auto follow = [&](int start) {
        Edge m;
        m.n0 = node_of(start);
        int end = start;
        while (true) {
            used[static_cast<std::size_t>(end / 2)] = 1;
            const Edge& e = edges[static_cast<std::size_t>(end / 2)];
            cp.step(e.pts.size());
            append_edge(m.pts, e, end % 2);
            // Ends are numbered 2 * edge and 2 * edge + 1, so end ^ 1 is the other end of the same
            // edge.
            const int far = end ^ 1;
            const int next = through(far);
            if (next < 0 || used[static_cast<std::size_t>(next / 2)]) {
                m.n1 = node_of(far);
                if (next >= 0) m.n0 = m.n1 = -1;  // closed on itself through two-branch nodes
                break;
            }
            end = next;
        }
        m.length = length_of(m.pts);
        merged.push_back(std::move(m));
    };
    // This pass starts only at ends whose node is not a two-branch node, so each open run is
    // walked once from one terminal; checking used for each side keeps the far terminal from
    // walking it back.
    for (std::size_t i = 0; i < old_count; ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (!e.alive || e.n0 < 0) continue;
        for (int side = 0; side < 2; ++side) {
            const int end = static_cast<int>(2 * i) + side;
            if (!used[i] && through(end) < 0) follow(end);
        }
    }
    // Edges still unused here lie on cycles made only of two-branch nodes; each is walked from its
    // first end until it meets itself and becomes a ring.
    for (std::size_t i = 0; i < old_count; ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (e.alive && e.n0 >= 0 && !used[i]) follow(static_cast<int>(2 * i));
    }
    // Every edge walked, including one merged with nothing, is replaced by its copy appended
    // below, so old indices stay valid but dead.
    for (std::size_t i = 0; i < old_count; ++i)
        if (used[i]) edges[i].alive = false;
    for (Edge& m : merged) {
        cp.step();
        if (m.pts.size() < 2) continue;
        // A ring gets its first point repeated at the end so that it closes.
        if (m.n0 == -1 && m.pts.front() != m.pts.back()) m.pts.push_back(m.pts.front());
        edges.push_back(std::move(m));
    }
    // A loop from a node back to itself counts twice toward that node's degree.
    for (const Edge& e : edges) {
        if (!e.alive || e.n0 < 0) continue;
        ++nodes[static_cast<std::size_t>(e.n0)].degree;
        ++nodes[static_cast<std::size_t>(e.n1)].degree;
    }
}

// The typical half-width of the strokes of each node's connected piece of
// skeleton: the length-weighted median of the distance to the background
// along its edges.
std::vector<double> typical_radius(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                                   const cv::Mat& dist, Checkpoints& cp) {
    // Nodes joined by living edges fall into one piece; rings have no nodes and add nothing.
    UnionFind pieces(nodes.size());
    for (const Edge& e : edges)
        if (e.alive && e.n0 >= 0) pieces.unite(e.n0, e.n1);
    std::vector<std::vector<std::pair<float, double>>> samples(nodes.size());
    for (const Edge& e : edges) {
        if (!e.alive || e.n0 < 0) continue;
        auto& s = samples[static_cast<std::size_t>(pieces.find(e.n0))];
        cp.step(e.pts.size());
        for (const cv::Point2d& p : e.pts) {
            // Points are rounded and clamped to the image, so a point on the border still reads a
            // distance.
            const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, dist.cols - 1);
            const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, dist.rows - 1);
            s.emplace_back(dist.at<float>(y, x), 1.0);
        }
    }
    std::vector<double> median(nodes.size(), 0.0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto& s = samples[i];
        cp.step(s.size() + 1);
        if (s.empty()) continue;
        // nth_element puts the middle sample at size / 2, the upper median for an even count:
        // distances 1, 2, 3, 4 give 3.
        std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
        median[i] = s[s.size() / 2].first;
    }
    std::vector<double> out(nodes.size(), 0.0);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        out[i] = median[static_cast<std::size_t>(pieces.find(static_cast<int>(i)))];
    return out;
}

// End `end` of an edge (2 * edge + side): its point and the unit direction
// into the edge, measured over about `reach` pixels.
struct EndDir {
    cv::Point2d at;
    cv::Point2d dir;
};

// Walks from the chosen end, summing segment lengths, and takes the first point at least reach
// along as the far point, or the other end when the edge is shorter. For example, points (0,0) to
// (4,0) one apart with reach 3 give far (3,0) and dir (1,0); coincident points give a zero
// direction.
EndDir end_direction(const Edge& e, int side, double reach) {
    const std::size_t n = e.pts.size();
    const auto pt = [&](std::size_t i) { return side == 0 ? e.pts[i] : e.pts[n - 1 - i]; };
    EndDir d;
    d.at = pt(0);
    double run = 0;
    cv::Point2d far = pt(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
        run += norm(pt(i) - pt(i - 1));
        if (run >= reach) {
            far = pt(i);
            break;
        }
    }
    const cv::Point2d v = far - d.at;
    const double l = norm(v);
    d.dir = l > 0 ? v * (1.0 / l) : cv::Point2d(0, 0);
    return d;
}

// A free stroke end: an end of an edge whose node has no other edge.
struct FreeEnd {
    // Edge end id, 2 * edge + side.
    int end;
    EndDir d;
    double gap;  // largest gap this end may cross
};

// The free ends, ordered by x (the order of the ends decides which of two is
// a pair's first).
std::vector<FreeEnd> free_ends_of(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                                  const std::vector<double>& typical, Checkpoints& cp) {
    std::vector<FreeEnd> free;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (!e.alive || e.n0 < 0) continue;
        for (int side = 0; side < 2; ++side) {
            const int id = side == 0 ? e.n0 : e.n1;
            const Node& n = nodes[static_cast<std::size_t>(id)];
            // Only ends at nodes with a single branch are free.
            if (n.degree != 1) continue;
            // Thinning stops about half a width short of each side of a gap.
            const double half = std::max(n.radius, typical[static_cast<std::size_t>(id)]);
            // Example: half 1.5 gives gap 3 + 2 = 5 and reach 10; half 4 gives gap 12 and reach
            // 24.
            const double gap = 2.0 * half + std::max(2.0, half);
            const double reach = std::max(3.0, 2 * gap);
            cp.step(static_cast<std::size_t>(std::min(reach, 1e6)));
            free.push_back({static_cast<int>(2 * i) + side, end_direction(e, side, reach), gap});
        }
    }
    std::sort(free.begin(), free.end(),
              [](const FreeEnd& a, const FreeEnd& b) { return a.d.at.x < b.d.at.x; });
    return free;
}

struct GapCandidate {
    double d;
    // a comes from the end earlier in free, b from the later one; d is their distance.
    int a, b;
};

// The pairs of free ends that may join across their gap (see link_gaps).
// The ends near an end are looked up in bands of rows, each sorted by x: an
// end looks at the few bands its gap spans, not at every end in a column as
// wide as the widest gap.
std::vector<GapCandidate> gap_candidates(const std::vector<FreeEnd>& free, UnionFind& chains,
                                         const std::vector<double>& chain_length, Checkpoints& cp) {
    std::vector<double> gaps;
    gaps.reserve(free.size());
    for (const FreeEnd& f : free) gaps.push_back(f.gap);
    // Band height is the median gap, at least 4: gaps 3, 5 and 12 give 5.
    double band_height = 4.0;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2),
                         gaps.end());
        band_height = std::max(band_height, gaps[gaps.size() / 2]);
    }
    const auto band_of = [&](double y) { return static_cast<long>(std::floor(y / band_height)); };
    struct Place {
        long band;
        double x;
        std::size_t index;  // in free
        bool operator<(const Place& o) const {
            return band != o.band ? band < o.band : x != o.x ? x < o.x : index < o.index;
        }
    };
    std::vector<Place> places;
    places.reserve(free.size());
    for (std::size_t i = 0; i < free.size(); ++i)
        places.push_back({band_of(free[i].d.at.y), free[i].d.at.x, i});
    std::sort(places.begin(), places.end());
    cp.now();
    std::vector<GapCandidate> cands;
    const auto consider = [&](std::size_t i, std::size_t j) {  // i before j in free
        const FreeEnd& a = free[i];
        const FreeEnd& b = free[j];
        const cv::Point2d v = b.d.at - a.d.at;
        const double d = norm(v);
        // Both ends must be able to cross the gap, so the smaller of their gaps decides.
        if (d > std::min(a.gap, b.gap) + 1e-9) return;
        const int root = chains.find(a.end / 2);
        if (root == chains.find(b.end / 2)) {
            // Closing a ring: only when the stroke is much longer than the gap.
            if (chain_length[static_cast<std::size_t>(root)] < 4.0 * std::max(d, 2.0)) return;
        }
        // Each dir points into its edge, so -a.d.dir is where a's stroke heads past a and must
        // point towards b, and b.d.dir dot u is the same test for b's stroke heading towards a;
        // ends within 1.5 pixels join whatever their directions.
        if (d > 1.5) {
            const cv::Point2d u = v * (1.0 / d);
            if (-a.d.dir.dot(u) < kGapCos || b.d.dir.dot(u) < kGapCos) return;
        }
        cands.push_back({d, a.end, b.end});
    };
    for (std::size_t i = 0; i < free.size(); ++i) {
        cp.step();
        const cv::Point2d at = free[i].d.at;
        // Wider than the gap by more than rounding can take away.
        const double r = free[i].gap + 1e-6;
        for (long band = band_of(at.y - r); band <= band_of(at.y + r); ++band) {
            // lower_bound with index 0 finds the first place in the band whose x is at least at.x
            // - r, ties included.
            auto it = std::lower_bound(places.begin(), places.end(), Place{band, at.x - r, 0});
            for (; it != places.end() && it->band == band && it->x <= at.x + r; ++it) {
                cp.step();
                // Only ends later in free are taken, so each pair is considered once, from its
                // earlier end.
                if (it->index > i) consider(i, it->index);
            }
        }
    }
    return cands;
}

}  // namespace

void prune_spurs(std::vector<Node>& nodes, std::vector<Edge>& edges, const cv::Mat& dist,
                 Checkpoints& cp) {
    merge_through_pairs(nodes, edges, cp);
    // Near a rough edge junctions are shallow: a spur is measured against the
    // wider of its junction and the stroke it belongs to.
    const std::vector<double> typical = typical_radius(nodes, edges, dist, cp);
    // Pruning repeats until a pass removes nothing, since a removal can turn a junction into a
    // two-branch node and, after merging, leave new spurs.
    bool changed = true;
    std::vector<std::vector<std::size_t>> at(nodes.size());
    while (changed) {
        changed = false;
        for (auto& v : at) v.clear();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            cp.step();
            const Edge& e = edges[i];
            // Rings and edges looping back to one node are never spurs.
            if (!e.alive || e.n0 < 0 || e.n0 == e.n1) continue;
            const Node& a = nodes[static_cast<std::size_t>(e.n0)];
            const Node& b = nodes[static_cast<std::size_t>(e.n1)];
            int junction = -1;
            // A spur runs from a one-branch end to a junction of three or more branches; an edge
            // between two free ends is a stroke on its own and stays.
            if (a.degree == 1 && b.degree >= 3) junction = e.n1;
            if (b.degree == 1 && a.degree >= 3) junction = e.n0;
            const auto ju = static_cast<std::size_t>(junction);
            // Example: radius 2 and typical 3 allow spurs up to 2.5 * 3 + 1 = 8.5 pixels.
            if (junction >= 0 && e.length <= 2.5 * std::max(nodes[ju].radius, typical[ju]) + 1.0)
                at[static_cast<std::size_t>(junction)].push_back(i);
        }
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            std::vector<std::size_t>& spurs = at[j];
            cp.step(spurs.size() + 1);
            if (spurs.empty()) continue;
            // Shortest first, ties by index, so the same graph always loses the same spurs.
            std::sort(spurs.begin(), spurs.end(), [&](std::size_t x, std::size_t y) {
                return edges[x].length != edges[y].length ? edges[x].length < edges[y].length
                                                          : x < y;
            });
            std::size_t remove = spurs.size();
            // When every branch at the junction is a spur, the two longest stay so a stroke still
            // passes through it: three spurs at a node of degree 3 lose only the shortest.
            if (static_cast<std::size_t>(nodes[j].degree) == spurs.size()) remove -= 2;
            for (std::size_t k = 0; k < remove; ++k) {
                Edge& e = edges[spurs[k]];
                e.alive = false;
                --nodes[static_cast<std::size_t>(e.n0)].degree;
                --nodes[static_cast<std::size_t>(e.n1)].degree;
                changed = true;
            }
        }
        if (changed) merge_through_pairs(nodes, edges, cp);
    }
}

void contract_junctions(std::vector<Node>& nodes, std::vector<Edge>& edges, Checkpoints& cp) {
    UnionFind groups(nodes.size());
    bool any = false;
    for (Edge& e : edges) {
        cp.step();
        if (!e.alive || e.n0 < 0 || e.n0 == e.n1) continue;
        const Node& a = nodes[static_cast<std::size_t>(e.n0)];
        const Node& b = nodes[static_cast<std::size_t>(e.n1)];
        // Only edges joining two junctions that are short against the wider junction are
        // contracted: radii 2 and 3 allow up to 4.5 pixels.
        if (a.degree < 3 || b.degree < 3) continue;
        if (e.length > std::max(a.radius, b.radius) * 1.5) continue;
        groups.unite(e.n0, e.n1);
        e.alive = false;
        any = true;
    }
    // With nothing contracted, nodes, edges and degrees are left as they are.
    if (!any) return;
    std::vector<cv::Point2d> sum(nodes.size(), {0, 0});
    std::vector<int> count(nodes.size(), 0);
    std::vector<double> radius(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto g = static_cast<std::size_t>(groups.find(static_cast<int>(i)));
        sum[g] += nodes[i].at;
        ++count[g];
        radius[g] = std::max(radius[g], nodes[i].radius);
    }
    // Only roots of groups of two or more move, to the mean of their members' positions, and they
    // take the largest member radius: nodes at (10,10) and (12,10) become one at (11,10).
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (count[i] < 2) continue;
        nodes[i].at = sum[i] * (1.0 / count[i]);
        nodes[i].radius = radius[i];
    }
    for (Node& n : nodes) n.degree = 0;
    for (Edge& e : edges) {
        cp.step();
        if (!e.alive || e.n0 < 0) continue;
        cp.step(e.pts.size());
        // Edges are renamed to their groups' roots and their end points moved to the roots'
        // places, so they meet the contracted node; lengths and degrees are counted again.
        e.n0 = groups.find(e.n0);
        e.n1 = groups.find(e.n1);
        e.pts.front() = nodes[static_cast<std::size_t>(e.n0)].at;
        e.pts.back() = nodes[static_cast<std::size_t>(e.n1)].at;
        e.length = length_of(e.pts);
        ++nodes[static_cast<std::size_t>(e.n0)].degree;
        ++nodes[static_cast<std::size_t>(e.n1)].degree;
    }
}

void link_at_nodes(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                   std::vector<int>& link, Checkpoints& cp) {
    // link holds, for each end, the end it continues into, or -1; the caller sizes it to two
    // entries per edge.
    std::vector<std::vector<int>> ends = ends_at_nodes(nodes, edges, cp);
    struct Pair {
        double cos;
        int a, b;
    };
    std::vector<Pair> pairs;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const std::vector<int>& at = ends[n];
        cp.step(at.size() * at.size() + 1);
        // Two ends at a node always continue into each other.
        if (at.size() == 2) {
            link[static_cast<std::size_t>(at[0])] = at[1];
            link[static_cast<std::size_t>(at[1])] = at[0];
            continue;
        }
        if (at.size() < 3) continue;
        const double reach = std::max(3.0, 2.0 * nodes[n].radius);
        std::vector<cv::Point2d> dirs;
        for (int end : at)
            dirs.push_back(
                end_direction(edges[static_cast<std::size_t>(end / 2)], end % 2, reach).dir);
        pairs.clear();
        for (std::size_t i = 0; i < at.size(); ++i)
            for (std::size_t j = i + 1; j < at.size(); ++j) {
                // Directions point into the edges, so a straight pass through the node gives c = 1
                // and a reversal gives -1. Both ends of one edge are never paired, since that
                // would close a loop onto itself.
                const double c = -dirs[i].dot(dirs[j]);
                if (c > kJoinCos && at[i] / 2 != at[j] / 2) pairs.push_back({c, at[i], at[j]});
            }
        std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
            return x.cos != y.cos ? x.cos > y.cos : std::pair(x.a, x.b) < std::pair(y.a, y.b);
        });
        // The best pairs are taken first, and each end joins at most once: at a T the bar's ends
        // (c = 1) pair first, which leaves the stem unlinked.
        for (const Pair& p : pairs) {
            if (link[static_cast<std::size_t>(p.a)] >= 0 ||
                link[static_cast<std::size_t>(p.b)] >= 0)
                continue;
            link[static_cast<std::size_t>(p.a)] = p.b;
            link[static_cast<std::size_t>(p.b)] = p.a;
        }
    }
}

void link_gaps(const std::vector<Node>& nodes, const std::vector<Edge>& edges, const cv::Mat& dist,
               std::vector<int>& link, Checkpoints& cp) {
    const std::vector<double> typical = typical_radius(nodes, edges, dist, cp);
    UnionFind chains(edges.size());
    // Edges already linked at nodes share a chain, so gap_candidates can tell a ring closing from
    // two strokes joining.
    for (std::size_t end = 0; end < link.size(); ++end) {
        cp.step();
        if (link[end] >= 0) chains.unite(static_cast<int>(end / 2), link[end] / 2);
    }
    const std::vector<FreeEnd> free = free_ends_of(nodes, edges, typical, cp);
    cp.now();
    // The total length of the living edges of each chain (by its root).
    std::vector<double> chain_length(edges.size(), 0.0);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        cp.step();
        if (edges[k].alive)
            chain_length[static_cast<std::size_t>(chains.find(static_cast<int>(k)))] +=
                edges[k].length;
    }
    std::vector<GapCandidate> cands = gap_candidates(free, chains, chain_length, cp);
    // Nearest pairs come first, ties by end ids; an end already linked across a nearer gap is
    // skipped.
    std::sort(cands.begin(), cands.end(), [](const GapCandidate& x, const GapCandidate& y) {
        return x.d != y.d ? x.d < y.d : std::pair(x.a, x.b) < std::pair(y.a, y.b);
    });
    for (const GapCandidate& c : cands) {
        if (link[static_cast<std::size_t>(c.a)] >= 0 || link[static_cast<std::size_t>(c.b)] >= 0)
            continue;
        link[static_cast<std::size_t>(c.a)] = c.b;
        link[static_cast<std::size_t>(c.b)] = c.a;
    }
}

Contours walk_chains(const std::vector<Edge>& edges, const std::vector<int>& link,
                     Checkpoints& cp) {
    Contours out;
    std::vector<char> used(edges.size(), 0);
    const auto append = [&](Contour& c, int end) {
        used[static_cast<std::size_t>(end / 2)] = 1;
        const Edge& e = edges[static_cast<std::size_t>(end / 2)];
        cp.step(e.pts.size());
        append_edge(c, e, end % 2);
    };
    // Follows links from start: after each edge it jumps from that edge's other end to the end
    // linked to it, stopping at an unlinked end or at an edge already walked.
    const auto follow = [&](int start) {
        Contour c;
        int end = start;
        while (true) {
            append(c, end);
            const int other = end ^ 1;
            const int next = link[static_cast<std::size_t>(other)];
            if (next < 0 || used[static_cast<std::size_t>(next / 2)]) {
                // Reaching start again means the links form a loop, so the stroke repeats its
                // first point to close.
                if (next == start) c.push_back(c.front());  // closed by a link
                break;
            }
            end = next;
        }
        return c;
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (!e.alive || used[i]) continue;
        // Rings from merging have no nodes and no links, and they are emitted as they stand.
        if (e.n0 < 0) {  // a ring
            used[i] = 1;
            out.push_back(e.pts);
            continue;
        }
        // Strokes are first walked from an end with no link, a true start, so an open stroke comes
        // out from one end to the other.
        for (int side = 0; side < 2 && !used[i]; ++side) {
            const int end = static_cast<int>(2 * i) + side;
            if (link[static_cast<std::size_t>(end)] < 0) out.push_back(follow(end));
        }
    }
    // Edges left over lie only on loops of links, with every end linked; each is walked from its
    // first end and closes.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        cp.step();
        if (!edges[i].alive || used[i]) continue;
        out.push_back(follow(static_cast<int>(2 * i)));
    }
    return out;
}

}  // namespace qv::centerline
