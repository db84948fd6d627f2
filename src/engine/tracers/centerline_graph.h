#pragma once
// The steps of the centre-line tracer, internal to it: the thinning, the
// skeleton's graph, and the pruning and linking of its edges into strokes.
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/tracers/centerline.h"
#include "platform/error.h"

namespace qv::centerline {

inline constexpr double kPi = 3.14159265358979323846;
// Branches meeting at a junction continue each other when their directions
// differ from a straight line by less than this.
inline const double kJoinCos = std::cos(50.0 * kPi / 180.0);
// Stroke ends across a gap join when each end points at the other within this.
inline const double kGapCos = std::cos(45.0 * kPi / 180.0);

// Where a run looks at its cancel flag: now(), and within loops every so many
// units of work (pixels, edges, ends or points visited) through step().
class Checkpoints {
  public:
    explicit Checkpoints(const CenterlineOptions& opt)
        : cancel_(opt.cancel), hook_(opt.checkpoint) {}

    // Runs `step`, a call that cannot look at the flag itself (OpenCV's), and
    // returns its result. With a flag, the step runs in a thread of its own
    // while this one watches the flag: a cancel throws Cancelled at once, and
    // the abandoned step finishes and frees its memory on its own (so `step`
    // must own what it reads, as cv::Mat copies do).
    template <class F>
    auto watched(F step) -> decltype(step()) {
        if (cancel_ == nullptr) return step();
        return watch(cancel_, std::move(step));
    }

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
    template <class F>
    static auto watch(const std::atomic<bool>* cancel, F step) -> decltype(step()) {
        using Result = decltype(step());
        struct Shared {
            std::mutex m;
            std::condition_variable cv;
            std::optional<Result> result;
            std::exception_ptr error;
            bool done = false;
        };
        auto shared = std::make_shared<Shared>();
        try {
            std::thread([shared, step = std::move(step)]() mutable {
                std::optional<Result> r;
                std::exception_ptr e;
                try {
                    r.emplace(step());
                } catch (...) {
                    e = std::current_exception();
                }
                const std::lock_guard lock(shared->m);
                shared->result = std::move(r);
                shared->error = e;
                shared->done = true;
                shared->cv.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            return step();  // no thread to be had: the step as it is
        }
        std::unique_lock lock(shared->m);
        while (!shared->done) {
            if (cancel->load(std::memory_order_relaxed)) throw Cancelled();
            shared->cv.wait_for(lock, kWatchPoll);
        }
        if (shared->error) std::rethrow_exception(shared->error);
        return std::move(*shared->result);
    }

    static constexpr std::chrono::milliseconds kWatchPoll{5};
    // A few tens of microseconds of the cheapest loops.
    static constexpr std::size_t kEvery = std::size_t{1} << 14;
    const std::atomic<bool>* cancel_;
    const std::function<void()>& hook_;
    std::size_t left_ = kEvery;
};

inline double norm(cv::Point2d v) {
    return std::hypot(v.x, v.y);
}

inline double length_of(const Contour& c) {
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

// Zhang and Suen's thinning of the non-zero pixels (result 0/255), the pixels
// on the outer rows and columns left as they are. Each sub-iteration decides
// on the state before it, as the whole-image formulation does, but looks only
// at set pixels next to an unset one: no other pixel can be deleted, so big
// filled areas cost their outline, not their area, per pass.
cv::Mat zhang_suen_thinning(const cv::Mat& bin, Checkpoints& cp);

// Fills the holes of the ink (0 on non-zero, with a background border) that
// are small beside the stroke around them: pinholes of a scan or of the
// threshold, which would each become a little ring.
void fill_small_holes(cv::Mat& ink, Checkpoints& cp);

// The skeleton (padded by one background pixel, so every pixel has eight
// neighbours in the image) as a graph: nodes are the clusters of pixels with
// other than two neighbours, edges the runs of two-neighbour pixels between.
class SkeletonGraph {
  public:
    SkeletonGraph(const cv::Mat& skel, const cv::Mat& dist, Checkpoints& cp);

    std::vector<Node>& nodes() { return nodes_; }
    std::vector<Edge>& edges() { return edges_; }

  private:
    float dist_at(int p) const { return dist_.ptr<float>()[p]; }
    cv::Point2d point(int p) const { return {double(p % w_), double(p / w_)}; }

    std::vector<int> skeleton_pixels(Checkpoints& cp) const;
    void find_nodes(const std::vector<int>& pixels, Checkpoints& cp);
    void walk_edges(const std::vector<int>& pixels, std::vector<char>& walked, Checkpoints& cp);
    void walk_rings(const std::vector<int>& pixels, std::vector<char>& walked, Checkpoints& cp);
    void walk(int from, int first, std::vector<char>& walked, Checkpoints& cp);

    int w_;
    const cv::Mat& skel_;
    const cv::Mat& dist_;
    std::array<int, 8> nb_{};
    std::vector<int> label_;
    std::vector<uchar> degree_;
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
};

// Removes the short branches from a junction to a free end (the forks that
// thinning leaves at corners and rough edges). All of a junction's short
// branches go at once, so the fork at the end of a stroke leaves its junction
// as the stroke's end; a junction with nothing but short branches keeps the
// two longest. Merges what then continues through two-branch nodes, and repeats.
void prune_spurs(std::vector<Node>& nodes, std::vector<Edge>& edges, const cv::Mat& dist,
                 Checkpoints& cp);

// Thinning splits the crossing of two strokes into two junctions joined by a
// short edge: junctions closer than their widths become one, at their middle.
void contract_junctions(std::vector<Node>& nodes, std::vector<Edge>& edges, Checkpoints& cp);

// Pairs the edge ends meeting at each node: the two ends of a two-branch node,
// and at junctions the pairs of branches that continue each other best.
void link_at_nodes(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                   std::vector<int>& link, Checkpoints& cp);

// Joins free stroke ends across gaps of about half a stroke width (or two
// pixels) when both ends point at each other.
void link_gaps(const std::vector<Node>& nodes, const std::vector<Edge>& edges, const cv::Mat& dist,
               std::vector<int>& link, Checkpoints& cp);

// Follows the links into strokes: open chains from their free ends first,
// then the closed ones.
Contours walk_chains(const std::vector<Edge>& edges, const std::vector<int>& link, Checkpoints& cp);

}  // namespace qv::centerline
