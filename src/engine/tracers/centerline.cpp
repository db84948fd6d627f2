#include "engine/tracers/centerline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "engine/tracers/tracer.h"
#include "platform/error.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Branches meeting at a junction continue each other when their directions
// differ from a straight line by less than this.
const double kJoinCos = std::cos(50.0 * kPi / 180.0);
// Stroke ends across a gap join when each end points at the other within this.
const double kGapCos = std::cos(45.0 * kPi / 180.0);
// Points of a stroke averaged on either side when it is smoothed.
constexpr int kSmoothRadius = 1;

// Where a run looks at its cancel flag: now(), and within loops every so many
// units of work (pixels, edges, ends or points visited) through step().
class Checkpoints {
  public:
    explicit Checkpoints(const CenterlineOptions& opt)
        : cancel_(opt.cancel), hook_(opt.checkpoint) {}

    void now() {
        left_ = kEvery;
        if (hook_) hook_();
        if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) throw Cancelled();
    }
    void step(std::size_t work = 1) {
        if (work >= left_)
            now();
        else
            left_ -= work;
    }

  private:
    // A few tens of microseconds of the cheapest loops.
    static constexpr std::size_t kEvery = std::size_t{1} << 14;
    const std::atomic<bool>* cancel_;
    const std::function<void()>& hook_;
    std::size_t left_ = kEvery;
};

// One sub-iteration's test of Zhang and Suen's thinning at the pixel p of a
// 0/1 image (never on its outer rows or columns): one 0-to-1 transition around
// it, 2 to 6 set neighbours, and the sub-iteration's two products zero.
bool zs_deletable(const uchar* p, int step, int iter) {
    const int p2 = p[-step], p3 = p[-step + 1], p4 = p[1], p5 = p[step + 1], p6 = p[step],
              p7 = p[step - 1], p8 = p[-1], p9 = p[-step - 1];
    const int a = (p2 == 0 && p3 == 1) + (p3 == 0 && p4 == 1) + (p4 == 0 && p5 == 1) +
                  (p5 == 0 && p6 == 1) + (p6 == 0 && p7 == 1) + (p7 == 0 && p8 == 1) +
                  (p8 == 0 && p9 == 1) + (p9 == 0 && p2 == 1);
    const int b = p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9;
    const int m1 = iter == 0 ? (p2 * p4 * p6) : (p2 * p4 * p8);
    const int m2 = iter == 0 ? (p4 * p6 * p8) : (p2 * p6 * p8);
    return a == 1 && b >= 2 && b <= 6 && m1 == 0 && m2 == 0;
}

// Zhang and Suen's thinning of the non-zero pixels (result 0/255), the pixels
// on the outer rows and columns left as they are. Each sub-iteration decides
// on the state before it, as the whole-image formulation does, but looks only
// at set pixels next to an unset one: no other pixel can be deleted, so big
// filled areas cost their outline, not their area, per pass.
cv::Mat zhang_suen_thinning(const cv::Mat& bin, Checkpoints& cp) {
    cv::Mat img = cv::Mat::zeros(bin.size(), CV_8UC1);
    img.setTo(1, bin != 0);
    const int step = static_cast<int>(img.step1());
    const int rows = img.rows, cols = img.cols;
    std::vector<int> candidates;  // offsets of set inner pixels next to an unset one
    cv::Mat queued = cv::Mat::zeros(img.size(), CV_8UC1);
    uchar* const data = img.data;
    uchar* const in_queue = queued.data;
    const auto consider = [&](int off) {
        const int y = off / step, x = off % step;
        if (y < 1 || y >= rows - 1 || x < 1 || x >= cols - 1) return;
        if (!data[off] || in_queue[off]) return;
        const uchar* p = data + off;
        if (p[-step] && p[-step + 1] && p[1] && p[step + 1] && p[step] && p[step - 1] && p[-1] &&
            p[-step - 1])
            return;
        in_queue[off] = 1;
        candidates.push_back(off);
    };
    for (int y = 1; y < rows - 1; ++y) {
        cp.step(static_cast<std::size_t>(cols));
        for (int x = 1; x < cols - 1; ++x) consider(y * step + x);
    }

    std::vector<int> marked, kept;
    for (bool changed = true; changed;) {
        changed = false;
        for (int iter = 0; iter < 2; ++iter) {
            cp.now();
            marked.clear();
            for (const int off : candidates) {
                cp.step();
                if (zs_deletable(data + off, step, iter)) marked.push_back(off);
            }
            if (marked.empty()) continue;
            changed = true;
            for (const int off : marked) data[off] = 0;
            // The pixels left keep their places; the neighbours of the deleted
            // ones may now be next to an unset pixel.
            kept.clear();
            for (const int off : candidates) {
                cp.step();
                if (data[off])
                    kept.push_back(off);
                else
                    in_queue[off] = 0;
            }
            candidates.swap(kept);
            for (const int off : marked) {
                cp.step(8);
                for (const int d : {-step - 1, -step, -step + 1, -1, 1, step - 1, step, step + 1})
                    consider(off + d);
            }
        }
    }
    return img * 255;
}

