#include "engine/tracers/potrace_lib.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef QV_HAVE_POTRACELIB
#include <potracelib.h>
#endif

namespace qv {

#ifdef QV_HAVE_POTRACELIB

namespace {

// The potrace program's SVG output: coordinates scaled by 10 and rounded to
// whole numbers, half up.
constexpr double kUnit = 10.0;

svg::Point quantised(const potrace_dpoint_t& p) {
    return {std::floor(p.x * kUnit + 0.5), std::floor(p.y * kUnit + 0.5)};
}

// The number the program reads from the three-decimal text it is given.
double as_argument(double v) {
    return QString::number(v, 'f', 3).toDouble();
}

// The ink (level 0) of 8 mask pixels as the bits of a byte, the first pixel
// in the most significant bit. On a little-endian machine the first pixel is
// the lowest byte of the word read.
inline potrace_word ink_bits(const std::uint8_t* px) {
    std::uint64_t v;
    std::memcpy(&v, px, sizeof v);
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL;
    // 0x80 in each byte that is 0, 0 in every other byte (no carries between
    // bytes: each sum is at most 0xFE).
    const std::uint64_t zero = ~(((v & kLow7) + kLow7) | v) & kHigh;
    // Moves the flag of byte i (bit 8i + 7) to bit 63 - i; the products land
    // on distinct bits, so nothing carries into the top byte.
    return static_cast<potrace_word>(((zero >> 7) * 0x8040201008040201ULL) >> 56);
}

// Packs the mask into potrace's bitmap: bottom row first, one bit per pixel,
// the leftmost pixel in the most significant bit, set for ink (level 0).
struct Bitmap {
    std::vector<potrace_word> words;
    potrace_bitmap_t bm{};

    explicit Bitmap(const cv::Mat& mask) {
        constexpr int kBits = static_cast<int>(sizeof(potrace_word) * CHAR_BIT);
        bm.w = mask.cols;
        bm.h = mask.rows;
        bm.dy = (mask.cols + kBits - 1) / kBits;
        words.assign(static_cast<std::size_t>(bm.dy) * static_cast<std::size_t>(bm.h), 0);
        for (int y = 0; y < bm.h; ++y) {
            const std::uint8_t* row = mask.ptr<std::uint8_t>(bm.h - 1 - y);
            potrace_word* out = words.data() + static_cast<std::size_t>(y) * bm.dy;
            for (int wi = 0; wi < bm.dy; ++wi) {
                const int x0 = wi * kBits, x1 = std::min(bm.w, x0 + kBits);
                potrace_word w = 0;
                int x = x0;
                if constexpr (std::endian::native == std::endian::little) {
                    for (; x + 8 <= x1; x += 8) w = (w << 8) | ink_bits(row + x);
                }
                for (; x < x1; ++x) {
                    w = (w << 1) | static_cast<potrace_word>(row[x] == 0);
                }
                out[wi] = w << (kBits - (x1 - x0));
            }
        }
        bm.map = words.data();
    }

    cv::Mat unpacked() const {
        constexpr int kBits = static_cast<int>(sizeof(potrace_word) * CHAR_BIT);
        cv::Mat mask(bm.h, bm.w, CV_8UC1);
        for (int y = 0; y < bm.h; ++y) {
            const potrace_word* in = words.data() + static_cast<std::size_t>(y) * bm.dy;
            std::uint8_t* row = mask.ptr<std::uint8_t>(bm.h - 1 - y);
            for (int x = 0; x < bm.w; ++x) {
                const potrace_word bit = in[x / kBits] >> (kBits - 1 - x % kBits);
                row[x] = (bit & 1) != 0 ? 0 : 255;
            }
        }
        return mask;
    }
};

}  // namespace

// One run: its bitmap, parameters and result, shared by the caller and the
// thread that traces until both are done with it.
struct PotraceDrawing::State {
    Bitmap bitmap;
    potrace_param_t* param = nullptr;
    potrace_state_t* result = nullptr;
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    int error = 0;  // errno after a failed run

