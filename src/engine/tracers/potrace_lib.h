#pragma once
// potrace traced in this process through its library, its drawing handed over
// as the segments that the potrace program's SVG output parses into. The
// program writes every coordinate in tenths of a pixel rounded to whole
// numbers (y upward from the bottom edge), all paths in one path element
// (--flat), outer paths absolute and their holes relative, corners as two
// lines and curves as cubic Béziers; the segments here are those same
// rounded points, in the same order, so sampling them gives exactly what
// sampling the program's file gives.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <vector>

#include "engine/preprocess.h"
#include "engine/tracers/potrace_io/svg_path.h"

namespace qv {

// True when the program was built with potrace's library.
bool potrace_library_available();

// The traced drawing (potrace's paths, owned).
class PotraceDrawing {
  public:
    struct State;
    explicit PotraceDrawing(std::shared_ptr<State> state);
    ~PotraceDrawing();
    PotraceDrawing(PotraceDrawing&&) noexcept;
    PotraceDrawing& operator=(PotraceDrawing&&) noexcept;

    // Number of segments of the whole drawing, as the SVG output holds them.
    std::size_t segment_count() const;

    // Calls `path` with the segments of each path (one closed subpath of the
    // SVG output), in the order of the SVG output. The coordinates are those
    // of the SVG path data: tenths of a pixel, y upward.
    void for_each_path(const std::function<void(const std::vector<svg::Segment>&)>& path) const;

    // The mask as potrace read it: 0 for ink, 255 elsewhere (CV_8UC1).
    cv::Mat mask() const;

  private:
    std::shared_ptr<State> state_;
};

struct PotraceLibOutcome {
    // OutOfMemory: potrace (or its thread) could not get the memory it needed.
    enum class Status { Done, Failed, TimedOut, Cancelled, Unavailable, OutOfMemory };
    Status status = Status::Unavailable;
    std::unique_ptr<PotraceDrawing> drawing;  // set when Done
    // Failed, with the mask taken over: the mask made again from potrace's
    // bitmap (as PotraceDrawing::mask); empty otherwise.
    cv::Mat mask;
};

// Traces the mask (8-bit, one channel; a level of 0 is ink, any other level
// background, as in the bitmap the potrace program is given) with the
// parameters the program gets from potrace_arguments. potrace's library
// cannot be stopped once started, so it runs in a thread of its own while
// the caller watches `cancel` and the time limit; when either ends the wait,
// the caller returns at once and the abandoned run finishes and frees its
// memory on its own.
PotraceLibOutcome potrace_lib_trace(const cv::Mat& mask, const TraceParams& tp, int timeout_ms,
                                    const std::atomic<bool>* cancel);

// The same, taking over the caller's reference to the mask: it is let go as
// soon as potrace's bitmap is made, so a mask nobody else holds is freed
// while potrace traces. The mask is left as it is when the library is not
// built in.
PotraceLibOutcome potrace_lib_trace(cv::Mat&& mask, const TraceParams& tp, int timeout_ms,
                                    const std::atomic<bool>* cancel);

}  // namespace qv