double norm(cv::Point2d v) {
    return std::hypot(v.x, v.y);
}

double length_of(const Contour& c) {
    double len = 0;
    for (std::size_t i = 1; i < c.size(); ++i) len += norm(c[i] - c[i - 1]);
    return len;
}

struct Node {
    cv::Point2d at;       // centroid of its pixels
    double radius = 0.0;  // largest distance to the background over its pixels
    int degree = 0;       // alive edge ends
};

struct Edge {
    Contour pts;           // from the n0 end to the n1 end; node centroids included
    int n0 = -1, n1 = -1;  // -1, -1: a ring without nodes
    double length = 0.0;
    bool alive = true;
};

// The skeleton (padded by one background pixel, so every pixel has eight
// neighbours in the image) as a graph: nodes are the clusters of pixels with
// other than two neighbours, edges the runs of two-neighbour pixels between.
class SkeletonGraph {
  public:
    SkeletonGraph(const cv::Mat& skel, const cv::Mat& dist, Checkpoints& cp)
        : w_(skel.cols), skel_(skel), dist_(dist) {
        const int offs[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (int k = 0; k < 8; ++k) nb_[k] = offs[k][1] * w_ + offs[k][0];
        const std::size_t n = skel.total();
        label_.assign(n, -1);
        const uchar* s = skel.ptr<uchar>();
        std::vector<int> pixels;
        for (int r = 1; r + 1 < skel.rows; ++r) {
            cp.step(static_cast<std::size_t>(skel.cols));
            const uchar* row = skel.ptr<uchar>(r);
            for (int c = 1; c + 1 < skel.cols; ++c)
                if (row[c]) pixels.push_back(r * w_ + c);
        }
        cp.now();
        degree_.assign(n, 0);
        for (int p : pixels) {
            cp.step(8);
            int d = 0;
            for (int k = 0; k < 8; ++k) d += s[p + nb_[k]] != 0;
            degree_[p] = static_cast<uchar>(d);
        }
        // Nodes: 8-connected clusters of pixels whose degree is not 2.
        std::vector<int> stack;
        for (int p : pixels) {
            cp.step();
            if (degree_[p] == 2 || label_[p] >= 0) continue;
            const int id = static_cast<int>(nodes_.size());
            Node node;
            double sx = 0, sy = 0;
            int count = 0;
            label_[p] = id;
            stack.push_back(p);
            while (!stack.empty()) {
                const int q = stack.back();
                stack.pop_back();
                cp.step(8);
                sx += q % w_;
                sy += q / w_;
                ++count;
                node.radius = std::max(node.radius, static_cast<double>(dist_at(q)));
                for (int k = 0; k < 8; ++k) {
                    const int m = q + nb_[k];
                    if (s[m] && degree_[m] != 2 && label_[m] < 0) {
                        label_[m] = id;
                        stack.push_back(m);
                    }
                }
            }
            node.at = {sx / count, sy / count};
            nodes_.push_back(node);
        }
        cp.now();
        // Edges from every node pixel into each two-neighbour pixel not yet walked.
        std::vector<char> walked(n, 0);
        for (int p : pixels) {
            cp.step(8);
            if (label_[p] < 0) continue;
            for (int k = 0; k < 8; ++k) {
                const int m = p + nb_[k];
                if (!s[m] || degree_[m] != 2 || walked[m]) continue;
                walk(p, m, walked, cp);
            }
        }
        cp.now();
        // What is left of the two-neighbour pixels are rings.
        for (int p : pixels) {
            cp.step();
            if (degree_[p] != 2 || walked[p]) continue;
            Edge e;
            int prev = -1, cur = p;
            while (cur >= 0 && !walked[cur]) {
                cp.step(8);
                walked[cur] = 1;
                e.pts.push_back(point(cur));
                int next = -1;
                for (int k = 0; k < 8; ++k) {
                    const int m = cur + nb_[k];
                    if (s[m] && m != prev && !walked[m]) {
                        next = m;
                        break;
                    }
                }
                prev = cur;
                cur = next;
            }
            if (e.pts.size() < 3) continue;
            e.pts.push_back(e.pts.front());
            e.length = length_of(e.pts);
            edges_.push_back(std::move(e));
        }
        for (const Edge& e : edges_) {
            if (e.n0 >= 0) ++nodes_[static_cast<std::size_t>(e.n0)].degree;
            if (e.n1 >= 0) ++nodes_[static_cast<std::size_t>(e.n1)].degree;
        }
    }

    std::vector<Node>& nodes() { return nodes_; }
    std::vector<Edge>& edges() { return edges_; }

  private:
    float dist_at(int p) const { return dist_.ptr<float>()[p]; }
    cv::Point2d point(int p) const { return {double(p % w_), double(p / w_)}; }

    void walk(int from, int first, std::vector<char>& walked, Checkpoints& cp) {
        const uchar* s = skel_.ptr<uchar>();
        Edge e;
        e.n0 = label_[from];
        e.pts.push_back(nodes_[static_cast<std::size_t>(e.n0)].at);
        int prev = from, cur = first;
        while (true) {
            cp.step(8);
            walked[cur] = 1;
            e.pts.push_back(point(cur));
            int next = -1;
            for (int k = 0; k < 8; ++k) {
                const int m = cur + nb_[k];
                if (s[m] && m != prev && !(degree_[m] == 2 && walked[m])) {
                    next = m;
                    break;
                }
            }
            if (next < 0) return;  // cannot happen on a consistent skeleton
            if (degree_[next] != 2) {
                e.n1 = label_[next];
                break;
            }
            prev = cur;
            cur = next;
        }
        // A one-pixel hop from a cluster back to itself is a staircase, not a loop.
        if (e.n0 == e.n1 && e.pts.size() < 4) return;
        e.pts.push_back(nodes_[static_cast<std::size_t>(e.n1)].at);
        e.length = length_of(e.pts);
        edges_.push_back(std::move(e));
    }

    int w_;
    const cv::Mat& skel_;
    const cv::Mat& dist_;
    std::array<int, 8> nb_{};
    std::vector<int> label_;
    std::vector<uchar> degree_;
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
};

// Appends the points of edge end `end` (2 * edge + side, walked from that end)
// to c, without repeating the point where they meet.
void append_edge(Contour& c, const Edge& e, int side) {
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
    const auto follow = [&](int start) {
        Edge m;
        m.n0 = node_of(start);
        int end = start;
        while (true) {
            used[static_cast<std::size_t>(end / 2)] = 1;
            const Edge& e = edges[static_cast<std::size_t>(end / 2)];
            cp.step(e.pts.size());
            append_edge(m.pts, e, end % 2);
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
    for (std::size_t i = 0; i < old_count; ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (!e.alive || e.n0 < 0) continue;
        for (int side = 0; side < 2; ++side) {
            const int end = static_cast<int>(2 * i) + side;
            if (!used[i] && through(end) < 0) follow(end);
        }
    }
    for (std::size_t i = 0; i < old_count; ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (e.alive && e.n0 >= 0 && !used[i]) follow(static_cast<int>(2 * i));
    }
    for (std::size_t i = 0; i < old_count; ++i)
        if (used[i]) edges[i].alive = false;
    for (Edge& m : merged) {
        cp.step();
        if (m.pts.size() < 2) continue;
        if (m.n0 == -1 && m.pts.front() != m.pts.back()) m.pts.push_back(m.pts.front());
        edges.push_back(std::move(m));
    }
    for (const Edge& e : edges) {
        if (!e.alive || e.n0 < 0) continue;
        ++nodes[static_cast<std::size_t>(e.n0)].degree;
        ++nodes[static_cast<std::size_t>(e.n1)].degree;
    }
}

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            x = parent[static_cast<std::size_t>(x)];
        }
        return x;
    }
    void unite(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

// The typical half-width of the strokes of each node's connected piece of
// skeleton: the length-weighted median of the distance to the background
// along its edges.
std::vector<double> typical_radius(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                                   const cv::Mat& dist, Checkpoints& cp) {
    UnionFind pieces(nodes.size());
    for (const Edge& e : edges)
        if (e.alive && e.n0 >= 0) pieces.unite(e.n0, e.n1);
    std::vector<std::vector<std::pair<float, double>>> samples(nodes.size());
    for (const Edge& e : edges) {
        if (!e.alive || e.n0 < 0) continue;
        auto& s = samples[static_cast<std::size_t>(pieces.find(e.n0))];
        cp.step(e.pts.size());
        for (const cv::Point2d& p : e.pts) {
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
        std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
        median[i] = s[s.size() / 2].first;
    }
    std::vector<double> out(nodes.size(), 0.0);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        out[i] = median[static_cast<std::size_t>(pieces.find(static_cast<int>(i)))];
    return out;
}

// Removes the short branches from a junction to a free end (the forks that
// thinning leaves at corners and rough edges). All of a junction's short
// branches go at once, so the fork at the end of a stroke leaves its junction
// as the stroke's end; a junction with nothing but short branches keeps the
// two longest. Merges what then continues through two-branch nodes, and repeats.
void prune_spurs(std::vector<Node>& nodes, std::vector<Edge>& edges, const cv::Mat& dist,
                 Checkpoints& cp) {
    merge_through_pairs(nodes, edges, cp);
    // Near a rough edge junctions are shallow: a spur is measured against the
    // wider of its junction and the stroke it belongs to.
    const std::vector<double> typical = typical_radius(nodes, edges, dist, cp);
    bool changed = true;
    std::vector<std::vector<std::size_t>> at(nodes.size());
    while (changed) {
        changed = false;
        for (auto& v : at) v.clear();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            cp.step();
            const Edge& e = edges[i];
            if (!e.alive || e.n0 < 0 || e.n0 == e.n1) continue;
            const Node& a = nodes[static_cast<std::size_t>(e.n0)];
            const Node& b = nodes[static_cast<std::size_t>(e.n1)];
            int junction = -1;
            if (a.degree == 1 && b.degree >= 3) junction = e.n1;
            if (b.degree == 1 && a.degree >= 3) junction = e.n0;
            const auto ju = static_cast<std::size_t>(junction);
            if (junction >= 0 && e.length <= 2.5 * std::max(nodes[ju].radius, typical[ju]) + 1.0)
                at[static_cast<std::size_t>(junction)].push_back(i);
        }
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            std::vector<std::size_t>& spurs = at[j];
            cp.step(spurs.size() + 1);
            if (spurs.empty()) continue;
            std::sort(spurs.begin(), spurs.end(), [&](std::size_t x, std::size_t y) {
                return edges[x].length != edges[y].length ? edges[x].length < edges[y].length
                                                          : x < y;
            });
            std::size_t remove = spurs.size();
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

// Thinning splits the crossing of two strokes into two junctions joined by a
// short edge: junctions closer than their widths become one, at their middle.
void contract_junctions(std::vector<Node>& nodes, std::vector<Edge>& edges, Checkpoints& cp) {
    UnionFind groups(nodes.size());
    bool any = false;
    for (Edge& e : edges) {
        cp.step();
        if (!e.alive || e.n0 < 0 || e.n0 == e.n1) continue;
        const Node& a = nodes[static_cast<std::size_t>(e.n0)];
        const Node& b = nodes[static_cast<std::size_t>(e.n1)];
        if (a.degree < 3 || b.degree < 3) continue;
        if (e.length > std::max(a.radius, b.radius) * 1.5) continue;
        groups.unite(e.n0, e.n1);
        e.alive = false;
        any = true;
    }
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
        e.n0 = groups.find(e.n0);
        e.n1 = groups.find(e.n1);
        e.pts.front() = nodes[static_cast<std::size_t>(e.n0)].at;
        e.pts.back() = nodes[static_cast<std::size_t>(e.n1)].at;
        e.length = length_of(e.pts);
        ++nodes[static_cast<std::size_t>(e.n0)].degree;
        ++nodes[static_cast<std::size_t>(e.n1)].degree;
    }
}

// End `end` of an edge (2 * edge + side): its point and the unit direction
// into the edge, measured over about `reach` pixels.
struct EndDir {
    cv::Point2d at;
    cv::Point2d dir;
};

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

// Pairs the edge ends meeting at each node: the two ends of a two-branch node,
// and at junctions the pairs of branches that continue each other best.
void link_at_nodes(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                   std::vector<int>& link, Checkpoints& cp) {
    std::vector<std::vector<int>> ends = ends_at_nodes(nodes, edges, cp);
    struct Pair {
        double cos;
        int a, b;
    };
    std::vector<Pair> pairs;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const std::vector<int>& at = ends[n];
        cp.step(at.size() * at.size() + 1);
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
                const double c = -dirs[i].dot(dirs[j]);
                if (c > kJoinCos && at[i] / 2 != at[j] / 2) pairs.push_back({c, at[i], at[j]});
            }
        std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
            return x.cos != y.cos ? x.cos > y.cos : std::pair(x.a, x.b) < std::pair(y.a, y.b);
        });
        for (const Pair& p : pairs) {
            if (link[static_cast<std::size_t>(p.a)] >= 0 ||
                link[static_cast<std::size_t>(p.b)] >= 0)
                continue;
            link[static_cast<std::size_t>(p.a)] = p.b;
            link[static_cast<std::size_t>(p.b)] = p.a;
        }
    }
}

