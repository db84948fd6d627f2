// OpenCV contour following as a tracer: the fallback when potrace cannot serve.
#include <opencv2/imgproc.hpp>

#include "engine/tracers/tracer.h"
#include "platform/error.h"

namespace qv {

Contours findcontours_fallback(const cv::Mat& mask, const VectorizeParams& p) {
    if (mask.empty() || mask.type() != CV_8UC1) {
        throw Error("Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego");
    }
    cv::Mat work = mask.clone();
    std::vector<std::vector<cv::Point>> found;
    // RETR_CCOMP returns outer outlines and hole outlines alike; TC89_KCOS thins their points.
    cv::findContours(work, found, cv::RETR_CCOMP, cv::CHAIN_APPROX_TC89_KCOS);
    // Tolerance as a share of the perimeter: epsilon 10 gives 0.005, or 2 px on a 400-px outline.
    const double ratio = p.epsilon / 2000.0;
    Contours out;
    std::vector<cv::Point> approx;
    for (const auto& c : found) {
        // A contour of area equal to min_area is dropped too; only a strictly larger area is kept.
        if (!(cv::contourArea(c) > static_cast<double>(p.min_area))) continue;
        const std::vector<cv::Point>* src = &c;
        if (ratio > 0) {
            cv::approxPolyDP(c, approx, ratio * cv::arcLength(c, true), true);
            src = &approx;
        }
        Contour pts;
        pts.reserve(src->size());
        for (const cv::Point& q : *src) pts.emplace_back(q.x, q.y);
        out.push_back(std::move(pts));
    }
    return out;
}

}  // namespace qv
