// The centre-line tracer's skeleton: Zhang and Suen's thinning, the holes
// filled before it, and the skeleton read as a graph.
#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "engine/tracers/centerline_graph.h"

namespace qv::centerline {

namespace {

// One sub-iteration's test of Zhang and Suen's thinning at the pixel p of a
// 0/1 image (never on its outer rows or columns): one 0-to-1 transition around
// it, 2 to 6 set neighbours, and the sub-iteration's two products zero.
bool zs_deletable(const uchar* p, int step, int iter) {
    // The eight neighbours run clockwise from north (p2) to north-west (p9); the image holds 0/1,
    // so sums count set pixels and products act as "all set".
    const int p2 = p[-step], p3 = p[-step + 1], p4 = p[1], p5 = p[step + 1], p6 = p[step],
              p7 = p[step - 1], p8 = p[-1], p9 = p[-step - 1];
    // Counts the 0-to-1 steps around the ring p2, p3, …, p9, p2; exactly one means the set
    // neighbours form a single arc, so removing p cannot split them. Example: only p2 and p3 set
    // gives one step (p9=0, p2=1), so a=1.
    const int a = (p2 == 0 && p3 == 1) + (p3 == 0 && p4 == 1) + (p4 == 0 && p5 == 1) +
                  (p5 == 0 && p6 == 1) + (p6 == 0 && p7 == 1) + (p7 == 0 && p8 == 1) +
                  (p8 == 0 && p9 == 1) + (p9 == 0 && p2 == 1);
    // b=1 is a line end and stays; b of 7 or 8 means p is deep inside the shape and stays too.
    const int b = p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9;
    // With m1 and m2 both zero, the first sub-iteration needs p4 or p6 unset, or both p2 and p8
    // unset; the second needs p2 or p8 unset, or both p4 and p6 unset.
    const int m1 = iter == 0 ? (p2 * p4 * p6) : (p2 * p4 * p8);
    const int m2 = iter == 0 ? (p4 * p6 * p8) : (p2 * p6 * p8);
    return a == 1 && b >= 2 && b <= 6 && m1 == 0 && m2 == 0;
}

}  // namespace

cv::Mat zhang_suen_thinning(const cv::Mat& bin, Checkpoints& cp) {
    // Levels become 0/1 here because zs_deletable counts with them as numbers.
    cv::Mat img = cv::Mat::zeros(bin.size(), CV_8UC1);
    img.setTo(1, bin != 0);
    // Offsets are y*step+x; the image is newly allocated, so its rows follow one another with no
    // gap.
    const int step = static_cast<int>(img.step1());
    const int rows = img.rows, cols = img.cols;
    std::vector<int> candidates;  // offsets of set inner pixels next to an unset one
    cv::Mat queued = cv::Mat::zeros(img.size(), CV_8UC1);
    uchar* const data = img.data;
    uchar* const in_queue = queued.data;
    // Queues a pixel at most once (in_queue), and only an inner set pixel with an unset neighbour;
    // a pixel with eight set neighbours has b=8 and could not be deleted anyway.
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
    // The first candidates: every set inner pixel on the shape's outline.
    for (int y = 1; y < rows - 1; ++y) {
        cp.step(static_cast<std::size_t>(cols));
        for (int x = 1; x < cols - 1; ++x) consider(y * step + x);
    }

    std::vector<int> marked, kept;
    // Repeats until a full pass, both sub-iterations, deletes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (int iter = 0; iter < 2; ++iter) {
            cp.now();
            marked.clear();
            // All the marks are taken before any pixel is cleared, so every test sees the image as
            // it was at the start of the sub-iteration.
            for (const int off : candidates) {
                cp.step();
                if (zs_deletable(data + off, step, iter)) marked.push_back(off);
            }
            // A sub-iteration that deletes nothing still lets the other one run.
            if (marked.empty()) continue;
            changed = true;
            for (const int off : marked) data[off] = 0;
            // The pixels left keep their places; the neighbours of the deleted
            // ones may now be next to an unset pixel.
            kept.clear();
            // Deleted pixels leave the list and lose their queue flag, so the list and in_queue
            // keep the same pixels.
            for (const int off : candidates) {
                cp.step();
                if (data[off])
                    kept.push_back(off);
                else
                    in_queue[off] = 0;
            }
            candidates.swap(kept);
            // Only the neighbours of deleted pixels can newly touch an unset pixel; consider skips
            // those already queued.
            for (const int off : marked) {
                cp.step(8);
                for (const int d : {-step - 1, -step, -step + 1, -1, 1, step - 1, step, step + 1})
                    consider(off + d);
            }
        }
    }
    // Turns the 0/1 result into 0/255.
    return img * 255;
}