// Joins free stroke ends across gaps of about half a stroke width (or two
// pixels) when both ends point at each other.
void link_gaps(const std::vector<Node>& nodes, const std::vector<Edge>& edges, const cv::Mat& dist,
               std::vector<int>& link, Checkpoints& cp) {
    const std::vector<double> typical = typical_radius(nodes, edges, dist, cp);
    UnionFind chains(edges.size());
    for (std::size_t end = 0; end < link.size(); ++end) {
        cp.step();
        if (link[end] >= 0) chains.unite(static_cast<int>(end / 2), link[end] / 2);
    }
    struct FreeEnd {
        int end;
        EndDir d;
        double gap;  // largest gap this end may cross
    };
    std::vector<FreeEnd> free;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        cp.step();
        const Edge& e = edges[i];
        if (!e.alive || e.n0 < 0) continue;
        for (int side = 0; side < 2; ++side) {
            const int id = side == 0 ? e.n0 : e.n1;
            const Node& n = nodes[static_cast<std::size_t>(id)];
            if (n.degree != 1) continue;
            // Thinning stops about half a width short of each side of a gap.
            const double half = std::max(n.radius, typical[static_cast<std::size_t>(id)]);
            const double gap = 2.0 * half + std::max(2.0, half);
            const double reach = std::max(3.0, 2 * gap);
            cp.step(static_cast<std::size_t>(std::min(reach, 1e6)));
            free.push_back({static_cast<int>(2 * i) + side, end_direction(e, side, reach), gap});
        }
    }
    // The order of the ends decides which of two is a pair's first: by x.
    std::sort(free.begin(), free.end(),
              [](const FreeEnd& a, const FreeEnd& b) { return a.d.at.x < b.d.at.x; });
    cp.now();
    // The total length of the living edges of each chain (by its root).
    std::vector<double> chain_length(edges.size(), 0.0);
    for (std::size_t k = 0; k < edges.size(); ++k) {
        cp.step();
        if (edges[k].alive)
            chain_length[static_cast<std::size_t>(chains.find(static_cast<int>(k)))] +=
                edges[k].length;
    }
    // The ends near an end are looked up in bands of rows, each sorted by x:
    // an end looks at the few bands its gap spans, not at every end in a
    // column as wide as the widest gap.
    std::vector<double> gaps;
    gaps.reserve(free.size());
    for (const FreeEnd& f : free) gaps.push_back(f.gap);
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
    struct Candidate {
        double d;
        int a, b;
    };
    std::vector<Candidate> cands;
    const auto consider = [&](std::size_t i, std::size_t j) {  // i before j in free
        const FreeEnd& a = free[i];
        const FreeEnd& b = free[j];
        const cv::Point2d v = b.d.at - a.d.at;
        const double d = norm(v);
        if (d > std::min(a.gap, b.gap) + 1e-9) return;
        const int root = chains.find(a.end / 2);
        if (root == chains.find(b.end / 2)) {
            // Closing a ring: only when the stroke is much longer than the gap.
            if (chain_length[static_cast<std::size_t>(root)] < 4.0 * std::max(d, 2.0)) return;
        }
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
            auto it = std::lower_bound(places.begin(), places.end(), Place{band, at.x - r, 0});
            for (; it != places.end() && it->band == band && it->x <= at.x + r; ++it) {
                cp.step();
                if (it->index > i) consider(i, it->index);
            }
        }
    }
    std::sort(cands.begin(), cands.end(), [](const Candidate& x, const Candidate& y) {
        return x.d != y.d ? x.d < y.d : std::pair(x.a, x.b) < std::pair(y.a, y.b);
    });
    for (const Candidate& c : cands) {
        if (link[static_cast<std::size_t>(c.a)] >= 0 || link[static_cast<std::size_t>(c.b)] >= 0)
            continue;
        link[static_cast<std::size_t>(c.a)] = c.b;
        link[static_cast<std::size_t>(c.b)] = c.a;
    }
}

