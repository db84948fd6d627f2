/*
 * Traces a mask with the external potrace program. The mask is written as a 1-bit BMP into a
 * private temporary directory, and potrace is run on it with arguments that mirror the library
 * tracer's parameters. The SVG path data it writes is read back and sampled into contours, plus
 * curves unless chords are asked for. Cancellation and timeouts throw. Any other way the program
 * cannot serve, including unreadable output, yields nullopt.
 */
#include "engine/tracers/potrace_program.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "engine/tracers/potrace_io/bmp1.h"
#include "engine/tracers/potrace_io/run_process.h"
#include "engine/tracers/potrace_io/svg_path.h"
#include "engine/tracers/potrace_sampling.h"
#include "engine/tracers/tracer.h"
#include "platform/error.h"

namespace qv {

// The numbers are formatted with 'f' and three decimals, which always gives a dot as the decimal
// point; for example, alphamax 1 becomes "1.000".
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

// QTemporaryDir replaces the trailing XXXXXX with random characters, so concurrent runs get
// separate directories.
QString trace_temp_template() {
    return QDir::tempPath() + QStringLiteral("/quorvane-trace-XXXXXX");
}

namespace {

// Runs the program on the mask in a private temporary directory (removed on
// every path) and reads its drawing's path data; nullopt when the program
// cannot serve.
std::optional<std::vector<QByteArray>> run_program(const QString& program, const cv::Mat& mask,
                                                   const TraceParams& tp, const TraceOptions& opt) {
    // The directory and both files are deleted when dir goes out of scope, whether the function
    // returns or throws.
    QTemporaryDir dir(trace_temp_template());
    if (!dir.isValid()) {
        throw Error(ErrorCode::TempFolder, {dir.errorString().toStdString()});
    }
    const QString bmp = dir.filePath(QStringLiteral("img.bmp"));
    const QString svg = dir.filePath(QStringLiteral("img.svg"));
    // Passing step[0] lets the writer skip any padding at the end of each Mat row.
    write_bmp1(bmp, mask.data, mask.cols, mask.rows, mask.step[0]);

    ProcessOptions po;
    po.timeout_ms = opt.timeout_ms;
    po.cancel = opt.cancel;
    const ProcessResult pr = run_process(program, potrace_arguments(bmp, svg, tp), po);
    // Cancellation and timeouts abort the whole trace, while a program that could not start or
    // crashed only yields nullopt.
    switch (pr.status) {
        case ProcessResult::Status::Cancelled:
            throw Cancelled();
        case ProcessResult::Status::TimedOut:
            throw Error(potrace_timeout_message(opt.timeout_ms).toStdString());
        case ProcessResult::Status::FailedToStart:
        case ProcessResult::Status::Crashed:
            return std::nullopt;
        case ProcessResult::Status::Finished:
            break;
    }
    // A nonzero exit or a missing SVG file counts as no output.
    if (pr.exit_code != 0 || !QFileInfo(svg).isFile()) return std::nullopt;
    try {
        return svg::read_svg_path_data(svg);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<TraceResult> trace_with_potrace_program(cv::Mat& mask, bool /*take*/,
                                                      const TraceParams& tp,
                                                      const VectorizeParams& p,
                                                      const TraceOptions& opt) {
    const QString program = resolve_program(opt.potrace_program);
    // An empty name means no potrace program could be found.
    if (program.isEmpty()) return std::nullopt;
    const std::optional<std::vector<QByteArray>> paths = run_program(program, mask, tp, opt);
    if (!paths) return std::nullopt;
    // Malformed path data is unreadable output (fallback); a failure of the
    // sampling itself fails the run.
    Curves curves;
    try {
        Contours contours =
            sample_path_data(*paths, mask.rows, p, sample_limits(mask.cols, mask.rows), opt.cancel,
                             p.curves != CurveMode::Chords ? &curves : nullptr);
        return TraceResult{std::move(contours), false, std::move(curves)};
    } catch (const svg::PathDataError&) {
        return std::nullopt;
    }
}

}  // namespace qv