void fill_small_holes(cv::Mat& ink, Checkpoints& cp) {
    struct Holes {
        int n;
        cv::Mat labels, stats;
    };
    // Labels the non-ink pixels by 4-connectivity. Ink pixels fall in label 0. The cv::Mat header
    // is captured by value, so the step keeps the data alive if it is abandoned.
    const Holes holes = cp.watched([ink] {
        Holes h;
        cv::Mat centroids;
        h.n = cv::connectedComponentsWithStats(ink == 0, h.labels, h.stats, centroids, 4, CV_32S);
        return h;
    });
    const int n = holes.n;
    const cv::Mat& labels = holes.labels;
    const cv::Mat& stats = holes.stats;
    // The corner pixel gives the label of the region outside, which the caller's background border
    // reaches.
    const int outside = labels.at<int>(0, 0);
    // The labels include the ink's 0 and the outside, so any hole makes n at least 3.
    if (n <= 2) return;  // the outside and the ink only
    cp.now();
    // With every hole painted as ink, the distances measure only to the outer edge of the stroke,
    // not to the holes.
    const cv::Mat dist = cp.watched([ink, labels, outside] {
        cv::Mat filled = ink.clone();
        filled.setTo(255, labels != outside);
        cv::Mat d;
        cv::distanceTransform(filled, d, cv::DIST_L2, cv::DIST_MASK_5, CV_32F);
        return d;
    });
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
        // The window reaches two hole sizes plus two pixels past each side. Example: a 3×2 hole
        // gets grow=8 and a 19×18 window, clipped to the image.
        const int grow = 2 * std::max(w, h) + 2;
        const cv::Rect near =
            cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT) - grow,
                     stats.at<int>(i, cv::CC_STAT_TOP) - grow, w + 2 * grow, h + 2 * grow) &
            all;
        cp.step(static_cast<std::size_t>(near.area()));
        double radius = 0;
        // The largest distance in the window stands for the half-width of the stroke.
        cv::minMaxLoc(dist(near), nullptr, &radius);
        // Fills a hole no larger than a tenth of the disc of that radius. Example: radius 10 gives
        // 0.1·π·100 ≈ 31.4, so a 31-pixel hole is filled and a 32-pixel one is kept.
        if (area <= 0.1 * kPi * radius * radius) fill[static_cast<std::size_t>(i)] = any = true;
    }
    if (!any) return;
    // Paints every pixel of a chosen hole as ink; pixels that are already ink are left alone.
    for (int r = 0; r < ink.rows; ++r) {
        cp.step(static_cast<std::size_t>(ink.cols));
        uchar* k = ink.ptr<uchar>(r);
        const int* l = labels.ptr<int>(r);
        for (int c = 0; c < ink.cols; ++c)
            if (!k[c] && fill[static_cast<std::size_t>(l[c])]) k[c] = 255;
    }
}

SkeletonGraph::SkeletonGraph(const cv::Mat& skel, const cv::Mat& dist, Checkpoints& cp)
    : w_(skel.cols), skel_(skel), dist_(dist) {
    // (dx, dy) pairs run E, SE, S, SW, W, NW, N, NE. As flat offsets they work because the padding
    // keeps p+nb_[k] inside the image, and they need skel and dist stored as rows of exactly w_
    // elements.
    const int offs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int k = 0; k < 8; ++k) nb_[k] = offs[k][1] * w_ + offs[k][0];
    const std::size_t n = skel.total();
    label_.assign(n, -1);
    const std::vector<int> pixels = skeleton_pixels(cp);
    cp.now();
    const uchar* s = skel.ptr<uchar>();
    degree_.assign(n, 0);
    for (int p : pixels) {
        cp.step(8);
        int d = 0;
        // A pixel's degree is its number of set 8-neighbours.
        for (int k = 0; k < 8; ++k) d += s[p + nb_[k]] != 0;
        degree_[p] = static_cast<uchar>(d);
    }
    find_nodes(pixels, cp);
    cp.now();
    // walked is shared by both walks in this order: rings are the two-neighbour pixels left over
    // after every edge from a node has been walked.
    std::vector<char> walked(n, 0);
    walk_edges(pixels, walked, cp);
    cp.now();
    walk_rings(pixels, walked, cp);
    // Node degrees are counted only once all edges exist. Rings have -1 ends and add nothing; an
    // edge from a node back to itself adds 2.
    for (const Edge& e : edges_) {
        if (e.n0 >= 0) ++nodes_[static_cast<std::size_t>(e.n0)].degree;
        if (e.n1 >= 0) ++nodes_[static_cast<std::size_t>(e.n1)].degree;
    }
}