// Follows the links into strokes: open chains from their free ends first,
// then the closed ones.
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
    const auto follow = [&](int start) {
        Contour c;
        int end = start;
        while (true) {
            append(c, end);
            const int other = end ^ 1;
            const int next = link[static_cast<std::size_t>(other)];
            if (next < 0 || used[static_cast<std::size_t>(next / 2)]) {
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
        if (e.n0 < 0) {  // a ring
            used[i] = 1;
            out.push_back(e.pts);
            continue;
        }
        for (int side = 0; side < 2 && !used[i]; ++side) {
            const int end = static_cast<int>(2 * i) + side;
            if (link[static_cast<std::size_t>(end)] < 0) out.push_back(follow(end));
        }
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        cp.step();
        if (!edges[i].alive || used[i]) continue;
        out.push_back(follow(static_cast<int>(2 * i)));
    }
    return out;
}

// Moving average over kSmoothRadius points on each side; the ends of an open
// stroke stay where they are.
Contour smoothed(const Contour& c) {
    const std::size_t n = c.size();
    if (n < 3) return c;
    const bool closed = c.front() == c.back() && n > 3;
    Contour out(c);
    if (closed) {
        const std::size_t m = n - 1;  // distinct points
        for (std::size_t i = 0; i < m; ++i) {
            cv::Point2d s(0, 0);
            for (int k = -kSmoothRadius; k <= kSmoothRadius; ++k)
                s += c[(i + m + static_cast<std::size_t>(k + static_cast<int>(m))) % m];
            out[i] = s * (1.0 / (2 * kSmoothRadius + 1));
        }
        out[m] = out[0];
        return out;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::size_t r =
            std::min<std::size_t>({static_cast<std::size_t>(kSmoothRadius), i, n - 1 - i});
        cv::Point2d s(0, 0);
        for (std::size_t j = i - r; j <= i + r; ++j) s += c[j];
        out[i] = s * (1.0 / static_cast<double>(2 * r + 1));
    }
    return out;
}

// Fills the holes of the ink (0 on non-zero, with a background border) that
// are small beside the stroke around them: pinholes of a scan or of the
// threshold, which would each become a little ring.
void fill_small_holes(cv::Mat& ink, Checkpoints& cp) {
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(ink == 0, labels, stats, centroids, 4, CV_32S);
    const int outside = labels.at<int>(0, 0);
    if (n <= 2) return;  // the outside and the ink only
    cv::Mat filled = ink.clone();
    filled.setTo(255, labels != outside);
    cv::Mat dist;
    cv::distanceTransform(filled, dist, cv::DIST_L2, cv::DIST_MASK_5, CV_32F);
    std::vector<uchar> fill(static_cast<std::size_t>(n), 0);
    bool any = false;
    const cv::Rect all(0, 0, ink.cols, ink.rows);
    cp.now();
    for (int i = 0; i < n; ++i) {
        if (i == outside) continue;
        const double area = stats.at<int>(i, cv::CC_STAT_AREA);
        // The half-width of the stroke around the hole: the largest distance
        // to the ink's outer edge near it (holes filled).
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int grow = 2 * std::max(w, h) + 2;
        const cv::Rect near =
            cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT) - grow,
                     stats.at<int>(i, cv::CC_STAT_TOP) - grow, w + 2 * grow, h + 2 * grow) &
            all;
        cp.step(static_cast<std::size_t>(near.area()));
        double radius = 0;
        cv::minMaxLoc(dist(near), nullptr, &radius);
        if (area <= 0.1 * kPi * radius * radius) fill[static_cast<std::size_t>(i)] = any = true;
    }
    if (!any) return;
    for (int r = 0; r < ink.rows; ++r) {
        cp.step(static_cast<std::size_t>(ink.cols));
        uchar* k = ink.ptr<uchar>(r);
        const int* l = labels.ptr<int>(r);
        for (int c = 0; c < ink.cols; ++c)
            if (!k[c] && fill[static_cast<std::size_t>(l[c])]) k[c] = 255;
    }
}

