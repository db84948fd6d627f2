// Timed run of the shop output steps (holes, inside-first order, kerf) against
// the tracing they follow: on the A4 sample page and on a generated page of
// about 100 000 contours (rings: an outline and a hole each).
//
//   bench_shop [RINGS_PER_SIDE]   (default 224: 50 176 rings, 100 352 contours)
#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/vectorize.h"
#include "export/cut_plan.h"
#include "export/kerf.h"
#include "export/shop_output.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

cv::Mat rings_page(int per_side) {
    const int cell = 26;
    cv::Mat img(per_side * cell, per_side * cell, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int y = 0; y < per_side; ++y)
        for (int x = 0; x < per_side; ++x)
            cv::circle(img, {x * cell + cell / 2, y * cell + cell / 2}, 9, cv::Scalar(0, 0, 0), 4);
    return img;
}

void run(const char* name, const cv::Mat& bgr) {
    qv::VectorizeParams p;
    p.hide_bg = true;
    auto t0 = Clock::now();
    const qv::VectorizeResult r = qv::vectorize(bgr, p);
    const double t_trace = ms_since(t0);

    qv::OutputSettings plain;
    const qv::ShopDrawing mapped =
        qv::shop_drawing(r.contours, r.size.width, r.size.height, 0, 500.0, 0, plain);
    std::vector<qv::PlanPath> paths;
    for (const qv::MmContour& c : mapped.paths) paths.push_back({c, true});

    t0 = Clock::now();
    const qv::Hierarchy h = qv::contour_hierarchy(paths);
    const double t_holes = ms_since(t0);
    t0 = Clock::now();
    const auto order = qv::inside_first_order(paths, h, {0, 0}, false);
    const double t_order = ms_since(t0);
    t0 = Clock::now();
    const qv::MmContours kerfed = qv::kerf_offset(mapped.paths, 0.2);
    const double t_kerf = ms_since(t0);

    qv::OutputSettings all;
    all.inside_first = true;
    all.kerf_mm = 0.2;
    t0 = Clock::now();
    const qv::ShopDrawing d =
        qv::shop_drawing(r.contours, r.size.width, r.size.height, 0, 500.0, 0, all);
    const double t_all = ms_since(t0);

    long long nodes = 0;
    for (const auto& c : r.contours) nodes += static_cast<long long>(c.size());
    std::printf("%s: %zu contours, %lld points, tracer %s\n", name, r.contours.size(), nodes,
                r.fallback ? "fallback" : "potrace");
    std::printf("  trace (vectorize)          %9.1f ms\n", t_trace);
    std::printf("  holes                      %9.1f ms  (%.1f %%)\n", t_holes,
                100.0 * t_holes / t_trace);
    std::printf("  inside-first order         %9.1f ms  (%.1f %%)\n", t_order,
                100.0 * t_order / t_trace);
    std::printf("  kerf 0.2 mm                %9.1f ms  (%.1f %%)  %zu -> %zu contours\n", t_kerf,
                100.0 * t_kerf / t_trace, mapped.paths.size(), kerfed.size());
    std::printf(
        "  whole shop drawing         %9.1f ms  (%.1f %%)  travel %.0f mm, as traced "
        "%.0f mm\n",
        t_all, 100.0 * t_all / t_trace, d.report.travel_mm, d.report.travel_spec_mm);
    std::printf("  (%zu steps)\n", order.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int per_side = argc > 1 ? std::atoi(argv[1]) : 224;
    const QString a4 = QDir(QStringLiteral(QV_SAMPLES_DIR))
                           .filePath(QStringLiteral("a4_300dpi_rgba_clipart_2480x3508.png"));
    const cv::Mat page = cv::imread(a4.toStdString(), cv::IMREAD_COLOR);
    if (!page.empty()) run("A4 sample", page);
    run("generated rings", rings_page(per_side));
    return 0;
}
