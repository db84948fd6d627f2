// Timed run of the vectorisation engine on a large generated line drawing and
// the largest sample picture: preprocessing, potrace, reading + sampling +
// thinning, the whole tracing, and potrace alone on the same bitmap.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/clahe.h"
#include "engine/cross_morph.h"
#include "engine/preprocess.h"
#include "engine/trace.h"
#include "engine/tracers/potrace_io/bmp1.h"
#include "engine/tracers/potrace_io/run_process.h"
#include "engine/tracers/potrace_io/svg_path.h"
#include "engine/vectorize.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of steady_clock time elapsed since t0.
double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Fixed seed, so every run draws the same 400 circles, 600 lines and 300 texts. Anti-aliasing
// leaves grey edges for the preprocessing to handle.
cv::Mat line_art(int w, int h) {
    cv::Mat img(h, w, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::RNG rng(12345);
    for (int i = 0; i < 400; ++i) {
        const cv::Point c(rng.uniform(0, w), rng.uniform(0, h));
        const int r = rng.uniform(20, 300);
        cv::circle(img, c, r, cv::Scalar(0, 0, 0), rng.uniform(2, 12), cv::LINE_AA);
    }
    for (int i = 0; i < 600; ++i) {
        cv::line(img, {rng.uniform(0, w), rng.uniform(0, h)},
                 {rng.uniform(0, w), rng.uniform(0, h)}, cv::Scalar(0, 0, 0), rng.uniform(2, 8),
                 cv::LINE_AA);
    }
    for (int i = 0; i < 300; ++i) {
        cv::putText(img, "Quorvane", {rng.uniform(0, w), rng.uniform(0, h)},
                    cv::FONT_HERSHEY_COMPLEX, rng.uniform(1.0, 4.0), cv::Scalar(0, 0, 0),
                    rng.uniform(2, 6), cv::LINE_AA);
    }
    return img;
}

// Times make_mask and then trace() as a whole, then repeats the tracing's steps one by one on the
// same mask: writing the 1-bit BMP, running potrace, reading the SVG path data, and sampling it.
void run(const char* name, const cv::Mat& bgr) {
    const qv::VectorizeParams p;
    auto t0 = Clock::now();
    const cv::Mat mask = qv::make_mask(bgr, p);
    const double t_pre = ms_since(t0);

    t0 = Clock::now();
    const qv::TraceResult tr = qv::trace(mask, p);
    const double t_trace = ms_since(t0);

    // The same steps taken apart: potrace alone, then reading + sampling.
    QTemporaryDir dir;
    const QString bmp = dir.filePath("img.bmp"), svg = dir.filePath("img.svg");
    t0 = Clock::now();
    // Passing the row stride separately allows rows that are padded past mask.cols.
    qv::write_bmp1(bmp, mask.data, mask.cols, mask.rows, mask.step[0]);
    const double t_bmp = ms_since(t0);
    const QString potrace = qv::resolve_program("potrace");
    t0 = Clock::now();
    const auto pr =
        qv::run_process(potrace, qv::potrace_arguments(bmp, svg, qv::tracing_params(p)), {});
    const double t_potrace = ms_since(t0);
    t0 = Clock::now();
    const auto paths = qv::svg::read_svg_path_data(svg);
    const double t_read = ms_since(t0);
    t0 = Clock::now();
    const qv::Contours cs = qv::sample_path_data(paths, mask.rows, p);
    const double t_sample = ms_since(t0);
    std::size_t segs = 0, pts = 0;
    // Counts the segments by parsing the path data again, outside the timed spans, so the count
    // adds nothing to t_read.
    struct Count final : qv::svg::SegmentSink {
        std::size_t n = 0;
        void segment(const qv::svg::Segment&) override { ++n; }
    } count;
    for (const auto& d : paths)
        qv::svg::parse_path_data(std::string_view(d.constData(), d.size()), count);
    segs = count.n;
    for (const auto& c : cs) pts += c.size();

    // FALLBACK is marked if the separate potrace run did not finish or trace() reported a
    // fallback.
    std::printf(
        "%s (%dx%d)%s\n", name, bgr.cols, bgr.rows,
        pr.status == qv::ProcessResult::Status::Finished && !tr.fallback ? "" : "  [FALLBACK]");
    std::printf("  preprocessing           %9.1f ms\n", t_pre);
    std::printf("  tracing (whole)         %9.1f ms  (%zu contours kept)\n", t_trace,
                tr.contours.size());
    std::printf("  bitmap write            %9.1f ms\n", t_bmp);
    std::printf("  potrace alone           %9.1f ms\n", t_potrace);
    std::printf("  read svg                %9.1f ms  (%zu segments)\n", t_read, segs);
    std::printf("  sample + simplify       %9.1f ms  (%zu points)\n", t_sample, pts);
    // For example, read 20 ms plus sample 30 ms against potrace 500 ms prints 10.0 %.
    std::printf("  read+sample+simplify    %9.1f ms  = %.1f %% of potrace\n", t_read + t_sample,
                100.0 * (t_read + t_sample) / t_potrace);
    // A ratio above 1 means the whole pipeline costs more than preprocessing plus bare potrace.
    std::printf("  total (pre + tracing)   %9.1f ms  = %.3f x (pre + potrace alone)\n",
                t_pre + t_trace, (t_pre + t_trace) / (t_pre + t_potrace));
}

// The window's run after a slider release: process CPU time (all threads)
// of vectorize() for a change of a late parameter, with the stage cache the
// window keeps and without it.
void retrace(const char* name, const cv::Mat& bgr) {
    // std::clock measures the CPU time of the whole process, so work on every thread counts.
    const auto cpu_ms = [](std::clock_t t0) {
        return 1000.0 * static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    };
    struct Change {
        const char* what;
        void (*apply)(qv::VectorizeParams&);
    };
    const Change changes[] = {
        {"edge accuracy 0 -> 40", [](qv::VectorizeParams& p) { p.epsilon = 40; }},
        {"small-detail filter -> 200", [](qv::VectorizeParams& p) { p.min_area = 200; }},
        {"path smoothing 3 -> 10", [](qv::VectorizeParams& p) { p.smooth = 10; }},
        {"threshold 86 -> 120", [](qv::VectorizeParams& p) { p.thresh = 120; }},
    };
    std::printf("%s: one run after a slider release, process CPU\n", name);
    for (const Change& c : changes) {
        // The first call fills the cache using default parameters. Only the second call, made
        // after one parameter changes, is timed, and it can reuse the cached earlier stages.
        qv::VectorizeParams p;
        qv::VectorizeOptions cached;
        cached.cache = std::make_shared<qv::StageCache>();
        qv::vectorize(bgr, p, cached);
        c.apply(p);
        std::clock_t t0 = std::clock();
        qv::vectorize(bgr, p, cached);
        const double with_cache = cpu_ms(t0);
        t0 = std::clock();
        // Empty options mean no cache, so every stage is run again.
        qv::vectorize(bgr, p, {});
        const double without = cpu_ms(t0);
        std::printf("  %-28s %7.1f ms with the stage cache, %7.1f ms without\n", c.what, with_cache,
                    without);
    }
}

// The equalisation and the mask smoothing against OpenCV's, process CPU time
// (all threads), fastest of five.
void steps(const char* name, const cv::Mat& bgr) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // Runs fn five times and returns the smallest CPU time in ms.
    const auto fastest = [](auto&& fn) {
        double best = 1e300;
        for (int k = 0; k < 5; ++k) {
            const std::clock_t t0 = std::clock();
            fn();
            best = std::min(best, 1000.0 * static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
        }
        return best;
    };
    const cv::Ptr<cv::CLAHE> clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
    cv::Mat eq, work;
    const double cv_clahe = fastest([&] { clahe->apply(grey, eq); });
    // The clone is counted in our timing: it keeps the input untouched for the next run, since the
    // equalisation writes in place.
    const double our_clahe = fastest([&] {
        work = grey.clone();
        qv::equalize_clahe(work, work, 2.0, cv::Size(8, 8));
    });
    cv::Mat mask;
    // 86 matches the default threshold named in retrace's change list.
    cv::threshold(eq, mask, 86, 255, cv::THRESH_BINARY);
    const cv::Mat el = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    const double cv_morph = fastest([&] {
        work = mask.clone();
        cv::morphologyEx(work, work, cv::MORPH_CLOSE, el);
        cv::morphologyEx(work, work, cv::MORPH_OPEN, el);
    });
    const double our_morph = fastest([&] {
        work = mask.clone();
        qv::close_cross3(work);
        qv::open_cross3(work);
    });
    std::printf(
        "%s: CLAHE %.1f ms (OpenCV %.1f ms), closing + opening %.1f ms (OpenCV %.1f ms),"
        " CPU incl. a copy\n",
        name, our_clahe, cv_clahe, our_morph, cv_morph);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const cv::Mat art = line_art(4000, 3000);
    steps("generated line art", art);
    run("generated line art", art);
    // IMREAD_UNCHANGED keeps an alpha channel. The conversions below bring four or one channels to
    // the three that cvtColor(BGR2GRAY) in steps expects; BGRA2BGR drops the alpha without
    // blending.
    cv::Mat big =
        cv::imread(QV_SAMPLES_DIR "/a4_300dpi_rgba_clipart_2480x3508.png", cv::IMREAD_UNCHANGED);
    if (big.empty()) {
        std::fprintf(stderr, "sample not found\n");
        return 1;
    }
    if (big.channels() == 4) cv::cvtColor(big, big, cv::COLOR_BGRA2BGR);
    if (big.channels() == 1) cv::cvtColor(big, big, cv::COLOR_GRAY2BGR);
    steps("a4_300dpi_rgba_clipart", big);
    run("a4_300dpi_rgba_clipart", big);
    retrace("a4_300dpi_rgba_clipart", big);
    return 0;
}