// Thinning stops about half a stroke short of a stroke's end, often bent
// towards a corner of it: cuts the last half-width off a free end and moves
// the end out along the stroke's direction to half the stroke's width inside
// the ink's edge.
void extend_end(Contour& c, bool at_front, const cv::Mat& ink, const cv::Mat& dist) {
    if (c.size() < 2) return;
    if (!at_front) std::reverse(c.begin(), c.end());
    const auto dist_at = [&](cv::Point2d p) {
        const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, dist.cols - 1);
        const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, dist.rows - 1);
        return static_cast<double>(dist.at<float>(y, x));
    };
    const auto inside = [&](cv::Point2d p) {
        const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
        return x >= 0 && y >= 0 && x < ink.cols && y < ink.rows && ink.at<uchar>(y, x) != 0;
    };
    // The stroke's half-width near the end.
    double half = 0, run = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i) run += norm(c[i] - c[i - 1]);
        half = std::max(half, dist_at(c[i]));
        if (run >= std::max(3.0, 3.0 * half)) break;
    }
    const double total = length_of(c);
    if (total > 4.0 * half) {
        // The tail within a half-width of the end goes.
        std::size_t cut = 0;
        run = 0;
        while (cut + 2 < c.size()) {
            const double step = norm(c[cut + 1] - c[cut]);
            if (run + step > half) break;
            run += step;
            ++cut;
        }
        c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    const cv::Point2d end = c.front();
    cv::Point2d back = c.back();
    run = 0;
    for (std::size_t i = 1; i < c.size(); ++i) {
        run += norm(c[i] - c[i - 1]);
        if (run >= std::max(3.0, 2.0 * half)) {
            back = c[i];
            break;
        }
    }
    const cv::Point2d v = end - back;
    const double l = norm(v);
    if (l > 0) {
        const cv::Point2d dir = v * (1.0 / l);
        double t = 0;
        const double limit = 2.0 * half + 2.0;
        while (t + 0.5 <= limit && inside(end + dir * (t + 0.5))) t += 0.5;
        // t: the last step inside; the edge is about half a pixel further.
        const double move = t + 0.5 - half;
        if (move > 0) c.front() = end + dir * move;
    }
    if (!at_front) std::reverse(c.begin(), c.end());
}

}  // namespace

