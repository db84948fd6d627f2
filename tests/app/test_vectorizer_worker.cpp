// The vectorisation job on its own: results, cancellation, failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <opencv2/imgproc.hpp>

#include "app/vectorizer_worker.h"

namespace {

using qv::VectorizerWorker;

// Draws a white three-channel picture with two separate black filled shapes: a centred disc whose
// radius is a third of the shorter side (50 for 200 × 150), and a rectangle from (10,10) to
// (40,30).
cv::Mat disc_image(int w = 200, int h = 150) {
    cv::Mat img(h, w, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {w / 2, h / 2}, std::min(w, h) / 3, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {10, 10}, {40, 30}, cv::Scalar(0, 0, 0), cv::FILLED);
    return img;
}

// process() returns the result directly, with no call to start(). Every contour must have at least
// six points, and the grey image must have the input's size.
TEST(WorkerRun, ResultHasContoursOfSixOrMorePointsAndTheGreyImage) {
    qv::VectorizeParams p;
    p.mm_width = 100.0;
    VectorizerWorker w(disc_image(), p);
    const auto r = w.process();
    ASSERT_FALSE(r.contours.empty());
    for (const auto& c : r.contours) EXPECT_GE(c.size(), 6u);
    EXPECT_EQ(r.size, cv::Size(200, 150));
    ASSERT_TRUE(r.gray.has_value());
    EXPECT_EQ(r.gray->size(), cv::Size(200, 150));
    EXPECT_FALSE(r.cancelled);
}

// set_keep_grey(false) must be called before process() so that the result carries no grey image.
TEST(WorkerRun, HiddenBackgroundGivesNone) {
    VectorizerWorker w(disc_image(), qv::VectorizeParams{});
    w.set_keep_grey(false);
    EXPECT_FALSE(w.process().gray.has_value());
}

TEST(WorkerRun, ImageIsCopiedAtConstruction) {
    cv::Mat img = disc_image();
    VectorizerWorker w(img, qv::VectorizeParams{});
    img.setTo(cv::Scalar(255, 255, 255));  // later edits never reach the job
    EXPECT_FALSE(w.process().contours.empty());
}

// A normal run emits finished exactly once and error never. An abort() called before start() makes
// the run emit neither signal, yet wait() still returns.
TEST(WorkerThread, EmitsFinishedOnceAndCancelledEmitsNothing) {
    {
        VectorizerWorker w(disc_image(), qv::VectorizeParams{});
        QSignalSpy done(&w, &VectorizerWorker::finished);
        QSignalSpy failed(&w, &VectorizerWorker::error);
        w.start();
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

// The error signal's first argument carries a qv::Message, and its English text must not be empty.
TEST(WorkerThread, FailureIsReportedAsError) {
    VectorizerWorker w(cv::Mat(), qv::VectorizeParams{});  // an empty image cannot be processed
    QSignalSpy failed(&w, &VectorizerWorker::error);
    w.start();
    ASSERT_TRUE(w.wait(60000));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).value<qv::Message>().english().empty());
}

}  // namespace
