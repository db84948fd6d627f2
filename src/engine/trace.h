#pragma once
// Tracing of a mask into contours: the external potrace program, its SVG
// output sampled into polylines and thinned, or OpenCV contour following when
// potrace cannot serve.
#include <QString>
#include <QStringList>
#include <atomic>
#include <limits>
#include <opencv2/core.hpp>

#include "engine/contour.h"
#include "engine/curves.h"
#include "engine/params.h"
#include "engine/preprocess.h"
#include "platform/error.h"
#include "platform/svgpath/svg_path.h"

namespace qv {

inline constexpr double RDP_TOL_BASE = 0.025, RDP_TOL_RANGE = 0.15, JUMP_THRESHOLD = 2.0;

// Cancellation (the flag seen set while potrace runs, the child killed and
// waited for, or while its drawing is sampled) throws qv::Cancelled.

// Ramer-Douglas-Peucker thinning, iterative (explicit stack), distances to the
// infinite line through the range's end points; a point survives only when its
// distance is strictly greater than epsilon. Fewer than 3 points: unchanged.
// Throws Cancelled when `cancel` is seen set.
Contour rdp_simplify(const Contour& points, double epsilon,
                     const std::atomic<bool>* cancel = nullptr);

// OpenCV contour following of the non-zero pixels (outer and hole boundaries),
// area strictly above min_area, polygon approximation at epsilon/2000 of the
// perimeter when epsilon > 0. Integer coordinates are kept exactly.
Contours findcontours_fallback(const cv::Mat& mask, const VectorizeParams& p);

// Finishes one sampled contour: fewer than 3 points or a bounding box of area
// strictly below min_area drops it; otherwise it is simplified with rdp_tol and
// appended when 3 or more points remain.
void finalize_contour(const Contour& pts, double min_area, double rdp_tol, Contours& out,
                      const std::atomic<bool>* cancel = nullptr);

// The message of a tracing run that could not get the memory it needed.
inline constexpr const char* kTraceOutOfMemory = "Za mało pamięci, aby obrysować obraz";

struct TraceOptions {
    QString potrace_program = QStringLiteral("potrace");  // name or path
    int timeout_ms = 60000;
    // Set: the child is killed, or the sampling of its drawing stops, and
    // Cancelled is thrown.
    const std::atomic<bool>* cancel = nullptr;
    // false: when the program was built with potrace's library and
    // potrace_program is the default name, potrace runs in this process (same
    // drawing, same contours, no bitmap file and no child); true: always the
    // program. A program named otherwise is always run as a program.
    bool external_potrace = false;
};

struct TraceResult {
    Contours contours;
    bool fallback = false;  // the contours come from findcontours_fallback
    // The tracer's curves of each contour (same index), when asked for by the
    // curves parameter and the contours are potrace's; empty otherwise.
    Curves curves;
};

// potrace's command line after the program: input, SVG backend, output, one
// flat path, speckle size (at least 1), corner threshold and optimisation
// tolerance with three decimals and a decimal point.
QStringList potrace_arguments(const QString& bmp_path, const QString& svg_path,
                              const TraceParams& tp);

// Template of the private temporary directory of one potrace run.
QString trace_temp_template();

// Number of samples of a segment of arc length `length` (SVG units).
int sample_count(double length);

// Bounds on the sampling of one drawing, checked segment by segment before
// its samples are made. The defaults leave only the fixed cap on the number
// of samples of one run.
struct SampleLimits {
    double max_length = std::numeric_limits<double>::infinity();  // all segments, SVG units
    double max_segments = std::numeric_limits<double>::infinity();
    // Samples of one contour held in memory; past them, long segments are
    // kept as segments and sampled again whenever read (same points).
    std::size_t max_held_samples = std::size_t(1) << 22;
};

// The bounds for potrace's drawing of a width x height bitmap: far above what
// any bitmap of that size can give (see the derivation in trace.cpp).
SampleLimits sample_limits(int width, int height);

// Samples the path data of svg::read_svg_path_data, parsed on the fly: every
// path element is sampled at t = j/n, j < n, n = sample_count of each segment,
// mapped to pixels (x = X/10, y = height - Y/10), cutting contours where a
// segment starts more than JUMP_THRESHOLD from the previous segment's end, and
// each contour is finished with finalize_contour (bounding-box limit
// max(4, min_area), rdp_tol from epsilon). Throws qv::Error on non-finite or
// absurdly long geometry and on a drawing beyond `limits`; qv::Cancelled as
// soon as `cancel` is seen set. Malformed path data anywhere throws
// svg::PathDataError, even after a sampling failure, which is thrown as
// qv::Error once all data is parsed.
// With `curves`, it also receives the segments of each contour kept, in
// pixels (see CurveCollector).
Contours sample_path_data(const std::vector<QByteArray>& path_data, int height,
                          const VectorizeParams& p, const SampleLimits& limits = {},
                          const std::atomic<bool>* cancel = nullptr, Curves* curves = nullptr);

// Runs potrace on the mask, in this process through its library (see
// TraceOptions::external_potrace) or as the program in a private temporary
// directory (removed on every path), and samples its drawing within
// sample_limits of the mask; falls back to findcontours_fallback when potrace
// is missing, fails or its output cannot be read. Throws qv::Error on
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

// findcontours_fallback without trying potrace, with the same contour filter.
TraceResult trace_fallback(const cv::Mat& mask, const VectorizeParams& p);

}  // namespace qv
