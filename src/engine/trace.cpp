#include "engine/trace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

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

namespace {

void append_n_samples(const svg::Segment& seg, int n, double height, Contour& out) {
    for (int j = 0; j < n; ++j) {
        const svg::Point q = seg.point(static_cast<double>(j) / n);
        out.emplace_back(q.x / 10.0, height - q.y / 10.0);
    }
}

}  // namespace

void append_samples(const svg::Segment& seg, double height, Contour& out) {
    append_n_samples(seg, sample_count(seg.length()), height, out);
}

namespace {

// Turns the segments of one path element after another into finished
// contours, as they arrive.
class Sampler final : public svg::SegmentSink {
  public:
    Sampler(int height, const VectorizeParams& p)
        : min_area_(std::max(4.0, static_cast<double>(p.min_area))),
          rdp_tol_(RDP_TOL_BASE + (p.epsilon / 100.0) * RDP_TOL_RANGE),
          h_(static_cast<double>(height)) {
        // Reserved pages cost nothing until written; regrowing a long
        // contour would copy it and touch fresh pages each time.
        current_.reserve(1 << 18);
    }

    void begin_path() {
        current_.clear();
        first_ = true;
    }

    void segment(const svg::Segment& seg) override {
        if (failure_) return;  // parsing goes on only to find malformed data
        try {
            add(seg);
        } catch (const Error& e) {
            failure_ = std::string(e.what());
        }
    }

    void end_path() {
        if (!failure_) finalize_contour(current_, min_area_, rdp_tol_, out_);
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
            if (std::sqrt(dx * dx + dy * dy) > JUMP_THRESHOLD) {
                finalize_contour(current_, min_area_, rdp_tol_, out_);
                current_.clear();
            }
        }
        first_ = false;
        prev_end_ = seg.end();
        const double len = seg.length();
        if (!std::isfinite(len)) {
            throw Error("Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości");
        }
        const int n = sample_count(len);
        budget_ -= n;
        if (budget_ < 0) throw Error("Nieprawidłowy wynik potrace: zbyt wiele punktów");
        append_n_samples(seg, n, h_, current_);
    }

    double min_area_, rdp_tol_, h_;
    double budget_ = kMaxSamples;
    bool first_ = true;
    svg::Point prev_end_;
    Contour current_;
    Contours out_;
    std::optional<std::string> failure_;
};

}  // namespace

Contours sample_paths(const std::vector<svg::PathElement>& paths, int height,
                      const VectorizeParams& p) {
    Sampler s(height, p);
    for (const auto& path : paths) {
        s.begin_path();
        for (const auto& seg : path.segments) s.segment(seg);
        s.end_path();
    }
    return s.take();
}

Contours sample_path_data(const std::vector<QByteArray>& path_data, int height,
                          const VectorizeParams& p) {
    Sampler s(height, p);
    for (const QByteArray& d : path_data) {
        s.begin_path();
        svg::parse_path_data(std::string_view(d.constData(), d.size()), s);
        s.end_path();
    }
    return s.take();
}

TraceResult run_potrace(const cv::Mat& mask, const TraceParams& tp, const VectorizeParams& p,
                        const TraceOptions& opt) {
    if (mask.empty() || mask.type() != CV_8UC1) {
        throw Error("Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego");
    }
    auto fallback = [&] { return TraceResult{findcontours_fallback(mask, p), true}; };

    const QString program = resolve_program(opt.potrace_program);
    if (program.isEmpty()) return fallback();

    std::vector<QByteArray> paths;
    Contours contours;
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
            paths = svg::read_svg_path_data(svg);
        } catch (const std::exception&) {
            return fallback();
        }
    }
    // Malformed path data is unreadable output (fallback); a failure of the
    // sampling itself fails the run.
    try {
        contours = sample_path_data(paths, mask.rows, p);
    } catch (const svg::PathDataError&) {
        return fallback();
    }
    return TraceResult{std::move(contours), false};
}

namespace {

TraceResult keep_long_contours(TraceResult r) {
    std::erase_if(r.contours, [](const Contour& c) { return c.size() < kMinContourPoints; });
    return r;
}

}  // namespace

TraceResult trace(const cv::Mat& mask, const VectorizeParams& p, const TraceOptions& opt) {
    return keep_long_contours(run_potrace(mask, tracing_params(p), p, opt));
}

TraceResult trace_fallback(const cv::Mat& mask, const VectorizeParams& p) {
    return keep_long_contours(TraceResult{findcontours_fallback(mask, p), true});
}

}  // namespace qv
