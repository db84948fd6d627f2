#include "engine/preprocess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "engine/clahe.h"
#include "engine/cross_morph.h"
#include "platform/error.h"

namespace qv {

namespace {

// The autocontrast table of `gray`; false when the image has a single level
// (or none) and stays as it is.
bool autocontrast_lut(const cv::Mat& gray, cv::Mat& lut) {
    CV_Assert(gray.type() == CV_8UC1);
    double lo_d = 0, hi_d = 0;
    cv::minMaxLoc(gray, &lo_d, &hi_d);
    const int lo = static_cast<int>(lo_d), hi = static_cast<int>(hi_d);
    if (gray.empty() || hi <= lo) return false;
    lut.create(1, 256, CV_8U);
    const int span = hi - lo;
    for (int v = 0; v < 256; ++v) {
        const int d = std::clamp(v - lo, 0, span);
        // round(d * 255 / span), exact in integers, halves up
        lut.at<uchar>(v) = static_cast<uchar>((2 * d * 255 + span) / (2 * span));
    }
    return true;
}

}  // namespace

cv::Mat autocontrast(const cv::Mat& gray) {
    cv::Mat lut;
    if (!autocontrast_lut(gray, lut)) return gray.clone();
    cv::Mat out;
    cv::LUT(gray, lut, out);
    return out;
}

cv::Mat gray_channel(const cv::Mat& bgr, const VectorizeParams& p) {
    if (bgr.empty() || bgr.type() != CV_8UC3) {
        throw Error(ErrorCode::InvalidWorkImage);
    }
    cv::Mat gray;
    switch (p.bw_method) {
        case BwMethod::Threshold:
            cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
            cv::threshold(gray, gray, p.bw_thresh, 255, cv::THRESH_BINARY);
            break;
        case BwMethod::Red:
            cv::extractChannel(bgr, gray, 2);
            break;
        case BwMethod::Green:
            cv::extractChannel(bgr, gray, 1);
            break;
        case BwMethod::Blue:
            cv::extractChannel(bgr, gray, 0);
            break;
        default:
            cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
            break;
    }
    return gray;
}

cv::Mat grey_level_channel(cv::Mat grey, const VectorizeParams& p) {
    CV_Assert(grey.type() == CV_8UC1);
    // Each colour method takes one of three equal channels, or a weighted sum
    // of them whose weights add up to one: the level itself.
    if (p.bw_method == BwMethod::Threshold) {
        cv::threshold(grey, grey, p.bw_thresh, 255, cv::THRESH_BINARY);
    }
    return grey;
}

cv::Mat gray_finish(cv::Mat gray, const VectorizeParams& p) {
    CV_Assert(gray.type() == CV_8UC1);
    if (p.invert) cv::bitwise_not(gray, gray);
    if (p.brightness != 0 || p.contrast != 0) {
        cv::convertScaleAbs(gray, gray, 1.0 + p.contrast / 100.0,
                            static_cast<double>(p.brightness));
    }
    // The table applied in place: one image fewer alive at a time.
    cv::Mat lut;
    if (autocontrast_lut(gray, lut)) cv::LUT(gray, lut, gray);
    // OpenCV's CLAHE (clip limit 2, 8 x 8 tiles), in place.
    equalize_clahe(gray, gray, 2.0, cv::Size(8, 8));
    return gray;
}

cv::Mat gray_stage(const cv::Mat& bgr, const VectorizeParams& p) {
    return gray_finish(gray_channel(bgr, p), p);
}

cv::Mat blur_stage(const cv::Mat& gray, const VectorizeParams& p) {
    if (p.blur <= 0) return gray;
    const int k = 2 * p.blur + 1;
    cv::Mat out;
    cv::GaussianBlur(gray, out, cv::Size(k, k), 0);
    return out;
}

GrayImages prepare_gray(const cv::Mat& bgr, const VectorizeParams& p) {
    GrayImages out;
    out.gray = gray_stage(bgr, p);
    out.gray_f = blur_stage(out.gray, p);
    return out;
}

cv::Mat binarize(const cv::Mat& gray_f, const VectorizeParams& p) {
    if (gray_f.empty() || gray_f.type() != CV_8UC1) {
        throw Error(ErrorCode::InvalidGreyImage);
    }
    cv::Mat bin;
    if (p.canny) {
        cv::Mat edges;
        cv::Canny(gray_f, edges, p.canny_lo, p.canny_hi);
        cv::dilate(edges, bin, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    } else if (p.adaptive) {
        if (p.block < 1) throw Error(ErrorCode::InvalidAdaptiveBlock);
        const double c = std::floor(p.thresh * 30.0 / 255.0) - 15.0;
        cv::adaptiveThreshold(gray_f, bin, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY,
                              2 * p.block + 1, c);
    } else if (p.thresh == 0) {
        cv::threshold(gray_f, bin, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    } else {
        cv::threshold(gray_f, bin, p.thresh, 255, cv::THRESH_BINARY);
    }
    if (p.smooth > 0) {
        const int k = std::max(1, p.smooth / 20);
        if (k == 1) {
            // The 3 x 3 ellipse is the cross: the same pixels, in place.
            close_cross3(bin);
            open_cross3(bin);
        } else {
            const cv::Mat el =
                cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * k + 1, 2 * k + 1));
            cv::morphologyEx(bin, bin, cv::MORPH_CLOSE, el);
            cv::morphologyEx(bin, bin, cv::MORPH_OPEN, el);
        }
    }
    return bin;
}

cv::Mat make_mask(const cv::Mat& bgr, const VectorizeParams& p) {
    return binarize(prepare_gray(bgr, p).gray_f, p);
}

TraceParams tracing_params(const VectorizeParams& p) {
    TraceParams tp{};
    // Edge accuracy 0 keeps every corner (the outline is a polygon), except
    // when curves are asked for: then the tracer keeps its own corner rule,
    // so that round shapes are curves for the arcs to follow.
    tp.alphamax = p.epsilon == 0 && p.curves != CurveMode::Chords ? kTracerCornerDefault
                                                                  : (p.epsilon / 100.0) * 1.33;
    tp.opttol = std::max(0.1, (p.smooth / 100.0) * 2.0);
    tp.turdsize = std::max(0, p.min_area / 10);
    return tp;
}

}  // namespace qv
