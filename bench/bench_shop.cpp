// Timed run of the shop output steps (holes, inside-first order, kerf) against
// the tracing they follow: on the A4 sample page and on a generated page of
// about 100 000 contours (rings: an outline and a hole each).
//
//   bench_shop [RINGS_PER_SIDE [REPEATS]]
//
// RINGS_PER_SIDE defaults to 224 (50 176 rings, 100 352 contours). With
// REPEATS (default 1), each step after the tracing runs that many times and
// the fastest run counts: steadier figures on a busy machine.
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/vectorize.h"
#include "export/cut_plan.h"
#include "export/kerf.h"
#include "export/shop_output.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time and the process's CPU time (all threads) of one step, in ms: on a
// busy machine the CPU time is the steadier figure.
struct Span {
    double wall = 0.0, cpu = 0.0;
};

class Timer {
  public:
    Timer() : wall_(Clock::now()), cpu_(std::clock()) {}
    Span done() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - wall_).count(),
                1000.0 * static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC};
    }

  private:
    Clock::time_point wall_;
    std::clock_t cpu_;
};

void line(const char* what, const Span& t, const Span& trace, const char* extra = "") {
    std::printf("  %-26s %8.1f ms (%5.1f %%)  cpu %8.1f ms (%5.1f %%)%s\n", what, t.wall,
                100.0 * t.wall / trace.wall, t.cpu, 100.0 * t.cpu / trace.cpu, extra);
}

cv::Mat rings_page(int per_side) {
    const int cell = 26;
    cv::Mat img(per_side * cell, per_side * cell, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int y = 0; y < per_side; ++y)
        for (int x = 0; x < per_side; ++x)
            cv::circle(img, {x * cell + cell / 2, y * cell + cell / 2}, 9, cv::Scalar(0, 0, 0), 4);
    return img;
}

// A digest of the results (FNV-1a over their bytes), to compare builds.
class Digest {
  public:
    template <class T>
    void add(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    void add(const qv::MmContours& cs) {
        for (const qv::MmContour& c : cs) {
            add(c.size());
            for (const qv::MmPoint& p : c) {
                add(p.x);
                add(p.y);
            }
        }
    }
    unsigned long long value() const { return h_; }

  private:
    unsigned long long h_ = 14695981039346656037ull;
};

int g_repeats = 1;

// Runs fn g_repeats times; its last result, and in `best` the fastest run's
// wall and CPU time.
template <class Fn>
auto fastest(Span& best, Fn&& fn) {
    best = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    decltype(fn()) out{};
    for (int k = 0; k < g_repeats; ++k) {
        out = {};
        Timer timer;
        auto result = fn();
        const Span t = timer.done();
        out = std::move(result);
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
    }
    return out;
}

void run(const char* name, const cv::Mat& bgr) {
    qv::VectorizeParams p;
    qv::VectorizeOptions no_grey;
    no_grey.keep_grey = false;
    Timer timer;
    const qv::VectorizeResult r = qv::vectorize(bgr, p, no_grey);
    const Span t_trace = timer.done();

    qv::OutputSettings plain;
    const qv::ShopDrawing mapped =
        qv::shop_drawing(r.contours, r.size.width, r.size.height, 0, 500.0, 0, plain);
    std::vector<qv::PlanPath> paths;
    for (const qv::MmContour& c : mapped.paths) paths.push_back({c, true});

    Span t_holes, t_order, t_kerf, t_all;
    const qv::Hierarchy h = fastest(t_holes, [&] { return qv::contour_hierarchy(paths); });
    const auto order = fastest(t_order, [&] {
        return qv::inside_first_order(paths, h, {0, 0}, false);
    });
    const qv::MmContours kerfed =
        fastest(t_kerf, [&] { return qv::kerf_offset(mapped.paths, 0.2, h).paths; });

    qv::OutputSettings all;
    all.inside_first = true;
    all.kerf_mm = 0.2;
    const qv::ShopDrawing d = fastest(t_all, [&] {
        return qv::shop_drawing(r.contours, r.size.width, r.size.height, 0, 500.0, 0, all);
    });

    long long nodes = 0;
    for (const auto& c : r.contours) nodes += static_cast<long long>(c.size());
    std::printf("%s: %zu contours, %lld points, tracer %s\n", name, r.contours.size(), nodes,
                r.fallback ? "fallback" : "potrace");
    std::printf("  %-26s %8.1f ms            cpu %8.1f ms\n", "trace (vectorize)", t_trace.wall,
                t_trace.cpu);
    line("holes", t_holes, t_trace);
    line("inside-first order", t_order, t_trace);
    char extra[160];
    std::snprintf(extra, sizeof extra, "  %zu -> %zu contours", mapped.paths.size(), kerfed.size());
    line("kerf 0.2 mm (holes known)", t_kerf, t_trace, extra);
    std::snprintf(extra, sizeof extra, "  travel %.0f mm, as traced %.0f mm", d.report.travel_mm,
                  d.report.travel_as_traced_mm);
    line("whole shop drawing", t_all, t_trace, extra);
    Digest dh, dorder, dkerf, dall;
    for (std::size_t i = 0; i < h.parent.size(); ++i) {
        dh.add(h.parent[i]);
        dh.add(h.depth[i]);
    }
    for (const qv::CutStep& s : order) {
        dorder.add(s.index);
        dorder.add(s.start);
        dorder.add(s.reverse);
    }
    dkerf.add(kerfed);
    dall.add(d.paths);
    for (int depth : d.depth) dall.add(depth);
    dall.add(d.report.travel_mm);
    std::printf(
        "  (%zu steps; digests: holes %016llx, order %016llx, kerf %016llx, drawing %016llx)\n",
        order.size(), dh.value(), dorder.value(), dkerf.value(), dall.value());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int per_side = argc > 1 ? std::atoi(argv[1]) : 224;
    if (argc > 2) g_repeats = std::max(1, std::atoi(argv[2]));
    const QString a4 = QDir(QStringLiteral(QV_SAMPLES_DIR))
                           .filePath(QStringLiteral("a4_300dpi_rgba_clipart_2480x3508.png"));
    const cv::Mat page = cv::imread(a4.toStdString(), cv::IMREAD_COLOR);
    if (!page.empty()) run("A4 sample", page);
    run("generated rings", rings_page(per_side));
    return 0;
}
