#pragma once
// The one entry from a working image to contours: preprocessing, the mask,
// tracing (potrace or the OpenCV fallback) and the contour filter. The window's
// jobs, the command-line tool and the tests all go through vectorize(), so the
// same image and parameters give the same contours everywhere.
#include <atomic>
#include <functional>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <optional>

#include "engine/contour.h"
#include "engine/params.h"
#include "engine/stage_cache.h"
#include "engine/trace.h"

namespace qv {

struct VectorizeOptions {
    // Set from another thread to stop the run: it returns a cancelled result
    // at its next checkpoint, or throws Cancelled while potrace runs.
    const std::atomic<bool>* cancel = nullptr;
    // Called in the running thread with the share of the work done (0..1)
    // after each stage.
    std::function<void(double done)> progress;
    // The tracer, where potrace is looked up and how long it may run; its
    // cancel flag is ignored in favour of the one above.
    TraceOptions trace;
    // Set: the run starts from the images of the last run that it would make
    // again, and leaves its own for the next run. The contours are the same
    // either way. `image` must then not be written while the cache holds it.
    std::shared_ptr<StageCache> cache;
    // true: the image may also be one 8-bit grey channel (CV_8UC1) standing
    // for the BGR image whose three channels all hold it; the results are
    // that image's.
    bool grey_input = false;
    // false: the result holds no grey image (no background is shown).
    bool keep_grey = true;
};

struct VectorizeResult {
    Contours contours;            // each with kMinContourPoints points or more
    std::optional<cv::Mat> gray;  // CV_8UC1 grey image for the background; absent without keep_grey
    bool fallback = false;        // the contours come from the fallback tracer
    cv::Size size;                // the working image's width and height
    bool cancelled = false;       // stopped at a checkpoint: nothing else is set
    // The tracer's curves of each contour (same index) when params.curves is
    // not Chords and the contours are potrace's; empty otherwise.
    Curves curves;
    // Open polylines (mode Centerline or Auto): 2 or more points each, the
    // first and the last are the stroke's ends (equal for a ring).
    Contours open_paths;
};

// Throws qv::Error (bad image, potrace time-out, unwritable bitmap), OpenCV's
// exceptions, or Cancelled when cancelled while potrace runs.
VectorizeResult vectorize(const cv::Mat& image, const VectorizeParams& params,
                          const VectorizeOptions& options = {});

// The same, taking over the caller's reference to the image: without a cache
// its pixels are let go as soon as the grey image is made, so a caller that
// needs nothing else of it keeps less memory through the tracing.
VectorizeResult vectorize(cv::Mat&& image, const VectorizeParams& params,
                          const VectorizeOptions& options = {});

}  // namespace qv
