// How the cost of the spline conversion grows with the number of splines and the
// tolerance, with chords and with arcs: generated drawings of small cubic splines
// (smooth S curves, and noisy ones whose control points zig-zag at random), read,
// converted and saved. Prints per run the CPU seconds, the vertices written, the size
// of the file and the peak memory of the process so far (runs go from small to
// large, so each peak is that run's or an earlier, smaller one's). Runs past the
// vertex budget show the time to the refusal.
//
//   bench_spline_convert [--quick]
//
// The peak memory of converting one file, in a process of its own (peaks only grow):
//   bench_spline_convert --peak N TOL chords|arcs held|streamed
// `held` converts as convert_dxf_file once did (every polyline held in the drawing
// before it is saved), `streamed` with convert_dxf_file (each polyline made as the
// file is written).
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "export/spline_convert.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "process_usage.h"

namespace {

using qvbench::cpu_seconds;
using qvbench::peak_rss_mb;

// n cubic splines of 6 control points, about 10 units long, on a grid.
std::string drawing(int n, bool noisy) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-3.0, 3.0);
    std::string text =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1018\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n";
    text.reserve(static_cast<std::size_t>(n) * 420);
    char buf[128];
    for (int i = 0; i < n; ++i) {
        const double x0 = (i % 300) * 12.0, y0 = (i / 300) * 12.0;
        text += "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n10\n 73\n6\n";
        for (const char* k : {"0", "0", "0", "0", "0.33", "0.67", "1", "1", "1", "1"})
            text += std::string(" 40\n") + k + "\n";
        for (int k = 0; k < 6; ++k) {
            const double x = x0 + 2.0 * k;
            const double y = y0 + (noisy ? jitter(rng) : 3.0 * std::sin(k * 1.3));
            std::snprintf(buf, sizeof buf, " 10\n%.4f\n 20\n%.4f\n 30\n0.0\n", x, y);
            text += buf;
        }
    }
    return text + "  0\nENDSEC\n  0\nEOF\n";
}

void run(int n, bool noisy, double tol, bool arcs, const QString& out) {
    const qv::dxf::Document original = qv::dxf::Document::read_bytes(drawing(n, noisy));
    qv::dxf::Document doc = original;
    qv::SplineConvertOptions o;
    o.tolerance = tol;
    o.arcs = arcs;
    const double t0 = cpu_seconds();
    std::size_t vertices = 0;
    long long bytes = -1;
    const char* outcome = "ok";
    try {
        qv::convert_splines(doc, o);
        for (auto e : doc.modelspace())
            if (doc.kind(e) == qv::dxf::EntityKind::LwPolyline)
                vertices += doc.lwpolyline(e).points.size();
        doc.save(out);
        std::FILE* f = std::fopen(out.toLocal8Bit().constData(), "rb");
        if (f) {
            std::fseek(f, 0, SEEK_END);
            bytes = std::ftell(f);
            std::fclose(f);
        }
    } catch (const qv::Error&) {
        outcome = "refused";
    }
    const double t = cpu_seconds() - t0;
    std::printf(
        "%-6s %7d  tol %-8g %-6s  %8.3f s  %9zu vertices  %7.1f MB file  %7.1f MB peak  %s\n",
        noisy ? "noisy" : "smooth", n, tol, arcs ? "arcs" : "chords", t, vertices, bytes / 1e6,
        peak_rss_mb(), outcome);
    std::fflush(stdout);
}

// Converts a generated drawing of n smooth splines from a file to a file; prints the
// peak memory before and after the conversion.
int peak(int n, double tol, bool arcs, bool streamed) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.dxf"), out = dir.filePath("out.dxf");
    {
        const std::string text = drawing(n, false);
        std::FILE* f = std::fopen(in.toLocal8Bit().constData(), "wb");
        if (!f) return 1;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const double before = peak_rss_mb();
    qv::SplineConvertOptions o;
    o.tolerance = tol;
    o.arcs = arcs;
    const double t0 = cpu_seconds();
    int count = 0;
    if (streamed) {
        count = qv::convert_dxf_file(in, out, o).count;
    } else {
        qv::dxf::Document doc = qv::dxf::Document::read_file(in);
        count = qv::convert_splines(doc, o);
        doc.set_acadver("AC1018");
        doc.save(out);
    }
    const double t = cpu_seconds() - t0;
    std::FILE* f = std::fopen(out.toLocal8Bit().constData(), "rb");
    long long bytes = -1;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    std::printf(
        "%-8s %7d splines  tol %-8g %-6s  %8.3f s  %7.1f MB file  peak %7.1f MB "
        "(%.1f MB before converting)\n",
        streamed ? "streamed" : "held", count, tol, arcs ? "arcs" : "chords", t, bytes / 1e6,
        peak_rss_mb(), before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--peak")
        return peak(std::atoi(argv[2]), std::atof(argv[3]), std::string(argv[4]) == "arcs",
                    std::string(argv[5]) == "streamed");
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    QTemporaryDir dir;
    const QString out = dir.filePath("out.dxf");
    const int top = quick ? 4000 : 64000;
    for (const bool noisy : {false, true})
        for (const bool arcs : {false, true})
            for (const double tol : {0.1, 0.001})
                for (int n = 1000; n <= top; n *= 4) run(n, noisy, tol, arcs, out);
    // The finest tolerance: a few hundred vertices a spline, arcs fitted to thousands of
    // points each; the budget stops the larger drawings before anything is written.
    for (const bool arcs : {false, true})
        for (int n = 250; n <= (quick ? 1000 : 64000); n *= 4) run(n, false, 1e-6, arcs, out);
    return 0;
}
