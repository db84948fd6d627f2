#pragma once
// Tracing of a mask into contours by the chosen tracer (engine/tracers/):
// potrace, in this process or as the program, its drawing sampled into
// polylines and thinned, or OpenCV contour following when potrace cannot
// serve.
#include <opencv2/core.hpp>

#include "engine/contour.h"
#include "engine/curves.h"
#include "engine/params.h"
#include "engine/preprocess.h"
#include "engine/tracers/potrace_program.h"
#include "engine/tracers/potrace_sampling.h"
#include "engine/tracers/tracer.h"
#include "platform/error.h"

namespace qv {

// Cancellation (the flag seen set while potrace runs, the child killed and
// waited for, or while its drawing is sampled) throws qv::Cancelled.

// Runs the tracer of opt.tracer on the mask; a potrace tracer falls back to
// findcontours_fallback when potrace is missing, fails or its output cannot be
// read. Throws qv::Error on a mask that is not 8-bit with one channel, on
// time-out, when the bitmap cannot be written or the drawing cannot be
// sampled, qv::Cancelled on cancel.
TraceResult run_potrace(const cv::Mat& mask, const TraceParams& tp, const VectorizeParams& p,
                        const TraceOptions& opt = {});

// Traced contours with fewer points than this are dropped.
inline constexpr std::size_t kMinContourPoints = 6;

// tracing_params + run_potrace, keeping the contours of kMinContourPoints or more.
TraceResult trace(const cv::Mat& mask, const VectorizeParams& p, const TraceOptions& opt = {});

// The same, taking over the caller's reference to the mask: when potrace
// runs in this process, a mask nobody else holds is freed while it traces
// (and made again from potrace's bitmap should the fallback need it).
TraceResult trace(cv::Mat&& mask, const VectorizeParams& p, const TraceOptions& opt = {});

// trace with the contours tracer (Tracer::Contours).
TraceResult trace_fallback(const cv::Mat& mask, const VectorizeParams& p);

}  // namespace qv
