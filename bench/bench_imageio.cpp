// Decoding speed of the largest picture sample, an AVIF and an A4 PDF page at 300 dpi.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include "platform/imageio/imageio.h"

namespace {

// A file path inside the directory given by QV_SAMPLES_DIR at build time.
QString sample(const char* name) {
    return QDir(QStringLiteral(QV_SAMPLES_DIR)).filePath(name);
}

void BM_ReadPngRgba8MP(benchmark::State& state) {
    const QString path = sample("a4_300dpi_rgba_clipart_2480x3508.png");
    // DoNotOptimize keeps the decoded picture from being discarded as unused.
    for (auto _ : state) benchmark::DoNotOptimize(qv::read_picture(path));
    // Counts pixels, 2480 * 3508 = 8,699,840 per iteration, so the reported rate is pixels per
    // second.
    state.SetItemsProcessed(state.iterations() * 2480 * 3508);
}
BENCHMARK(BM_ReadPngRgba8MP)->Unit(benchmark::kMillisecond);

void BM_ReadJpeg(benchmark::State& state) {
    const QString path = sample("photo_rocket_launch.jpg");
    for (auto _ : state) benchmark::DoNotOptimize(qv::read_picture(path));
}
BENCHMARK(BM_ReadJpeg)->Unit(benchmark::kMillisecond);

void BM_ReadAvif(benchmark::State& state) {
    const QString path = sample("photo_small.avif");
    for (auto _ : state) benchmark::DoNotOptimize(qv::read_picture(path));
}
BENCHMARK(BM_ReadAvif)->Unit(benchmark::kMillisecond);

void BM_RenderPdfA4At300Dpi(benchmark::State& state) {
    const QString path = sample("vector_single_page_A4.pdf");
    for (auto _ : state) benchmark::DoNotOptimize(qv::read_pdf_first_page(path));
}
BENCHMARK(BM_RenderPdfA4At300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // Qt's image plugins are found through the application
    // Takes the benchmark library's own flags out of argc and argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