double stroke_width_of(double max_dist) {
    return std::max(1.0, 2.0 * max_dist - 1.0);
}

cv::Mat skeleton_of(const cv::Mat& ink) {
    CV_Assert(ink.type() == CV_8UC1);
    cv::Mat bin = ink != 0;
    cv::Mat skel;
    if (cv::countNonZero(bin) == 0) return cv::Mat::zeros(ink.size(), CV_8UC1);
    // Thinning looks at neighbours across the edge: keep a background border.
    cv::Mat padded;
    cv::copyMakeBorder(bin, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    const CenterlineOptions none;
    Checkpoints cp(none);
    skel = zhang_suen_thinning(padded, cp);
    return skel(cv::Rect(1, 1, ink.cols, ink.rows)).clone();
}

Contours trace_centerlines(const cv::Mat& ink, const CenterlineOptions& opt) {
    CV_Assert(ink.type() == CV_8UC1);
    Checkpoints cp(opt);
    Contours out;
    cv::Mat bin = ink != 0;
    const cv::Rect box = cv::boundingRect(bin);
    if (box.empty()) return out;
    // Work in the ink's box with a background border of 2 pixels.
    cv::Mat padded;
    cv::copyMakeBorder(bin(box), padded, 2, 2, 2, 2, cv::BORDER_CONSTANT, 0);
    bin.release();
    cp.now();
    fill_small_holes(padded, cp);
    cp.now();
    cv::Mat dist;
    cv::distanceTransform(padded, dist, cv::DIST_L2, cv::DIST_MASK_5, CV_32F);
    cp.now();
    const cv::Mat skel = zhang_suen_thinning(padded, cp);
    cp.now();

    SkeletonGraph graph(skel, dist, cp);
    std::vector<Node>& nodes = graph.nodes();
    std::vector<Edge>& edges = graph.edges();
    prune_spurs(nodes, edges, dist, cp);
    cp.now();
    contract_junctions(nodes, edges, cp);
    cp.now();
    std::vector<int> link(2 * edges.size(), -1);
    link_at_nodes(nodes, edges, link, cp);
    cp.now();
    link_gaps(nodes, edges, dist, link, cp);
    cp.now();
    Contours chains = walk_chains(edges, link, cp);
    cp.now();
    // Ends of strokes that stop free (not on a junction) reach for the stroke's end.
    std::vector<cv::Point2d> free_ends;
    for (const Node& n : nodes)
        if (n.degree == 1) free_ends.push_back(n.at);
    const auto cmp = [](const cv::Point2d& a, const cv::Point2d& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    };
    std::sort(free_ends.begin(), free_ends.end(), cmp);
    cp.now();
    const auto is_free = [&](const cv::Point2d& p) {
        return std::binary_search(free_ends.begin(), free_ends.end(), p, cmp);
    };
    for (std::size_t i = 0; i < chains.size(); ++i) {
        Contour& c = chains[i];
        cp.step(16);
        if (c.size() < 2 || c.front() == c.back()) continue;
        const bool front = is_free(c.front()), back = is_free(c.back());
        if (front) extend_end(c, true, padded, dist);
        if (back) extend_end(c, false, padded, dist);
    }

    // Padded pixel (c, r) is working-image pixel (c + box.x - 2, r + box.y - 2),
    // centred at + 0.5.
    const cv::Point2d shift(box.x - 2 + 0.5, box.y - 2 + 0.5);
    for (Contour& c : chains) {
        cp.step(c.size() + 1);
        if (c.size() < 2) continue;
        double widest = 0;
        for (const cv::Point2d& p : c) {
            const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, dist.cols - 1);
            const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, dist.rows - 1);
            widest = std::max(widest, static_cast<double>(dist.at<float>(y, x)));
        }
        if (!(length_of(c) * stroke_width_of(widest) > opt.min_area)) continue;
        Contour s = smoothed(c);
        for (cv::Point2d& p : s) p += shift;
        Contour simple = rdp_simplify(s, opt.rdp_tol, opt.cancel);
        if (simple.size() >= 2 && length_of(simple) > 0) out.push_back(std::move(simple));
    }
    return out;
}