// The skeleton's pixels (inside the padding), by rows.
std::vector<int> SkeletonGraph::skeleton_pixels(Checkpoints& cp) const {
    std::vector<int> pixels;
    for (int r = 1; r + 1 < skel_.rows; ++r) {
        cp.step(static_cast<std::size_t>(skel_.cols));
        const uchar* row = skel_.ptr<uchar>(r);
        for (int c = 1; c + 1 < skel_.cols; ++c)
            if (row[c]) pixels.push_back(r * w_ + c);
    }
    return pixels;
}

// Nodes: 8-connected clusters of pixels whose degree is not 2.
void SkeletonGraph::find_nodes(const std::vector<int>& pixels, Checkpoints& cp) {
    const uchar* s = skel_.ptr<uchar>();
    std::vector<int> stack;
    // Flood-fills each cluster of set pixels whose degree is not 2. Ends (degree 1) and lone
    // pixels (degree 0) become nodes too. The node gets the mean position of its pixels and their
    // largest distance.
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
}

// Edges from every node pixel into each two-neighbour pixel not yet walked.
void SkeletonGraph::walk_edges(const std::vector<int>& pixels, std::vector<char>& walked,
                               Checkpoints& cp) {
    const uchar* s = skel_.ptr<uchar>();
    // Each node pixel starts an edge into every neighbouring two-neighbour pixel not yet walked;
    // walking marks the edge's pixels, so the far end does not walk the same edge back.
    for (int p : pixels) {
        cp.step(8);
        if (label_[p] < 0) continue;
        for (int k = 0; k < 8; ++k) {
            const int m = p + nb_[k];
            if (!s[m] || degree_[m] != 2 || walked[m]) continue;
            walk(p, m, walked, cp);
        }
    }
}

// What is left of the two-neighbour pixels are rings.
void SkeletonGraph::walk_rings(const std::vector<int>& pixels, std::vector<char>& walked,
                               Checkpoints& cp) {
    const uchar* s = skel_.ptr<uchar>();
    for (int p : pixels) {
        cp.step();
        // An unwalked two-neighbour pixel here lies on a closed loop that touches no node.
        if (degree_[p] != 2 || walked[p]) continue;
        Edge e;
        int prev = -1, cur = p;
        // Steps to the first set neighbour, in nb_ order, that is not prev and not walked; the
        // walk stops when it gets back around to walked pixels.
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
        // Loops of fewer than three pixels are dropped; the others are closed by repeating their
        // first point.
        if (e.pts.size() < 3) continue;
        e.pts.push_back(e.pts.front());
        e.length = length_of(e.pts);
        edges_.push_back(std::move(e));
    }
}

void SkeletonGraph::walk(int from, int first, std::vector<char>& walked, Checkpoints& cp) {
    const uchar* s = skel_.ptr<uchar>();
    Edge e;
    // The edge begins at the centroid of the start node, not at the pixel it leaves from.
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
            // Node pixels stay eligible after being walked, so a walk may end at any node,
            // including the one it left.
            if (s[m] && m != prev && !(degree_[m] == 2 && walked[m])) {
                next = m;
                break;
            }
        }
        // With no next pixel, the partial edge is dropped and its pixels stay marked.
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
    // The length includes the hops from each end pixel to its node's centroid.
    e.pts.push_back(nodes_[static_cast<std::size_t>(e.n1)].at);
    e.length = length_of(e.pts);
    edges_.push_back(std::move(e));
}

}  // namespace qv::centerline
