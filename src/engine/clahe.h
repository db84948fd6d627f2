#pragma once
// Contrast-limited adaptive histogram equalisation of 8-bit grey images,
// pixel for pixel what OpenCV's CLAHE gives (cv::createCLAHE(clip_limit,
// tiles)->apply), in less time and memory: the tiles' histograms count runs
// of equal pixels at once and read the right and bottom margins where they
// lie instead of from a padded copy, and the interpolation works on several
// pixels at a time with the same single-precision steps. The image may be
// equalised in place (dst the same image as src).
#include <opencv2/core.hpp>

namespace qv {

// src: CV_8UC1, not empty. clip_limit: as OpenCV's (0 for no clipping).
void equalize_clahe(const cv::Mat& src, cv::Mat& dst, double clip_limit, cv::Size tiles);

}  // namespace qv
