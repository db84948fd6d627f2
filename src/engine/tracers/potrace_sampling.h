#pragma once
// potrace's drawing (the program's SVG path data, or the segments of its
// library) sampled into contours in pixels and thinned, with the tracer's own
// curves of each contour kept beside them on request.
#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/contour.h"
#include "engine/curves.h"
#include "engine/params.h"
#include "engine/tracers/potrace_io/svg_path.h"

namespace qv {

class PotraceDrawing;

// Finishes one sampled contour: fewer than 3 points or a bounding box of area
// strictly below min_area drops it; otherwise it is simplified with rdp_tol and
// appended when 3 or more points remain.
void finalize_contour(const Contour& pts, double min_area, double rdp_tol, Contours& out,
                      const std::atomic<bool>* cancel = nullptr);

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
// any bitmap of that size can give (see the derivation in potrace_sampling.cpp).
SampleLimits sample_limits(int width, int height);

// Samples the path data of svg::read_svg_path_data, parsed on the fly: every
// path element is sampled at t = j/n, j < n, n = sample_count of each segment,
// mapped to pixels (x = X/10, y = height - Y/10), cutting contours where a
// segment starts more than kJumpThreshold from the previous segment's end, and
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

// The drawing of potrace's library, sampled as the program's SVG output of
// the same drawing would be: one path element, its subpaths in order.
Contours sample_drawing(const PotraceDrawing& drawing, int height, const VectorizeParams& p,
                        const SampleLimits& limits, const std::atomic<bool>* cancel,
                        Curves* curves);

// Receives the tracer's segments in its own units (potrace: tenths of a pixel,
// y up) and keeps those of each contour that the sampler keeps, in pixels.
class CurveCollector {
  public:
    explicit CurveCollector(double height) : h_(height) {}
    void add(const svg::Segment& seg);
    // The contour so far is finished; kept: it became one of the contours.
    void end_contour(bool kept);
    Curves take() { return std::move(out_); }

  private:
    cv::Point2d map(double x, double y) const { return {x / 10.0, h_ - y / 10.0}; }
    double h_;
    Curve current_;
    Curves out_;
};

}  // namespace qv