void split_by_stroke_width(const cv::Mat& ink, double max_width_px, cv::Mat& thin, cv::Mat& thick) {
    CV_Assert(ink.type() == CV_8UC1);
    cv::Mat bin = ink != 0;
    cv::Mat padded;
    cv::copyMakeBorder(bin, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
    cv::Mat dist;
    cv::distanceTransform(padded, dist, cv::DIST_L2, cv::DIST_MASK_5, CV_32F);
    dist = dist(cv::Rect(1, 1, ink.cols, ink.rows));
    cv::Mat labels;
    const int n = cv::connectedComponents(bin, labels, 8, CV_32S);
    std::vector<float> widest(static_cast<std::size_t>(n), 0.0f);
    for (int r = 0; r < bin.rows; ++r) {
        const int* l = labels.ptr<int>(r);
        const float* d = dist.ptr<float>(r);
        for (int c = 0; c < bin.cols; ++c) {
            float& w = widest[static_cast<std::size_t>(l[c])];
            w = std::max(w, d[c]);
        }
    }
    std::vector<uchar> is_thin(static_cast<std::size_t>(n), 0);
    for (int i = 1; i < n; ++i)
        is_thin[static_cast<std::size_t>(i)] =
            stroke_width_of(widest[static_cast<std::size_t>(i)]) <= max_width_px;
    thin = cv::Mat::zeros(ink.size(), CV_8UC1);
    thick = cv::Mat::zeros(ink.size(), CV_8UC1);
    for (int r = 0; r < bin.rows; ++r) {
        const int* l = labels.ptr<int>(r);
        uchar* t = thin.ptr<uchar>(r);
        uchar* k = thick.ptr<uchar>(r);
        for (int c = 0; c < bin.cols; ++c) {
            if (l[c] == 0) continue;
            (is_thin[static_cast<std::size_t>(l[c])] ? t[c] : k[c]) = 255;
        }
    }
}

}  // namespace qv
