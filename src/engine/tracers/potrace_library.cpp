// potrace's library as a tracer: the drawing traced in this process and
// sampled as the program's SVG output of it would be.
#include "engine/tracers/potrace_io/svg_path.h"
#include "engine/tracers/potrace_lib.h"
#include "engine/tracers/potrace_sampling.h"
#include "engine/tracers/tracer.h"
#include "platform/allocator.h"
#include "platform/error.h"

namespace qv {

std::optional<TraceResult> trace_with_potrace_library(cv::Mat& mask, bool take,
                                                      const TraceParams& tp,
                                                      const VectorizeParams& p,
                                                      const TraceOptions& opt) {
    const int cols = mask.cols, rows = mask.rows;
    PotraceLibOutcome r = take ? potrace_lib_trace(std::move(mask), tp, opt.timeout_ms, opt.cancel)
                               : potrace_lib_trace(mask, tp, opt.timeout_ms, opt.cancel);
    switch (r.status) {
        case PotraceLibOutcome::Status::Cancelled:
            throw Cancelled();
        case PotraceLibOutcome::Status::TimedOut:
            throw Error(potrace_timeout_message(opt.timeout_ms).toStdString());
        case PotraceLibOutcome::Status::OutOfMemory:
            throw Error(kTraceOutOfMemory);
        case PotraceLibOutcome::Status::Failed:
        case PotraceLibOutcome::Status::Unavailable:
            if (mask.empty()) mask = std::move(r.mask);
            return std::nullopt;
        case PotraceLibOutcome::Status::Done:
            break;
    }
    // A drawing of more segments than the SVG reader takes is unreadable
    // output, as from the program.
    if (r.drawing->segment_count() > svg::kMaxPathSegments) {
        if (mask.empty()) mask = r.drawing->mask();
        r.drawing.reset();
        return std::nullopt;
    }
    Curves curves;
    Contours contours = sample_drawing(*r.drawing, rows, p, sample_limits(cols, rows), opt.cancel,
                                       p.curves != CurveMode::Chords ? &curves : nullptr);
    r.drawing.reset();
    release_free_memory();
    return TraceResult{std::move(contours), false, std::move(curves)};
}

}  // namespace qv
