// How soon the centre-line tracer stops after a cancel, on salt-and-pepper
// noise of 16 and 64 megapixels (the adversarial input: a skeleton of
// millions of tiny pieces). The checkpoint hook records when the tracer looks
// at its cancel flag; the longest gap between two looks (and between the
// start and the first, and the last and the end) bounds the time a cancel
// waits. OpenCV's steps are watched for a cancel every few milliseconds
// without the hook, so a gap that spans one of them is an upper bound, not
// what a cancel waits there. Then a few real cancels from another thread, at
// spread-out moments. (The output is buffered: it appears at the end.)
//   bench_centerline_cancel [megapixels...]   (default: 16 64)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <thread>
#include <vector>

#include "engine/tracers/centerline.h"
#include "platform/error.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

cv::Mat noise(int megapixels) {
    const int side = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6)));
    cv::Mat ink(side, side, CV_8UC1);
    cv::RNG rng(27);
    rng.fill(ink, cv::RNG::UNIFORM, 0, 2);
    return ink * 255;
}

void gaps(const cv::Mat& ink) {
    std::vector<Clock::time_point> looks;
    looks.reserve(1 << 20);
    qv::CenterlineOptions opt;
    opt.checkpoint = [&] { looks.push_back(Clock::now()); };
    const auto t0 = Clock::now();
    const qv::Contours out = qv::trace_centerlines(ink, opt);
    const auto t1 = Clock::now();
    looks.insert(looks.begin(), t0);
    looks.push_back(t1);
    double worst = 0, at = 0;
    for (std::size_t i = 1; i < looks.size(); ++i) {
        const double g = ms(looks[i] - looks[i - 1]);
        if (g > worst) {
            worst = g;
            at = ms(looks[i - 1] - t0);
        }
    }
    std::printf("  whole run %.0f ms, %zu strokes, %zu looks at the flag\n", ms(t1 - t0),
                out.size(), looks.size() - 2);
    std::printf("  longest time without a look: %.1f ms (from %.0f ms into the run)\n", worst, at);
}

void cancels(const cv::Mat& ink, double run_ms) {
    double worst = 0;
    for (int k = 1; k <= 5; ++k) {
        std::atomic<bool> cancel{false};
        qv::CenterlineOptions opt;
        opt.cancel = &cancel;
        Clock::time_point set_at{}, stopped_at{};
        std::thread t([&] {
            try {
                qv::trace_centerlines(ink, opt);
            } catch (const qv::Cancelled&) {
            }
            stopped_at = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(run_ms * k / 6));
        set_at = Clock::now();
        cancel.store(true);
        t.join();
        const double wait = stopped_at > set_at ? ms(stopped_at - set_at) : 0.0;
        worst = std::max(worst, wait);
        std::printf("  cancel at %.0f ms: stopped %.1f ms later\n", run_ms * k / 6, wait);
    }
    std::printf("  longest wait after a cancel: %.1f ms\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {16, 64};
    for (int mp : sizes) {
        const cv::Mat ink = noise(mp);
        std::printf("%d MP salt-and-pepper noise (%dx%d):\n", mp, ink.cols, ink.rows);
        const auto t0 = Clock::now();
        gaps(ink);
        cancels(ink, ms(Clock::now() - t0));
    }
    return 0;
}
