#include "engine/tracers/potrace_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/rdp_kept.h"
#include "engine/tracers/potrace_lib.h"
#include "platform/error.h"
#include "platform/geom/plane.h"

namespace qv {

namespace {

// Upper bound on the samples of one tracing run; potrace's drawings of real
// images stay far below it, a hostile or broken drawing is refused.
constexpr double kMaxSamples = 200'000'000.0;

// How often (in samples) one long segment looks at the cancel flag.
constexpr int kCancelPollSamples = 1 << 16;

bool is_set(const std::atomic<bool>* flag) {
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

// The area of the bounding box of a path of at least one point.
double box_area(const Contour& pts) {
    const geom::Box2 b = geom::box_of(pts);
    return b.width() * b.height();
}

}  // namespace

void finalize_contour(const Contour& pts, double min_area, double rdp_tol, Contours& out,
                      const std::atomic<bool>* cancel) {
    if (pts.size() < 3) return;
    if (box_area(pts) < min_area) return;
    Contour simplified = rdp_simplify(pts, rdp_tol, cancel);
    if (simplified.size() >= 3) out.push_back(std::move(simplified));
}

int sample_count(double length) {
    const double n = std::floor(std::abs(length) / 3.0);
    if (!(n < static_cast<double>(std::numeric_limits<int>::max()))) {
        throw Error(ErrorCode::PotraceSegmentLength);
    }
    return std::max(3, static_cast<int>(n));
}

SampleLimits sample_limits(int width, int height) {
    // potrace outlines the black regions along pixel edges: each of the
    // (W + 1)·H vertical and W·(H + 1) horizontal edges of the grid lies on at
    // most one of its paths, so all paths together are at most
    // E = 2·W·H + W + H edges (one pixel each) long. The polygon that stands
    // for a path joins points of the path by straight lines, each no longer
    // than the run of edges it replaces, its vertices moved by less than a
    // pixel; the curves through the polygon keep their control points on its
    // sides, and a Bézier curve is no longer than its control polygon; the
    // curve optimisation keeps the joined curves within a small tolerance of
    // the ones they replace. So a drawing stays near E pixels at most (a
    // checkerboard or a field of single pixels, the densest outlines, gives
    // 0.5·E); 4·E pixels is the bound. Each polygon vertex stands on its own
    // edge and is drawn as one curve or as a corner of two lines, and a path
    // may gain one closing line: at most about 2.25·E segments; 4·E is the
    // bound. Lengths are in SVG units, tenths of a pixel.
    const double w = std::max(0, width), h = std::max(0, height);
    const double edges = 2.0 * w * h + w + h;
    return {40.0 * edges + 1000.0, 4.0 * edges + 100.0};
}

namespace {

void append_n_samples(const svg::Segment& seg, int n, double height, Contour& out,
                      const std::atomic<bool>* cancel = nullptr) {
    for (int j = 0; j < n; ++j) {
        if (j % kCancelPollSamples == kCancelPollSamples - 1 && is_set(cancel)) throw Cancelled();
        const svg::Point q = seg.point(static_cast<double>(j) / n);
        out.emplace_back(q.x / 10.0, height - q.y / 10.0);
    }
}

// The samples of one contour. Up to a limit they are held in memory; past it,
// a segment of more than a few samples is kept as the segment itself and its
// samples are made again whenever they are read, so a drawing of absurdly
// long segments costs memory by its segments, not by its samples. The points
// read are the same either way, and so is the thinning.
class SampledContour {
  public:
    SampledContour(double height, std::size_t max_held) : h_(height), max_held_(max_held) {
        // Reserved pages cost nothing until written; regrowing a long
        // contour would copy it and touch fresh pages each time.
        held_.reserve(std::min<std::size_t>(max_held, 1 << 18));
    }

