// The vectorisation job on its own: texts, background, results, cancellation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <opencv2/imgproc.hpp>

#include "engine/vectorizer_worker.h"

namespace {

using qv::VectorizerWorker;

// With the default 200×150 size: a white three-channel image holding a filled black disc of radius
// 50 at (100, 75) and a filled black rectangle from (10, 10) to (40, 30).
cv::Mat disc_image(int w = 200, int h = 150) {
    cv::Mat img(h, w, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {w / 2, h / 2}, std::min(w, h) / 3, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {10, 10}, {40, 30}, cv::Scalar(0, 0, 0), cv::FILLED);
    return img;
}

TEST(WorkerTexts, DimensionText) {
    // Pixel sizes are printed as integers and millimetre sizes with one decimal.
    EXPECT_EQ(VectorizerWorker::dims_text(800, 800, 500.0, 500.0),
              QStringLiteral("📐  800 × 800 px  →  500.0 × 500.0 mm"));
    EXPECT_EQ(VectorizerWorker::dims_text(800, 400, 500.0, 250.0),
              QStringLiteral("📐  800 × 400 px  →  500.0 × 250.0 mm"));
}

// The zoom is printed as a whole percent rounded half to even: 12.5 gives 12, 13.5 gives 14, and
// 0.46 * 100, just above 46 in floating point, gives 46.
TEST(WorkerTexts, CountTextRoundsZoomHalfToEven) {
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
    for (const auto& c : cases)
        EXPECT_EQ(VectorizerWorker::count_text(c.n, c.zoom), QString::fromUtf8(c.text));
}

// Each grey level is divided by four and rounded down: 255 gives 63, 4 gives 1, 3 gives 0, 0 stays
// 0.
TEST(WorkerBackground, LevelsDividedByFourRoundedDown) {
    cv::Mat gray(1, 4, CV_8UC1);
    gray.at<uchar>(0, 0) = 255;
    gray.at<uchar>(0, 1) = 4;
    gray.at<uchar>(0, 2) = 3;
    gray.at<uchar>(0, 3) = 0;
    const QImage bg = VectorizerWorker::make_background(gray);
    ASSERT_EQ(bg.format(), QImage::Format_RGB888);
    ASSERT_EQ(bg.size(), QSize(4, 1));
    const int expected[] = {63, 1, 0, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(bg.pixel(x, 0), qRgb(expected[x], expected[x], expected[x]));
}

TEST(WorkerRun, ResultHasContoursOfSixOrMorePointsAndTexts) {
    // With only the millimetre width set, the height follows the pixel aspect: 100 × 150 / 200 =
    // 75 mm for the 200×150 image.
    qv::VectorizeParams p;
    p.mm_width = 100.0;
    VectorizerWorker w(disc_image(), p);
    const auto r = w._process();
    ASSERT_FALSE(r.contours.empty());
    // Every contour kept must have at least six points.
    for (const auto& c : r.contours) EXPECT_GE(c.size(), 6u);
    EXPECT_EQ(r.background.size(), QSize(200, 150));
    EXPECT_EQ(r.dims_text, QStringLiteral("📐  200 × 150 px  →  100.0 × 75.0 mm"));
    // Only the start of the text is checked, the contour count; the zoom part is left out.
    EXPECT_TRUE(r.count_text.startsWith(QStringLiteral("Kontury: %1  |").arg(r.contours.size())));
}

TEST(WorkerRun, HiddenBackgroundGivesNone) {
    qv::VectorizeParams p;
    p.hide_bg = true;
    VectorizerWorker w(disc_image(), p);
    // With hide_bg set, the result carries a null image, not an empty white one.
    EXPECT_TRUE(w._process().background.isNull());
}

TEST(WorkerRun, ImageIsCopiedAtConstruction) {
    cv::Mat img = disc_image();
    VectorizerWorker w(img, qv::VectorizeParams{});
    img.setTo(cv::Scalar(255, 255, 255));  // later edits never reach the job
    // Were the pixels shared, the all-white image would give no contours and this check would
    // fail.
    EXPECT_FALSE(w._process().contours.empty());
}

// The first block runs the job normally; the second aborts before starting, which must emit
// neither finished nor error.
TEST(WorkerThread, EmitsFinishedOnceAndCancelledEmitsNothing) {
    {
        VectorizerWorker w(disc_image(), qv::VectorizeParams{});
        QSignalSpy done(&w, &VectorizerWorker::finished);
        QSignalSpy failed(&w, &VectorizerWorker::error);
        w.start();
        // ASSERT stops the test if the thread has not ended within 60 seconds.
        ASSERT_TRUE(w.wait(60000));
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(failed.count(), 0);
    }
    {
        VectorizerWorker w(disc_image(), qv::VectorizeParams{});
        QSignalSpy done(&w, &VectorizerWorker::finished);
        QSignalSpy failed(&w, &VectorizerWorker::error);
        w.abort();
        w.start();
        ASSERT_TRUE(w.wait(60000));
        EXPECT_EQ(done.count(), 0);
        EXPECT_EQ(failed.count(), 0);
    }
}

TEST(WorkerThread, FailureIsReportedAsError) {
    VectorizerWorker w(cv::Mat(), qv::VectorizeParams{});  // an empty image cannot be processed
    QSignalSpy failed(&w, &VectorizerWorker::error);
    w.start();
    ASSERT_TRUE(w.wait(60000));
    ASSERT_EQ(failed.count(), 1);
    // The first argument of the single error emission must be a non-empty message.
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
}

}  // namespace
