// The one vectorisation entry: the same contours as its parts, the contour
// filter for both tracers, cancellation and progress.
#include <gtest/gtest.h>

#include <atomic>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "engine/preprocess.h"
#include "engine/vectorize.h"

namespace {

cv::Mat shapes_image() {
    cv::Mat img(150, 200, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {100, 75}, 40, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {10, 10}, {40, 30}, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {170, 120}, {171, 121}, cv::Scalar(0, 0, 0), cv::FILLED);  // a speck
    return img;
}

TEST(Vectorize, SameContoursAsMaskAndTracerAndTheGreyImageOfThePreprocessing) {
    const cv::Mat img = shapes_image();
    for (const bool use_potrace : {true, false}) {
        qv::VectorizeParams p;
        p.min_area = 0;
        qv::VectorizeOptions opt;
        opt.use_potrace = use_potrace;
        const qv::VectorizeResult r = qv::vectorize(img, p, opt);
        const cv::Mat mask = qv::make_mask(img, p);
        const qv::TraceResult want = use_potrace ? qv::trace(mask, p) : qv::trace_fallback(mask, p);
        EXPECT_EQ(r.contours, want.contours) << use_potrace;
        EXPECT_EQ(r.fallback, want.fallback) << use_potrace;
        EXPECT_EQ(r.size, img.size());
        ASSERT_TRUE(r.gray.has_value());
        EXPECT_EQ(cv::norm(*r.gray, qv::prepare_gray(img, p).gray, cv::NORM_INF), 0.0);
        ASSERT_FALSE(r.contours.empty());
        for (const auto& c : r.contours) EXPECT_GE(c.size(), qv::kMinContourPoints);
    }
}

TEST(Vectorize, FallbackDropsContoursOfFewerThanSixPoints) {
    qv::VectorizeParams p;
    p.epsilon = 100;  // coarse polygons: the rectangles keep 4 points
    const cv::Mat mask = qv::make_mask(shapes_image(), p);
    const qv::Contours all = qv::findcontours_fallback(mask, p);
    const qv::TraceResult kept = qv::trace_fallback(mask, p);
    EXPECT_TRUE(kept.fallback);
    std::size_t long_ones = 0;
    for (const auto& c : all) long_ones += c.size() >= 6 ? 1 : 0;
    EXPECT_LT(kept.contours.size(), all.size());
    EXPECT_EQ(kept.contours.size(), long_ones);
}

TEST(Vectorize, CancelledBeforeTracingAndProgressInOrder) {
    std::atomic<bool> cancel{true};
    qv::VectorizeOptions opt;
    opt.cancel = &cancel;
    std::vector<double> steps;
    opt.progress = [&](double d) { steps.push_back(d); };
    qv::VectorizeResult r = qv::vectorize(shapes_image(), qv::VectorizeParams{}, opt);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.contours.empty());
    EXPECT_FALSE(r.gray.has_value());
    EXPECT_EQ(steps.size(), 1u);

    cancel = false;
    steps.clear();
    r = qv::vectorize(shapes_image(), qv::VectorizeParams{}, opt);
    EXPECT_FALSE(r.cancelled);
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 1.0);
}

TEST(Vectorize, BadImageIsAnError) {
    EXPECT_ANY_THROW(qv::vectorize(cv::Mat(), qv::VectorizeParams{}));
    EXPECT_ANY_THROW(qv::vectorize(cv::Mat(10, 10, CV_8UC1), qv::VectorizeParams{}));
}

}  // namespace
