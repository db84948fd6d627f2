#include "engine/trace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/bmp/bmp1.h"
#include "platform/error.h"
#include "platform/process/run_process.h"

namespace qv {

namespace {

// Upper bound on the samples of one tracing run; potrace's drawings of real
// images stay far below it, a hostile or broken drawing is refused.
constexpr double kMaxSamples = 200'000'000.0;

QString timeout_message(int timeout_ms) {
    const QString secs = timeout_ms % 1000 == 0 ? QString::number(timeout_ms / 1000)
                                                : QString::number(timeout_ms / 1000.0);
    return QStringLiteral("Przekroczono limit czasu: potrace nie zakończył pracy w ciągu %1 s")
        .arg(secs);
}

}  // namespace

void finalize_contour(const Contour& pts, double min_area, double rdp_tol, Contours& out) {
    if (pts.size() < 3) return;
    double minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (const auto& q : pts) {
        minx = std::min(minx, q.x);
        maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y);
        maxy = std::max(maxy, q.y);
    }
    if ((maxx - minx) * (maxy - miny) < min_area) return;
    Contour simplified = rdp_simplify(pts, rdp_tol);
    if (simplified.size() >= 3) out.push_back(std::move(simplified));
}

QStringList potrace_arguments(const QString& bmp_path, const QString& svg_path,
                              const TraceParams& tp) {
    return {bmp_path,
            QStringLiteral("-s"),
            QStringLiteral("-o"),
            svg_path,
            QStringLiteral("--flat"),
            QStringLiteral("-t"),
            QString::number(std::max(1, tp.turdsize)),
            QStringLiteral("-a"),
            QString::number(tp.alphamax, 'f', 3),
            QStringLiteral("--opttolerance"),
            QString::number(tp.opttol, 'f', 3)};
}

QString trace_temp_template() {
    return QDir::tempPath() + QStringLiteral("/quorvane-trace-XXXXXX");
}

int sample_count(double length) {
    const double n = std::floor(std::abs(length) / 3.0);
    if (!(n < static_cast<double>(std::numeric_limits<int>::max()))) {
        throw Error("Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości");
    }
    return std::max(3, static_cast<int>(n));
}

void append_samples(const svg::Segment& seg, double height, Contour& out) {
    const int n = sample_count(seg.length());
    for (int j = 0; j < n; ++j) {
        const svg::Point q = seg.point(static_cast<double>(j) / n);
        out.emplace_back(q.x / 10.0, height - q.y / 10.0);
    }
}

Contours sample_paths(const std::vector<svg::PathElement>& paths, int height,
                      const VectorizeParams& p) {
    const double min_area = std::max(4.0, static_cast<double>(p.min_area));
    const double rdp_tol = RDP_TOL_BASE + (p.epsilon / 100.0) * RDP_TOL_RANGE;
    const double h = static_cast<double>(height);
    Contours out;
    Contour current;
    double budget = kMaxSamples;
    for (const auto& path : paths) {
        current.clear();
        for (std::size_t i = 0; i < path.segments.size(); ++i) {
            const svg::Segment& seg = path.segments[i];
            if (i > 0) {
                const svg::Point a = path.segments[i - 1].end(), b = seg.start();
                if (std::hypot(b.x - a.x, b.y - a.y) > JUMP_THRESHOLD) {
                    finalize_contour(current, min_area, rdp_tol, out);
                    current.clear();
                }
            }
            const double len = seg.length();
            if (!std::isfinite(len)) {
                throw Error("Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości");
            }
            budget -= std::max(3.0, std::floor(len / 3.0));
            if (budget < 0) throw Error("Nieprawidłowy wynik potrace: zbyt wiele punktów");
            append_samples(seg, h, current);
        }
        finalize_contour(current, min_area, rdp_tol, out);
    }
    return out;
}

TraceResult run_potrace(const cv::Mat& mask, const TraceParams& tp, const VectorizeParams& p,
                        const TraceOptions& opt) {
    if (mask.empty() || mask.type() != CV_8UC1) {
        throw Error("Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego");
    }
    auto fallback = [&] { return TraceResult{findcontours_fallback(mask, p), true}; };

    const QString program = resolve_program(opt.potrace_program);
    if (program.isEmpty()) return fallback();

    std::vector<svg::PathElement> paths;
    {
        QTemporaryDir dir(trace_temp_template());
        if (!dir.isValid()) {
            throw Error(QStringLiteral("Nie można utworzyć katalogu tymczasowego: %1")
                            .arg(dir.errorString())
                            .toStdString());
        }
        const QString bmp = dir.filePath(QStringLiteral("img.bmp"));
        const QString svg = dir.filePath(QStringLiteral("img.svg"));
        write_bmp1(bmp, mask.data, mask.cols, mask.rows, mask.step[0]);

        ProcessOptions po;
        po.timeout_ms = opt.timeout_ms;
        po.cancel = opt.cancel;
        const ProcessResult pr = run_process(program, potrace_arguments(bmp, svg, tp), po);
        switch (pr.status) {
            case ProcessResult::Status::Cancelled:
                throw Cancelled();
            case ProcessResult::Status::TimedOut:
                throw Error(timeout_message(opt.timeout_ms).toStdString());
            case ProcessResult::Status::FailedToStart:
            case ProcessResult::Status::Crashed:
                return fallback();
            case ProcessResult::Status::Finished:
                break;
        }
        if (pr.exit_code != 0 || !QFileInfo(svg).isFile()) return fallback();
        try {
            paths = svg::read_svg_paths(svg);
        } catch (const std::exception&) {
            return fallback();
        }
    }
    return TraceResult{sample_paths(paths, mask.rows, p), false};
}

TraceResult trace(const cv::Mat& mask, const VectorizeParams& p, const TraceOptions& opt) {
    TraceResult r = run_potrace(mask, tracing_params(p), p, opt);
    std::erase_if(r.contours, [](const Contour& c) { return c.size() < 6; });
    return r;
}

}  // namespace qv
