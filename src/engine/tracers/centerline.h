#pragma once
// Centre-line tracing: the ink of a mask thinned to a one-pixel skeleton, the
// skeleton read as a graph of ends and junctions, short spurs pruned, strokes
// joined across junctions (by direction) and across small gaps, and each
// stroke smoothed and simplified into one open polyline down its middle.
//
// Ink is given as the non-zero pixels of a CV_8UC1 image. Points are in
// working-image pixels with pixel (c, r) centred at (c + 0.5, r + 0.5), the
// coordinates of the outline tracer.
#include <atomic>
#include <functional>
#include <opencv2/core.hpp>

#include "engine/contour.h"

namespace qv {

struct CenterlineOptions {
    // Ramer-Douglas-Peucker tolerance of the smoothed strokes, in pixels.
    double rdp_tol = 0.025;
    // A stroke whose length times its width is not above this is dropped.
    double min_area = 0.0;
    // Seen set: Cancelled is thrown. It is looked at between the steps of
    // the tracing and every few thousand pixels, edges or ends within them;
    // OpenCV's steps, which cannot look at it, run in a thread of their own
    // while the running thread watches it every few milliseconds (a cancel
    // leaves such a step to finish on its own).
    const std::atomic<bool>* cancel = nullptr;
    // Called in the running thread each time, just before, the cancel flag is
    // looked at between and within the steps (not while an OpenCV step is
    // watched).
    std::function<void()> checkpoint;
};

// One-pixel-wide skeleton (0/255) of the non-zero pixels of ink, same size.
cv::Mat skeleton_of(const cv::Mat& ink);

// The strokes of the ink as open polylines of 2 or more points (first and last
// point are the ends). A stroke that closes on itself (a ring) repeats its
// first point at the end. Throws Cancelled when cancelled.
Contours trace_centerlines(const cv::Mat& ink, const CenterlineOptions& opt = {});

// The width of a stroke of ink whose distance-transform maximum is max_dist.
double stroke_width_of(double max_dist);

// Splits the ink (non-zero pixels) by connected region (8-connected): a region
// whose widest place (stroke_width_of its distance-transform maximum) is at
// most max_width_px goes to thin, every other to thick. Both are 0/255 images
// of the ink's size.
void split_by_stroke_width(const cv::Mat& ink, double max_width_px, cv::Mat& thin, cv::Mat& thick);

}  // namespace qv
