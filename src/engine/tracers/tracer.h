#pragma once
// The tracers that outline a mask, one file each (potrace's library, the
// potrace program, OpenCV contour following), the choice between them, and
// what they share. trace() in engine/trace.h runs the chosen one from its
// table; the centre-line tracer (centerline.h) is chosen by the trace mode.
#include <QString>
#include <atomic>
#include <opencv2/core.hpp>
#include <optional>

#include "engine/contour.h"
#include "engine/curves.h"
#include "engine/params.h"
#include "engine/preprocess.h"

namespace qv {

inline constexpr double kRdpTolBase = 0.025, kRdpTolRange = 0.15, kJumpThreshold = 2.0;

// The message of a tracing run that could not get the memory it needed.
inline constexpr const char* kTraceOutOfMemory = "Za mało pamięci, aby obrysować obraz";

// Which tracer outlines the mask.
enum class Tracer {
    // potrace: through its library in this process when the program was built
    // with it and TraceOptions::potrace_program is the default name (same
    // drawing, same contours, no bitmap file and no child), the potrace
    // program otherwise.
    Potrace,
    // Always the potrace program.
    PotraceProgram,
    // OpenCV contour following, without trying potrace. The potrace tracers
    // fall back to it when potrace is missing, fails or its output cannot be
    // read.
    Contours,
};

struct TraceOptions {
    QString potrace_program = QStringLiteral("potrace");  // name or path
    int timeout_ms = 60000;
    // Set: the child is killed, or the sampling of its drawing stops, and
    // Cancelled is thrown.
    const std::atomic<bool>* cancel = nullptr;
    Tracer tracer = Tracer::Potrace;
};

struct TraceResult {
    Contours contours;
    bool fallback = false;  // the contours come from findcontours_fallback
    // The tracer's curves of each contour (same index), when asked for by the
    // curves parameter and the contours are potrace's; empty otherwise.
    Curves curves;
};

// Ramer-Douglas-Peucker thinning, iterative (explicit stack), distances to the
// infinite line through the range's end points; a point survives only when its
// distance is strictly greater than epsilon. Fewer than 3 points: unchanged.
// Throws Cancelled when `cancel` is seen set.
Contour rdp_simplify(const Contour& points, double epsilon,
                     const std::atomic<bool>* cancel = nullptr);

// The message of a potrace run stopped by the time limit.
QString potrace_timeout_message(int timeout_ms);

// The potrace tracers. With `take`, the tracer may take over the caller's
// reference to the mask (and gives it back, made again from potrace's bitmap,
// when it cannot serve). nullopt: potrace could not serve (missing, failed,
// unreadable output) and the contours tracer follows. Throw qv::Error on
// time-out, when the bitmap cannot be written or the drawing cannot be
// sampled, qv::Cancelled on cancel.
std::optional<TraceResult> trace_with_potrace_library(cv::Mat& mask, bool take,
                                                      const TraceParams& tp,
                                                      const VectorizeParams& p,
                                                      const TraceOptions& opt);
std::optional<TraceResult> trace_with_potrace_program(cv::Mat& mask, bool take,
                                                      const TraceParams& tp,
                                                      const VectorizeParams& p,
                                                      const TraceOptions& opt);

// OpenCV contour following of the non-zero pixels (outer and hole boundaries),
// area strictly above min_area, polygon approximation at epsilon/2000 of the
// perimeter when epsilon > 0. Integer coordinates are kept exactly.
Contours findcontours_fallback(const cv::Mat& mask, const VectorizeParams& p);

}  // namespace qv
