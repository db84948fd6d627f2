// Paint time of the preview with 1,000,000 contour points (1000 contours of
// 1000 points) over a 2000x1500 background, fitted in a 1600x1000 view,
// rendered into a QImage on the offscreen platform. "moving" frames pan the
// view by a pixel each time, so the contours are drawn again every frame (a
// pan or a zoom); still frames reuse the drawn contours (a crop drag, the busy
// overlay's animation).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "preview/preview_widget.h"

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
#define QV_HAVE_BENCHMARK 1
#endif

namespace {

qv::Contours make_contours(int count, int points) {
    qv::Contours out;
    out.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        qv::Contour contour;
        contour.reserve(static_cast<size_t>(points));
        const double cx = 100.0 + (c % 40) * 45.0;
        const double cy = 100.0 + (c / 40) * 52.0;
        for (int i = 0; i < points; ++i) {
            const double t = 2.0 * M_PI * i / points;
            const double r = 20.0 + 4.0 * std::sin(7.0 * t);
            contour.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
        }
        out.push_back(std::move(contour));
    }
    return out;
}

struct Scene {
    qv::PreviewWidget widget;
    QImage target{1600, 1000, QImage::Format_ARGB32_Premultiplied};
    explicit Scene(bool background = true, bool contours = true) {
        widget.resize(1600, 1000);
        QPixmap bg(2000, 1500);
        bg.fill(QColor(40, 40, 40));
        widget.set_source_pixmap(bg, true);
        if (!background) widget.set_source_pixmap(QPixmap());  // keeps the fitted view
        if (contours) widget.set_contours(make_contours(1000, 1000));
    }
    void frame() { widget.render(&target); }
    void moved_frame() {
        const QPointF o = widget.offset();
        widget.set_view(widget.zoom(), o + QPointF(flip_ ? 1.0 : -1.0, 0.0));
        flip_ = !flip_;
        frame();
    }

  private:
    bool flip_ = false;
};

}  // namespace

#ifdef QV_HAVE_BENCHMARK
// Whole frame, then its two parts: the contours alone and the background alone.
static void BM_PreviewPaint(benchmark::State& state) {
    Scene scene(state.range(0) != 0, state.range(1) != 0);
    const bool moving = state.range(2) != 0;
    for (auto _ : state) {
        if (moving)
            scene.moved_frame();
        else
            scene.frame();
        benchmark::DoNotOptimize(scene.target.constBits());
    }
}
BENCHMARK(BM_PreviewPaint)
    ->ArgNames({"background", "contours_1M_points", "moving"})
    ->Args({1, 1, 1})
    ->Args({0, 1, 1})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(2.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
#else
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Scene scene;
    scene.frame();
    const int frames = 20;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) scene.moved_frame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("preview paint, 1e6 points: %s ms per frame\n",
                QByteArray::number(ms / frames, 'f', 2).constData());
    return 0;
}
#endif
