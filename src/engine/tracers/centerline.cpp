#include "engine/tracers/centerline.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "engine/tracers/centerline_graph.h"
#include "engine/tracers/tracer.h"
#include "platform/error.h"

namespace qv {

namespace {

using namespace centerline;

// Points of a stroke averaged on either side when it is smoothed.
constexpr int kSmoothRadius = 1;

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

// Ends of strokes that stop free (not on a junction) reach for the stroke's end.
void extend_free_ends(Contours& chains, const std::vector<Node>& nodes, const cv::Mat& padded,
                      const cv::Mat& dist, Checkpoints& cp) {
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
}

// The strokes kept (length times width above min_area), smoothed, moved by
// `shift` into the working image and simplified, appended to out.
void finish_strokes(Contours& chains, cv::Point2d shift, const cv::Mat& dist,
                    const CenterlineOptions& opt, Checkpoints& cp, Contours& out) {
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
    // Work in the ink's box with a background border of 2 pixels.
    struct Boxed {
        cv::Rect box;
        cv::Mat padded;
    };
    Boxed boxed = cp.watched([ink] {
        Boxed b;
        const cv::Mat bin = ink != 0;
        b.box = cv::boundingRect(bin);
        if (!b.box.empty())
            cv::copyMakeBorder(bin(b.box), b.padded, 2, 2, 2, 2, cv::BORDER_CONSTANT, 0);
        return b;
    });
    const cv::Rect box = boxed.box;
    if (box.empty()) return out;
    cv::Mat padded = std::move(boxed.padded);
    cp.now();
    fill_small_holes(padded, cp);
    cp.now();
    const cv::Mat dist = cp.watched([padded] {
        cv::Mat d;
        cv::distanceTransform(padded, d, cv::DIST_L2, cv::DIST_MASK_5, CV_32F);
        return d;
    });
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
    extend_free_ends(chains, nodes, padded, dist, cp);
    // Padded pixel (c, r) is working-image pixel (c + box.x - 2, r + box.y - 2),
    // centred at + 0.5.
    finish_strokes(chains, cv::Point2d(box.x - 2 + 0.5, box.y - 2 + 0.5), dist, opt, cp, out);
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
