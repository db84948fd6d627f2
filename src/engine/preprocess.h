#pragma once
// Preprocessing of a vectorisation run: from the working image (8-bit BGR) to
// the grey images and the 0/255 mask, and the tracer's parameters.
#include <opencv2/core.hpp>

#include "engine/params.h"

namespace qv {

struct GrayImages {
    cv::Mat gray;    // CV_8UC1: grey conversion, invert, brightness/contrast, autocontrast, CLAHE
    cv::Mat gray_f;  // CV_8UC1: gray after the Gaussian blur (gray itself when blur is 0)
};

// Grey conversion by colour method, invert, brightness and contrast,
// autocontrast, CLAHE and blur. Throws qv::Error unless bgr is a non-empty
// 8-bit three-channel image.
GrayImages prepare_gray(const cv::Mat& bgr, const VectorizeParams& p);

// The two steps of prepare_gray: everything up to CLAHE (same checks), and
// the blur (the input itself, shared, when blur is 0).
cv::Mat gray_stage(const cv::Mat& bgr, const VectorizeParams& p);
cv::Mat blur_stage(const cv::Mat& gray, const VectorizeParams& p);

// The two halves of gray_stage: the one grey channel the colour method takes
// from bgr (same checks), and the rest of the stage on that channel (which
// it may write over; pass a clone to keep it).
cv::Mat gray_channel(const cv::Mat& bgr, const VectorizeParams& p);
cv::Mat gray_finish(cv::Mat gray, const VectorizeParams& p);

// gray_channel of the BGR image whose three channels all equal `grey`
// (CV_8UC1), made from grey itself (which it may write over).
cv::Mat grey_level_channel(cv::Mat grey, const VectorizeParams& p);

// Binarisation (Canny, adaptive, Otsu or fixed threshold) and morphological
// smoothing of gray_f; returns a CV_8UC1 mask of 0s and 255s.
cv::Mat binarize(const cv::Mat& gray_f, const VectorizeParams& p);

// prepare_gray followed by binarize.
cv::Mat make_mask(const cv::Mat& bgr, const VectorizeParams& p);

// Histogram autocontrast without cut-off of an 8-bit one-channel image: the
// darkest level present becomes 0, the brightest 255, levels between are
// stretched by lut[v] = round((v - lo) * 255 / (hi - lo)), halves rounded up.
// An image of a single level is returned unchanged.
cv::Mat autocontrast(const cv::Mat& gray);

// potrace's own corner threshold (its default alphamax); edge accuracy 0
// with curves traces with it.
inline constexpr double kTracerCornerDefault = 1.0;

struct TraceParams {
    double alphamax;  // potrace corner threshold
    double opttol;    // potrace curve-optimisation tolerance
    int turdsize;     // potrace speckle size
};

TraceParams tracing_params(const VectorizeParams& p);

}  // namespace qv
