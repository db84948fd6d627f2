/*
 * Runs one tracer on a mask, looked up in a table from Tracer values to run functions, and falls
 * back to OpenCV contour following when that run returns nullopt. run_potrace passes a shared
 * header with take off, while the rvalue trace moves the caller's header in with take on. Both
 * trace overloads and trace_fallback then drop contours below kMinContourPoints.
 */
#include "engine/trace.h"

#include <optional>

#include "engine/tracers/potrace_lib.h"
#include "platform/error.h"

namespace qv {

QString potrace_timeout_message(int timeout_ms) {
    // Whole seconds print without a fraction and the rest as a decimal: 30000 ms gives 30, and
    // 2500 ms gives 2.5.
    const QString secs = timeout_ms % 1000 == 0 ? QString::number(timeout_ms / 1000)
                                                : QString::number(timeout_ms / 1000.0);
    return QStringLiteral("Przekroczono limit czasu: potrace nie zakończył pracy w ciągu %1 s")
        .arg(secs);
}

namespace {

// One tracer of the table: nullopt when it cannot serve and the contours
// tracer follows.
using TracerRun = std::optional<TraceResult> (*)(cv::Mat& mask, bool take, const TraceParams& tp,
                                                 const VectorizeParams& p, const TraceOptions& opt);

std::optional<TraceResult> trace_with_potrace(cv::Mat& mask, bool take, const TraceParams& tp,
                                              const VectorizeParams& p, const TraceOptions& opt) {
    // The library runs in this process only when it is available and the program setting equals
    // that of a default TraceOptions; any other setting runs the external program.
    const bool in_process =
        potrace_library_available() && opt.potrace_program == TraceOptions{}.potrace_program;
    return in_process ? trace_with_potrace_library(mask, take, tp, p, opt)
                      : trace_with_potrace_program(mask, take, tp, p, opt);
}

std::optional<TraceResult> trace_with_contours(cv::Mat& mask, bool, const TraceParams&,
                                               const VectorizeParams& p, const TraceOptions&) {
    return TraceResult{findcontours_fallback(mask, p), true, {}};
}

struct TracerEntry {
    Tracer tracer;
    TracerRun run;
};

constexpr TracerEntry kTracers[] = {
    {Tracer::Potrace, trace_with_potrace},
    {Tracer::PotraceProgram, trace_with_potrace_program},
    {Tracer::Contours, trace_with_contours},
};

// A Tracer value missing from kTracers gets the contours tracer.
TracerRun tracer_run(Tracer tracer) {
    for (const TracerEntry& e : kTracers) {
        if (e.tracer == tracer) return e.run;
    }
    return trace_with_contours;
}

// run_potrace; with `take`, the in-process tracer takes over the caller's
// reference to the mask, and the fallback gets it back from potrace's bitmap.
TraceResult trace_or_fallback(cv::Mat& mask, bool take, const TraceParams& tp,
                              const VectorizeParams& p, const TraceOptions& opt) {
    if (mask.empty() || mask.type() != CV_8UC1) {
        throw Error("Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego");
    }
    std::optional<TraceResult> r = tracer_run(opt.tracer)(mask, take, tp, p, opt);
    if (!r) r = trace_with_contours(mask, take, tp, p, opt);
    return std::move(*r);
}

TraceResult keep_long_contours(TraceResult r) {
    // With curves parallel to contours (same count, not empty), both are filtered together so
    // their indices stay matched; otherwise only contours go, e.g. a 5-point contour is dropped
    // and a 6-point one kept.
    if (r.curves.size() == r.contours.size() && !r.curves.empty()) {
        keep_with_curves(r.contours, r.curves, kMinContourPoints);
        return r;
    }
    std::erase_if(r.contours, [](const Contour& c) { return c.size() < kMinContourPoints; });
    return r;
}

}  // namespace

TraceResult run_potrace(const cv::Mat& mask, const TraceParams& tp, const VectorizeParams& p,
                        const TraceOptions& opt) {
    // The header copy shares the pixels, and with take off the caller keeps its reference.
    cv::Mat shared = mask;
    return trace_or_fallback(shared, false, tp, p, opt);
}

TraceResult trace(const cv::Mat& mask, const VectorizeParams& p, const TraceOptions& opt) {
    return keep_long_contours(run_potrace(mask, tracing_params(p), p, opt));
}

TraceResult trace(cv::Mat&& mask, const VectorizeParams& p, const TraceOptions& opt) {
    // After the move the caller's Mat is empty, so owned is the reference the in-process tracer
    // may take over.
    cv::Mat owned = std::move(mask);
    return keep_long_contours(trace_or_fallback(owned, true, tracing_params(p), p, opt));
}

TraceResult trace_fallback(const cv::Mat& mask, const VectorizeParams& p) {
    return keep_long_contours(TraceResult{findcontours_fallback(mask, p), true, {}});
}

}  // namespace qv
