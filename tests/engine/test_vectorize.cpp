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
        opt.trace.tracer = use_potrace ? qv::Tracer::Potrace : qv::Tracer::Contours;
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

namespace {

// A picture whose every preprocessing step matters: grey levels, colours,
// fine detail that the blur and the morphology change.
cv::Mat busy_image() {
    cv::Mat img(180, 240, CV_8UC3, cv::Scalar(235, 230, 225));
    cv::RNG rng(17);
    for (int i = 0; i < 60; ++i) {
        const cv::Scalar c(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
        const cv::Point a(rng.uniform(0, 240), rng.uniform(0, 180));
        if (i % 2) {
            cv::circle(img, a, rng.uniform(2, 40), c, i % 4 == 1 ? -1 : 2, cv::LINE_AA);
        } else {
            cv::line(img, a, {rng.uniform(0, 240), rng.uniform(0, 180)}, c, rng.uniform(1, 4));
        }
    }
    return img;
}

using P = qv::VectorizeParams;
using Stage = qv::StageCache::Stage;

// One change of parameters after a run, and the stage the next run may
// start from, from each of the starting points of base_params.
struct Change {
    const char* what;
    void (*apply)(P&);
    Stage reuse[3];
    bool no_grey = false;  // the run after asks for no grey image (a hidden background)
};

constexpr Stage N = Stage::None, G = Stage::Gray, B = Stage::Blurred, M = Stage::Mask;

const Change kChanges[] = {
    {"nothing", [](P&) {}, {M, M, M}},
    {"epsilon", [](P& p) { p.epsilon = 60; }, {M, M, M}},
    {"min_area", [](P& p) { p.min_area = 400; }, {M, M, M}},
    {"smooth 15", [](P& p) { p.smooth = 15; }, {M, B, M}},
    {"smooth 60", [](P& p) { p.smooth = 60; }, {B, B, B}},
    {"smooth 0", [](P& p) { p.smooth = 0; }, {B, B, B}},
    {"hidden background", [](P&) {}, {M, M, M}, true},
    {"mm_width", [](P& p) { p.mm_width = 120; }, {M, M, M}},
    {"thresh", [](P& p) { p.thresh = 140; }, {B, B, M}},
    {"Otsu", [](P& p) { p.thresh = 0; }, {B, B, M}},
    {"adaptive", [](P& p) { p.adaptive = true; }, {B, M, M}},
    {"block", [](P& p) { p.block = 31; }, {M, B, M}},
    {"canny", [](P& p) { p.canny = true; }, {B, B, M}},
    {"canny_lo", [](P& p) { p.canny_lo = 10; }, {M, M, B}},
    {"blur", [](P& p) { p.blur = 3; }, {G, G, G}},
    {"brightness", [](P& p) { p.brightness = 20; }, {N, N, N}},
    {"contrast", [](P& p) { p.contrast = -30; }, {N, N, N}},
    {"invert", [](P& p) { p.invert = true; }, {N, N, N}},
    {"colour method", [](P& p) { p.bw_method = qv::BwMethod::Red; }, {N, N, N}},
    {"bw_thresh", [](P& p) { p.bw_thresh = 40; }, {M, M, N}},
};

// Starting points that the changes above are made from.
P base_params(int which) {
    P p;
    if (which == 1) {  // adaptive, blurred, heavy smoothing
        p.adaptive = true;
        p.block = 9;
        p.blur = 2;
        p.smooth = 45;
    } else if (which == 2) {  // edges, by the threshold colour method
        p.canny = true;
        p.bw_method = qv::BwMethod::Threshold;
        p.bw_thresh = 100;
    }
    return p;
}

void expect_same(const qv::VectorizeResult& got, const qv::VectorizeResult& want,
                 const std::string& what) {
    EXPECT_EQ(got.contours, want.contours) << what;
    EXPECT_EQ(got.fallback, want.fallback) << what;
    EXPECT_EQ(got.size, want.size) << what;
    ASSERT_EQ(got.gray.has_value(), want.gray.has_value()) << what;
    if (got.gray) {
        EXPECT_EQ(cv::norm(*got.gray, *want.gray, cv::NORM_INF), 0.0) << what;
    }
}

TEST(VectorizeStageCache, ResultsAreThoseOfARunWithoutIt) {
    const cv::Mat img = busy_image();
    for (int base = 0; base < 3; ++base) {
        for (const Change& c : kChanges) {
            for (const bool use_potrace : {true, false}) {
                const std::string what = std::string(c.what) + " from base " +
                                         std::to_string(base) + (use_potrace ? "" : " fallback");
                qv::VectorizeOptions cached;
                cached.trace.tracer = use_potrace ? qv::Tracer::Potrace : qv::Tracer::Contours;
                cached.cache = std::make_shared<qv::StageCache>();
                const P before = base_params(base);
                P after = before;
                c.apply(after);
                qv::vectorize(img, before, cached);
                EXPECT_EQ(cached.cache->last_reuse(), Stage::None) << what;
                cached.keep_grey = !c.no_grey;
                const qv::VectorizeResult got = qv::vectorize(img, after, cached);
                EXPECT_EQ(cached.cache->last_reuse(), c.reuse[base]) << what;
                qv::VectorizeOptions plain;
                plain.trace.tracer = use_potrace ? qv::Tracer::Potrace : qv::Tracer::Contours;
                plain.keep_grey = !c.no_grey;
                expect_same(got, qv::vectorize(img, after, plain), what);
            }
        }
    }
}

// A caller may hand its image over (the image is let go once the grey image
// is made); the results are those of a run on a shared image, for every
// preprocessing path, and a cache given with it still keeps the image.
TEST(VectorizeHandedOver, SameResultsAsWithASharedImage) {
    const cv::Mat img = busy_image();
    for (int base = 0; base < 3; ++base) {
        for (const Change& c : kChanges) {
            P p = base_params(base);
            c.apply(p);
            const std::string what = std::string(c.what) + " from base " + std::to_string(base);
            cv::Mat mine = img.clone();
            qv::VectorizeOptions opt;
            opt.keep_grey = !c.no_grey;
            expect_same(qv::vectorize(std::move(mine), p, opt), qv::vectorize(img, p, opt), what);
        }
    }
    qv::VectorizeOptions opt;
    opt.cache = std::make_shared<qv::StageCache>();
    const P p;
    cv::Mat mine = img.clone();
    const qv::VectorizeResult first = qv::vectorize(std::move(mine), p, opt);
    expect_same(qv::vectorize(img, p, opt), first, "cached");
    EXPECT_EQ(opt.cache->last_reuse(), Stage::Mask);
}

// A grey picture given as its one channel traces as the BGR image of three
// equal channels, for every preprocessing path and colour method, over all
// 256 levels; shared, handed over or cached.
TEST(VectorizeGreyInput, SameResultsAsTheBgrImageOfEqualChannels) {
    cv::Mat grey(180, 256, CV_8UC1);
    for (int y = 0; y < grey.rows; ++y) {
        for (int x = 0; x < grey.cols; ++x) grey.at<uchar>(y, x) = static_cast<uchar>(x);
    }
    cv::Mat busy;
    cv::cvtColor(busy_image()(cv::Rect(0, 0, 240, 180)), busy, cv::COLOR_BGR2GRAY);
    busy.copyTo(grey(cv::Rect(8, 0, 240, 180)), busy < 128);
    cv::Mat bgr;
    cv::merge(std::vector<cv::Mat>{grey, grey, grey}, bgr);
    qv::VectorizeOptions opt;
    opt.grey_input = true;
    for (const qv::BwMethod m : {qv::BwMethod::Luminance, qv::BwMethod::Threshold,
                                 qv::BwMethod::Red, qv::BwMethod::Green, qv::BwMethod::Blue}) {
        // the methods that take one channel need no more than the plain settings
        const bool computed = m == qv::BwMethod::Luminance || m == qv::BwMethod::Threshold;
        for (int base = 0; base < (computed ? 3 : 1); ++base) {
            for (const Change& c : kChanges) {
                if (!computed && c.apply != kChanges[0].apply) continue;
                P p = base_params(base);
                c.apply(p);
                p.bw_method = m;
                const std::string what = std::string(c.what) + " from base " +
                                         std::to_string(base) + " method " +
                                         std::to_string(static_cast<int>(m));
                const qv::VectorizeResult want = qv::vectorize(bgr, p);
                expect_same(qv::vectorize(grey, p, opt), want, what);
                expect_same(qv::vectorize(grey.clone(), p, opt), want, what + " handed over");
            }
        }
    }
    // The caller's image is left as it was, and a cache keeps it.
    const cv::Mat before = grey.clone();
    P inverted;
    inverted.invert = true;
    inverted.bw_method = qv::BwMethod::Threshold;
    qv::vectorize(grey, inverted, opt);
    qv::vectorize(cv::Mat(grey), inverted, opt);
    EXPECT_EQ(cv::norm(grey, before, cv::NORM_INF), 0.0);
    opt.cache = std::make_shared<qv::StageCache>();
    qv::vectorize(grey.clone(), inverted, opt);
    expect_same(qv::vectorize(grey, inverted, opt), qv::vectorize(bgr, inverted), "cached");
    EXPECT_EQ(opt.cache->last_reuse(), Stage::Mask);
}

TEST(VectorizeStageCache, AnotherImageStartsOver) {
    const cv::Mat img = busy_image();
    qv::VectorizeOptions opt;
    opt.cache = std::make_shared<qv::StageCache>();
    const P p;
    qv::vectorize(img, p, opt);
    // Equal pixels in another buffer are the same image.
    qv::vectorize(img.clone(), p, opt);
    EXPECT_EQ(opt.cache->last_reuse(), Stage::Mask);
    // One pixel changed, or a crop of the same size: nothing is reused.
    cv::Mat changed = img.clone();
    changed.at<cv::Vec3b>(179, 239) = {0, 0, 0};
    const qv::VectorizeResult r = qv::vectorize(changed, p, opt);
    EXPECT_EQ(opt.cache->last_reuse(), Stage::None);
    expect_same(r, qv::vectorize(changed, p), "changed pixel");
    cv::Mat shifted = img(cv::Rect(1, 0, 239, 180)).clone();
    qv::vectorize(shifted, p, opt);
    EXPECT_EQ(opt.cache->last_reuse(), Stage::None);
    opt.cache->clear();
    qv::vectorize(shifted, p, opt);
    EXPECT_EQ(opt.cache->last_reuse(), Stage::None);
}

}  // namespace
