// What the window shows of a vectorisation result: texts and background.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "app/job_texts.h"

namespace {

TEST(JobTexts, DimensionText) {
    EXPECT_EQ(qv::dims_text(800, 800, 500.0, 500.0),
              QStringLiteral("📐  800 × 800 px  →  500.0 × 500.0 mm"));
    EXPECT_EQ(qv::dims_text(800, 400, 500.0, 250.0),
              QStringLiteral("📐  800 × 400 px  →  500.0 × 250.0 mm"));
}

// count_text prints the zoom as a whole percent, with ties going to the even neighbour: 12.5 gives
// 12 and 13.5 gives 14, where rounding halves upward would give 13 and 14. The first case passes a
// floating-point product that need not be exactly 46, and it must still print 46%.
TEST(JobTexts, CountTextRoundsZoomHalfToEven) {
    const struct {
        std::size_t n;
        double zoom;
        const char* text;
    } cases[] = {
        {12, 0.46 * 100, "Kontury: 12  |  Zoom: 46%"},
        {0, 100.0, "Kontury: 0  |  Zoom: 100%"},
        {3, 12.5, "Kontury: 3  |  Zoom: 12%"},
        {3, 13.5, "Kontury: 3  |  Zoom: 14%"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::count_text(c.n, c.zoom), QString::fromUtf8(c.text));
}

// Each grey level is divided by four and the remainder dropped: 255 gives 63, 4 gives 1, and 3 and
// 0 give 0. The level is written to all three channels of an RGB888 image that has the grey
// image's width and height.
TEST(JobTexts, BackgroundLevelsDividedByFourRoundedDown) {
    cv::Mat gray(1, 4, CV_8UC1);
    gray.at<uchar>(0, 0) = 255;
    gray.at<uchar>(0, 1) = 4;
    gray.at<uchar>(0, 2) = 3;
    gray.at<uchar>(0, 3) = 0;
    const QImage bg = qv::make_background(gray);
    ASSERT_EQ(bg.format(), QImage::Format_RGB888);
    ASSERT_EQ(bg.size(), QSize(4, 1));
    const int expected[] = {63, 1, 0, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(bg.pixel(x, 0), qRgb(expected[x], expected[x], expected[x]));
}

// Grey 200 becomes 50 by the same division. The height 75.0 mm follows from the 100 mm width
// scaled by 150/200.
TEST(JobTexts, ResultPresentation) {
    qv::VectorizeResult r;
    r.contours = {qv::Contour(6, cv::Point2d(1, 1)), qv::Contour(7, cv::Point2d(2, 2))};
    r.size = {200, 150};
    r.gray = cv::Mat(150, 200, CV_8UC1, cv::Scalar(200));
    qv::VectorizeParams p;
    p.mm_width = 100.0;
    qv::JobOutcome o = qv::present_result(r, p, 46.0);
    EXPECT_EQ(o.contours, r.contours);
    EXPECT_EQ(o.background.size(), QSize(200, 150));
    EXPECT_EQ(o.background.pixel(10, 10), qRgb(50, 50, 50));
    EXPECT_EQ(o.dims_text, QStringLiteral("📐  200 × 150 px  →  100.0 × 75.0 mm"));
    EXPECT_EQ(o.count_text, QStringLiteral("Kontury: 2  |  Zoom: 46%"));

    // With no grey image the background stays null. A 0 × 0 size gives a height of 0.0 mm, while
    // the width is still printed as the parameter's 100.0.
    r.gray.reset();  // hidden background
    r.size = {0, 0};
    o = qv::present_result(r, p, 46.0);
    EXPECT_TRUE(o.background.isNull());
    EXPECT_EQ(o.dims_text, QStringLiteral("📐  0 × 0 px  →  100.0 × 0.0 mm"));
}

}  // namespace