    void clear() {
        held_.clear();
        pieces_.clear();
        runs_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    bool all_held() const { return pieces_.empty(); }
    const Contour& held() const { return held_; }
    // The samples of each segment, straight or not (while all are held).
    const std::vector<SampleRun>& runs() const { return runs_; }

    void append(const svg::Segment& seg, int n, const std::atomic<bool>* cancel) {
        const auto count = static_cast<std::size_t>(n);
        if (n > kMinUnheld && held_.size() + count > max_held_) {
            if (pieces_.empty() && size_ > 0) pieces_.push_back({0, size_, 0, {}});
            pieces_.push_back({size_, count, kNotHeld, seg});
        } else {
            if (!pieces_.empty() && pieces_.back().held_at == kNotHeld) {
                pieces_.push_back({size_, 0, held_.size(), {}});
            }
            runs_.push_back({size_, seg.kind() == svg::Segment::Kind::Line});
            append_n_samples(seg, n, h_, held_, cancel);
            if (!pieces_.empty()) pieces_.back().count += count;
        }
        size_ += count;
    }

    cv::Point2d at(std::size_t i) const {
        if (pieces_.empty()) return held_[i];
        const Piece& p = *piece_of(i);
        return p.held_at == kNotHeld ? sample(p, i - p.first) : held_[p.held_at + (i - p.first)];
    }

    template <class F>
    void scan(std::size_t first, std::size_t last, F&& f) const {
        if (pieces_.empty()) {
            for (std::size_t i = first; i < last; ++i) f(i, held_[i]);
            return;
        }
        for (auto it = piece_of(first); it != pieces_.end() && it->first < last; ++it) {
            const std::size_t from = std::max(first, it->first);
            const std::size_t to = std::min(last, it->first + it->count);
            if (it->held_at == kNotHeld) {
                for (std::size_t i = from; i < to; ++i) f(i, sample(*it, i - it->first));
            } else {
                for (std::size_t i = from; i < to; ++i) f(i, held_[it->held_at + (i - it->first)]);
            }
        }
    }

  private:
    static constexpr std::size_t kNotHeld = static_cast<std::size_t>(-1);
    // Fewer samples than this take less memory than the segment itself.
    static constexpr int kMinUnheld = 10;

    // Points [first, first + count) of the contour: held ones from held_at,
    // or (held_at == kNotHeld) the count samples of seg. Once a segment is
    // not held, the pieces cover the whole contour.
    struct Piece {
        std::size_t first, count, held_at;
        svg::Segment seg;
    };

    std::vector<Piece>::const_iterator piece_of(std::size_t i) const {
        const auto it = std::upper_bound(pieces_.begin(), pieces_.end(), i,
                                         [](std::size_t v, const Piece& p) { return v < p.first; });
        return it - 1;
    }

    cv::Point2d sample(const Piece& p, std::size_t j) const {
        // as append_n_samples
        const svg::Point q = p.seg.point(static_cast<double>(j) / static_cast<double>(p.count));
        return {q.x / 10.0, h_ - q.y / 10.0};
    }

    double h_;
    std::size_t max_held_;
    Contour held_;
    std::vector<Piece> pieces_;
    std::vector<SampleRun> runs_;
    std::size_t size_ = 0;
};

void finalize_sampled(const SampledContour& pts, double min_area, double rdp_tol, Contours& out,
                      const std::atomic<bool>* cancel) {
    if (pts.all_held()) {
        // As finalize_contour, the thinning told where the straight segments are.
        const Contour& held = pts.held();
        if (held.size() < 3) return;
        if (box_area(held) < min_area) return;
        const std::vector<std::size_t> kept = rdp_kept_runs(held, pts.runs(), rdp_tol, cancel);
        if (kept.size() < 3) return;
        Contour simplified;
        simplified.reserve(kept.size());
        for (std::size_t i : kept) simplified.push_back(held[i]);
        out.push_back(std::move(simplified));
        return;
    }
    // As finalize_contour, over points that are partly made as they are read.
    if (pts.size() < 3) return;
    geom::Box2 box;
    pts.scan(0, pts.size(), [&](std::size_t, const cv::Point2d& q) { box.add(q); });
    if (box.width() * box.height() < min_area) return;
    const std::vector<std::size_t> kept = rdp_kept(pts, rdp_tol, cancel);
    if (kept.size() < 3) return;
    Contour simplified;
    simplified.reserve(kept.size());
    for (std::size_t i : kept) simplified.push_back(pts.at(i));
    out.push_back(std::move(simplified));
}

// Turns the segments of one path element after another into finished
// contours, as they arrive.
class Sampler final : public svg::SegmentSink {
  public:
    Sampler(int height, const VectorizeParams& p, const SampleLimits& limits,
            const std::atomic<bool>* cancel, CurveCollector* curves = nullptr)
        : min_area_(std::max(4.0, static_cast<double>(p.min_area))),
          rdp_tol_(kRdpTolBase + (p.epsilon / 100.0) * kRdpTolRange),
          h_(static_cast<double>(height)),
          length_left_(limits.max_length),
          segments_left_(limits.max_segments),
          cancel_(cancel),
          current_(h_, limits.max_held_samples),
          curves_(curves) {}

    void begin_path() {
        current_.clear();
        first_ = true;
    }

    void segment(const svg::Segment& seg) override {
        if (is_set(cancel_)) throw Cancelled();
        if (failure_) return;  // parsing goes on only to find malformed data
        try {
            add(seg);
        } catch (const Cancelled&) {
            throw;
        } catch (const Error& e) {
            failure_ = std::string(e.what());
        }
    }

    // The segments of one subpath, in drawing order.
    void path_segments(const std::vector<svg::Segment>& segs) {
        for (const svg::Segment& seg : segs) segment(seg);
    }

    void end_path() {
        if (is_set(cancel_)) throw Cancelled();
        if (!failure_) finish();
    }

    Contours take() {
        if (failure_) throw Error(*failure_);
        return std::move(out_);
    }

