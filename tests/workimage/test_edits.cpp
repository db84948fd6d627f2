/*
 * Checks cropping and denoising of the working image. numbered colours each pixel by its
 * coordinates, so a cropped pixel shows where it came from. crop_working_image takes the image,
 * the size of the background the rectangle was drawn on, and the rectangle; it returns no value
 * when it refuses the crop. denoise_image is compared with a 3x3 grey median applied twice.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "workimage/edits.h"

namespace {

// The channels are x mod 256, y mod 256 and (x+y) mod 256, so within 256 pixels each position has
// its own colour.
cv::Mat numbered(int w, int h) {
    cv::Mat m(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 256, y % 256, (x + y) % 256);
    return m;
}

TEST(Crop, TakesTheRectangleOfTheCurrentImage) {
    const cv::Mat img = numbered(400, 400);
    auto out = qv::crop_working_image(img, 400, 400, 100, 100, 100, 250);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cols, 100);
    EXPECT_EQ(out->rows, 250);
    EXPECT_EQ(out->at<cv::Vec3b>(0, 0), img.at<cv::Vec3b>(100, 100));
    EXPECT_EQ(cv::norm(*out, img(cv::Rect(100, 100, 100, 250)), cv::NORM_INF), 0.0);
}

TEST(Crop, ScalesFromAnOlderLargerBackground) {
    const cv::Mat img = numbered(500, 250);
    // The rectangle is in background coordinates: the factor 500/1000 = 0.5 maps (100,100) 100x50
    // to (50,50) 50x25.
    auto out = qv::crop_working_image(img, 1000, 500, 100, 100, 100, 50);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cols, 50);
    EXPECT_EQ(out->rows, 25);
    EXPECT_EQ(out->at<cv::Vec3b>(0, 0), img.at<cv::Vec3b>(50, 50));
}

TEST(Crop, SizeRuleAndClipping) {
    const cv::Mat img = numbered(100, 80);
    struct Case {
        int x, y, w, h;
        bool applied;
        int ew, eh;
    };
    // Both sides must exceed 10 before clipping: 11x11 passes and a side of 10 is refused. A 50x50
    // rectangle at (90,70) passes and is then clipped to the 10x10 left inside 100x80, and a
    // rectangle wholly outside the image is refused.
    const Case cases[] = {
        {0, 0, 11, 11, true, 11, 11},   {0, 0, 10, 50, false, 0, 0},
        {0, 0, 50, 10, false, 0, 0},    {90, 70, 50, 50, true, 10, 10},  // clipped after the size rule
        {80, 60, 50, 50, true, 20, 20}, {200, 200, 50, 50, false, 0, 0},
    };
    for (const auto& c : cases) {
        auto out = qv::crop_working_image(img, 100, 80, c.x, c.y, c.w, c.h);
        ASSERT_EQ(out.has_value(), c.applied) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (out) {
            EXPECT_EQ(out->cols, c.ew);
            EXPECT_EQ(out->rows, c.eh);
        }
    }
}

TEST(Denoise, GreyMedianTwiceAndSourceUntouched) {
    cv::Mat img = numbered(64, 48);
    img.at<cv::Vec3b>(10, 10) = cv::Vec3b(255, 255, 255);  // a speck
    const cv::Mat before = img.clone();
    const cv::Mat once = qv::denoise_image(img);
    const cv::Mat twice = qv::denoise_image(once);
    // The input keeps its speck, so denoise_image works on a copy.
    EXPECT_EQ(cv::norm(img, before, cv::NORM_INF), 0.0);

    cv::Mat g, m1, m2;
    cv::cvtColor(img, g, cv::COLOR_BGR2GRAY);
    cv::medianBlur(g, m1, 3);
    cv::medianBlur(m1, m2, 3);  // grey of a grey BGR image is the grey itself
    std::vector<cv::Mat> ch;
    cv::split(twice, ch);
    // All three output channels equal the twice-filtered grey, so the result is a grey image
    // stored as BGR.
    for (const auto& c : ch) EXPECT_EQ(cv::norm(c, m2, cv::NORM_INF), 0.0);
}

}  // namespace
