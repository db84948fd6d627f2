#pragma once
// Edits of the working image. Each returns a new raster; the input is never
// changed in place (a running job may hold a copy of it).
#include <opencv2/core/mat.hpp>
#include <optional>

namespace qv {

// A crop rectangle in preview-background pixels, scaled to the working image
// when the background was made from an earlier (larger) working image. Gives
// nothing when the scaled rectangle is 10 pixels or less wide or high; parts of
// the rectangle outside the image are cut off.
std::optional<cv::Mat> crop_working_image(const cv::Mat& image, int background_width,
                                          int background_height, int x1, int y1, int w, int h);

// The crop in working-image pixels, without the scaling.
std::optional<cv::Mat> crop_image(const cv::Mat& image, int ix, int iy, int iw, int ih);

// 3x3 median of the grey image, back to three equal channels.
cv::Mat denoise_image(const cv::Mat& image);

}  // namespace qv