  private:
    void add(const svg::Segment& seg) {
        if (!first_) {
            const svg::Point b = seg.start();
            const double dx = b.x - prev_end_.x, dy = b.y - prev_end_.y;
            if (std::sqrt(dx * dx + dy * dy) > kJumpThreshold) {
                finish();
                current_.clear();
            }
        }
        first_ = false;
        prev_end_ = seg.end();
        const double len = seg.length();
        if (!std::isfinite(len)) {
            throw Error(ErrorCode::PotraceSegmentLength);
        }
        segments_left_ -= 1.0;
        if (segments_left_ < 0) throw Error("Nieprawidłowy wynik potrace: zbyt wiele odcinków");
        length_left_ -= len;
        if (length_left_ < 0) {
            throw Error("Nieprawidłowy wynik potrace: ścieżki dłuższe, niż pozwala rozmiar obrazu");
        }
        const int n = sample_count(len);
        budget_ -= n;
        if (budget_ < 0) throw Error("Nieprawidłowy wynik potrace: zbyt wiele punktów");
        current_.append(seg, n, cancel_);
        if (curves_) curves_->add(seg);
    }

    // Finishes the contour so far; its curves are kept when it is.
    void finish() {
        const std::size_t before = out_.size();
        finalize_sampled(current_, min_area_, rdp_tol_, out_, cancel_);
        if (curves_) curves_->end_contour(out_.size() > before);
    }

    double min_area_, rdp_tol_, h_;
    double length_left_, segments_left_;
    const std::atomic<bool>* cancel_;
    double budget_ = kMaxSamples;
    bool first_ = true;
    svg::Point prev_end_;
    SampledContour current_;
    Contours out_;
    CurveCollector* curves_;
    std::optional<std::string> failure_;
};

// Samples what `feed` hands the sampler; with curves, the tracer's segments
// of each kept contour are collected too.
template <class Feed>
Contours sample_with_curves(int height, const VectorizeParams& p, const SampleLimits& limits,
                            const std::atomic<bool>* cancel, Curves* curves, Feed feed) {
    std::optional<CurveCollector> collector;
    if (curves) collector.emplace(static_cast<double>(height));
    Sampler s(height, p, limits, cancel, collector ? &*collector : nullptr);
    feed(s);
    Contours out = s.take();
    if (curves) *curves = collector->take();
    return out;
}

}  // namespace

Contours sample_path_data(const std::vector<QByteArray>& path_data, int height,
                          const VectorizeParams& p, const SampleLimits& limits,
                          const std::atomic<bool>* cancel, Curves* curves) {
    return sample_with_curves(height, p, limits, cancel, curves, [&](Sampler& s) {
        for (const QByteArray& d : path_data) {
            s.begin_path();
            svg::parse_path_data(std::string_view(d.constData(), d.size()), s);
            s.end_path();
        }
    });
}

Contours sample_drawing(const PotraceDrawing& drawing, int height, const VectorizeParams& p,
                        const SampleLimits& limits, const std::atomic<bool>* cancel,
                        Curves* curves) {
    return sample_with_curves(height, p, limits, cancel, curves, [&](Sampler& s) {
        s.begin_path();
        drawing.for_each_path(
            [&](const std::vector<svg::Segment>& segs) { s.path_segments(segs); });
        s.end_path();
    });
}

void CurveCollector::add(const svg::Segment& seg) {
    const svg::Point a = seg.start(), b = seg.end();
    switch (seg.kind()) {
        case svg::Segment::Kind::Line:
            if (a != b) current_.push_back(CurveSegment::line(map(a.x, a.y), map(b.x, b.y)));
            return;
        case svg::Segment::Kind::Cubic: {
            const svg::Point c1 = seg.control(1), c2 = seg.control(2);
            current_.push_back(CurveSegment::cubic(map(a.x, a.y), map(c1.x, c1.y), map(c2.x, c2.y),
                                                   map(b.x, b.y)));
            return;
        }
        case svg::Segment::Kind::Quad: {
            const cv::Point2d pa = map(a.x, a.y), pb = map(b.x, b.y);
            const cv::Point2d c = map(seg.control(1).x, seg.control(1).y);
            current_.push_back(CurveSegment::cubic(pa, pa + (c - pa) * (2.0 / 3.0),
                                                   pb + (c - pb) * (2.0 / 3.0), pb));
            return;
        }
        case svg::Segment::Kind::Arc: {
            // Not in the tracer's drawings; kept as chords of the ellipse.
            constexpr int kPieces = 16;
            svg::Point prev = a;
            for (int i = 1; i <= kPieces; ++i) {
                const svg::Point p = i == kPieces ? b : seg.point(static_cast<double>(i) / kPieces);
                if (p != prev)
                    current_.push_back(CurveSegment::line(map(prev.x, prev.y), map(p.x, p.y)));
                prev = p;
            }
            return;
        }
    }
}

void CurveCollector::end_contour(bool kept) {
    if (kept) out_.push_back(std::move(current_));
    current_ = Curve();
}

}  // namespace qv