    explicit State(const cv::Mat& mask) : bitmap(mask) {}
    ~State() {
        if (result != nullptr) {
            // A run that ran out of memory midway can leave arrays its error
            // path already freed in the paths it hands back; freeing the paths
            // again corrupts the heap. They are left to the system instead.
            if (result->status != POTRACE_STATUS_OK) result->plist = nullptr;
            potrace_state_free(result);
        }
        if (param != nullptr) potrace_param_free(param);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

namespace {

// Walks the paths in the order the SVG output writes them with --flat: each
// outer path, then its holes, then (recursively) what lies inside the holes.
template <class F>
void walk(const potrace_path_t* tree, F& f) {
    for (const potrace_path_t* p = tree; p != nullptr; p = p->sibling) {
        f(p->curve);
        for (const potrace_path_t* q = p->childlist; q != nullptr; q = q->sibling) f(q->curve);
        for (const potrace_path_t* q = p->childlist; q != nullptr; q = q->sibling) {
            walk(q->childlist, f);
        }
    }
}

void segments_of(const potrace_curve_t& curve, std::vector<svg::Segment>& out) {
    out.clear();
    const int n = curve.n;
    if (n <= 0) return;
    const svg::Point start = quantised(curve.c[n - 1][2]);
    svg::Point cur = start;
    for (int i = 0; i < n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            const svg::Point a = quantised(c[1]), b = quantised(c[2]);
            out.push_back(svg::Segment::line(cur, a));
            out.push_back(svg::Segment::line(a, b));
            cur = b;
        } else {
            const svg::Point c1 = quantised(c[0]), c2 = quantised(c[1]), b = quantised(c[2]);
            out.push_back(svg::Segment::cubic(cur, c1, c2, b));
            cur = b;
        }
    }
    // The closing command draws a line back when the path ends elsewhere.
    if (!(cur == start)) out.push_back(svg::Segment::line(cur, start));
}

}  // namespace

bool potrace_library_available() {
    return true;
}

PotraceDrawing::PotraceDrawing(std::shared_ptr<State> state) : state_(std::move(state)) {}
PotraceDrawing::~PotraceDrawing() = default;
PotraceDrawing::PotraceDrawing(PotraceDrawing&&) noexcept = default;
PotraceDrawing& PotraceDrawing::operator=(PotraceDrawing&&) noexcept = default;

std::size_t PotraceDrawing::segment_count() const {
    std::size_t count = 0;
    auto add = [&count](const potrace_curve_t& c) {
        for (int i = 0; i < c.n; ++i) count += c.tag[i] == POTRACE_CORNER ? 2 : 1;
    };
    walk(state_->result->plist, add);
    return count;
}

void PotraceDrawing::for_each_path(
    const std::function<void(const std::vector<svg::Segment>&)>& path) const {
    std::vector<svg::Segment> segs;
    auto each = [&](const potrace_curve_t& c) {
        segments_of(c, segs);
        path(segs);
    };
    walk(state_->result->plist, each);
}

cv::Mat PotraceDrawing::mask() const {
    return state_->bitmap.unpacked();
}

namespace {

PotraceLibOutcome trace_state(std::shared_ptr<PotraceDrawing::State> state, bool mask_taken,
                              const TraceParams& tp, int timeout_ms,
                              const std::atomic<bool>* cancel) {
    using Status = PotraceLibOutcome::Status;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
    const auto failed = [&] {
        PotraceLibOutcome r{Status::Failed, nullptr, {}};
        if (mask_taken) r.mask = state->bitmap.unpacked();
        return r;
    };

    state->param = potrace_param_default();
    if (state->param == nullptr) return failed();
    state->param->turdsize = std::max(1, tp.turdsize);
    state->param->alphamax = as_argument(tp.alphamax);
    state->param->opttolerance = as_argument(tp.opttol);

    // The tracing thread holds the state until it is done, so a caller that
    // stops waiting leaves nothing behind it.
    try {
        std::thread([state] {
            errno = 0;
            potrace_state_t* r = potrace_trace(state->param, &state->bitmap.bm);
            const int error = errno;
            const std::lock_guard<std::mutex> lock(state->m);
            state->result = r;
            state->error = error;
            state->finished = true;
            state->cv.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        // No memory for the thread's stack, as a rule.
        if (e.code() == std::errc::resource_unavailable_try_again)
            return {Status::OutOfMemory, nullptr, {}};
        return failed();
    }

    std::unique_lock<std::mutex> lock(state->m);
    constexpr auto kPoll = std::chrono::milliseconds(10);
    while (!state->finished) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            return {Status::Cancelled, nullptr, {}};
        }
        const auto now = Clock::now();
        if (now >= deadline) return {Status::TimedOut, nullptr, {}};
        state->cv.wait_for(lock, std::min<Clock::duration>(kPoll, deadline - now));
    }
    lock.unlock();
    if (state->result == nullptr || state->result->status != POTRACE_STATUS_OK) {
        // potrace fails only when an allocation fails; tracing with the
        // fallback instead would make another drawing, not the one asked for.
        if (state->error == ENOMEM) return {Status::OutOfMemory, nullptr, {}};
        return failed();
    }
    return {Status::Done, std::make_unique<PotraceDrawing>(std::move(state)), {}};
}

}  // namespace

PotraceLibOutcome potrace_lib_trace(const cv::Mat& mask, const TraceParams& tp, int timeout_ms,
                                    const std::atomic<bool>* cancel) {
    return trace_state(std::make_shared<PotraceDrawing::State>(mask), false, tp, timeout_ms,
                       cancel);
}

PotraceLibOutcome potrace_lib_trace(cv::Mat&& mask, const TraceParams& tp, int timeout_ms,
                                    const std::atomic<bool>* cancel) {
    auto state = std::make_shared<PotraceDrawing::State>(mask);
    mask.release();
    return trace_state(std::move(state), true, tp, timeout_ms, cancel);
}

#else  // without potrace's library

struct PotraceDrawing::State {};

bool potrace_library_available() {
    return false;
}

PotraceDrawing::PotraceDrawing(std::shared_ptr<State> state) : state_(std::move(state)) {}
PotraceDrawing::~PotraceDrawing() = default;
PotraceDrawing::PotraceDrawing(PotraceDrawing&&) noexcept = default;
PotraceDrawing& PotraceDrawing::operator=(PotraceDrawing&&) noexcept = default;

std::size_t PotraceDrawing::segment_count() const {
    return 0;
}

void PotraceDrawing::for_each_path(
    const std::function<void(const std::vector<svg::Segment>&)>&) const {}

cv::Mat PotraceDrawing::mask() const {
    return {};
}

PotraceLibOutcome potrace_lib_trace(const cv::Mat&, const TraceParams&, int,
                                    const std::atomic<bool>*) {
    return {};
}

PotraceLibOutcome potrace_lib_trace(cv::Mat&&, const TraceParams&, int, const std::atomic<bool>*) {
    return {};
}

#endif

}  // namespace qv
