/*
 * Crops and denoises the working image. crop_working_image scales a preview-background rectangle
 * into working-image pixels and passes it to crop_image, which clamps it to the image and copies
 * the region out.
 */
#include "workimage/edits.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace qv {

std::optional<cv::Mat> crop_image(const cv::Mat& image, int ix, int iy, int iw, int ih) {
    if (iw <= 10 || ih <= 10) return std::nullopt;
    const int x0 = std::clamp(ix, 0, image.cols);
    const int y0 = std::clamp(iy, 0, image.rows);
    // Sums in long long so ix + iw cannot overflow int; e.g. ix 90, iw 50 on a 100-wide image
    // gives x1 100 and a 10-pixel-wide crop.
    const int x1 = std::clamp(
        static_cast<int>(std::min<long long>(static_cast<long long>(ix) + iw, image.cols)), 0,
        image.cols);
    const int y1 = std::clamp(
        static_cast<int>(std::min<long long>(static_cast<long long>(iy) + ih, image.rows)), 0,
        image.rows);
    // The whole request lies outside the image: an empty raster would leave
    // nothing to trace, so the crop is ignored like a too small one.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    // clone copies the region, so the result shares no pixels with the input.
    return image(cv::Rect(x0, y0, x1 - x0, y1 - y0)).clone();
}

std::optional<cv::Mat> crop_working_image(const cv::Mat& image, int background_width,
                                          int background_height, int x1, int y1, int w, int h) {
    if (image.empty() || background_width <= 0 || background_height <= 0) return std::nullopt;
    // A 2000-wide image shown on a 1000-wide background gives sx 2, so x1 100 maps to 200.
    const double sx = static_cast<double>(image.cols) / background_width;
    const double sy = static_cast<double>(image.rows) / background_height;
    const auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
    return crop_image(image, t(x1 * sx), t(y1 * sy), t(w * sx), t(h * sy));
}

cv::Mat denoise_image(const cv::Mat& image) {
    cv::Mat gray, filtered, out;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    cv::medianBlur(gray, filtered, 3);
    cv::cvtColor(filtered, out, cv::COLOR_GRAY2BGR);
    return out;
}

}  // namespace qv
