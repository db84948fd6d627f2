// Preprocessing against an independent cv2/numpy reference, and the small
// arithmetic rules (tracing parameters, autocontrast).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/clahe.h"
#include "engine/cross_morph.h"
#include "engine/preprocess.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

// One preprocessing setting told two ways: json goes to the Python oracle, and apply makes the
// same change to VectorizeParams. Both must describe the same setting, or the pixel comparison
// fails.
struct Setting {
    const char* name;
    const char* json;  // overrides for the oracle
    void (*apply)(qv::VectorizeParams&);
};

// The order matters: the index of an entry here is the suffix _i of the files the oracle writes
// for it. "method_other_is_luminance" casts 9 to BwMethod while the oracle gets method 0, so an
// unknown method must act like luminance.
const Setting kSettings[] = {
    {"defaults", "{}", [](qv::VectorizeParams&) {}},
    {"otsu", R"({"thresh":0})", [](qv::VectorizeParams& p) { p.thresh = 0; }},
    {"adaptive_t0", R"({"adaptive":true,"thresh":0})",
     [](qv::VectorizeParams& p) { p.adaptive = true, p.thresh = 0; }},
    {"adaptive_t255_block5", R"({"adaptive":true,"thresh":255,"block":5})",
     [](qv::VectorizeParams& p) { p.adaptive = true, p.thresh = 255, p.block = 5; }},
    {"canny_beats_adaptive", R"({"canny":true,"adaptive":true,"canny_lo":30,"canny_hi":90})",
     [](qv::VectorizeParams& p) {
         // The comma operator chains the assignments into one expression statement, as in the
         // other lambdas.
         p.canny = true, p.adaptive = true, p.canny_lo = 30, p.canny_hi = 90;
     }},
    {"bw_method1", R"({"bw_method":1,"bw_thresh":100})",
     [](qv::VectorizeParams& p) { p.bw_method = qv::BwMethod::Threshold, p.bw_thresh = 100; }},
    {"red", R"({"bw_method":2})", [](qv::VectorizeParams& p) { p.bw_method = qv::BwMethod::Red; }},
    {"green_invert", R"({"bw_method":3,"invert":true})",
     [](qv::VectorizeParams& p) { p.bw_method = qv::BwMethod::Green, p.invert = true; }},
    {"blue", R"({"bw_method":4})",
     [](qv::VectorizeParams& p) { p.bw_method = qv::BwMethod::Blue; }},
    {"method_other_is_luminance", R"({"bw_method":0})",
     [](qv::VectorizeParams& p) { p.bw_method = static_cast<qv::BwMethod>(9); }},
    {"contrast_m100_bright_m50", R"({"contrast":-100,"brightness":-50})",
     [](qv::VectorizeParams& p) { p.contrast = -100, p.brightness = -50; }},
    {"contrast_bright_mirror", R"({"contrast":-50,"brightness":-100})",
     [](qv::VectorizeParams& p) { p.contrast = -50, p.brightness = -100; }},
    {"blur15", R"({"blur":15})", [](qv::VectorizeParams& p) { p.blur = 15; }},
    {"smooth0", R"({"smooth":0})", [](qv::VectorizeParams& p) { p.smooth = 0; }},
    {"smooth40", R"({"smooth":40})", [](qv::VectorizeParams& p) { p.smooth = 40; }},
    {"smooth100", R"({"smooth":100})", [](qv::VectorizeParams& p) { p.smooth = 100; }},
};

// A generated picture with gradients, shapes and noise, so that every step
// has something to change.
cv::Mat generated_picture() {
    // The picture is 311 x 237, an odd size, so that no step gets an even-sized image.
    cv::Mat img(237, 311, CV_8UC3);
    for (int y = 0; y < img.rows; ++y) {
        for (int x = 0; x < img.cols; ++x) {
            // Integer ramps: channel 0 runs from 40 to 40 + 310 * 150 / 311 = 189 across the
            // picture, channel 1 runs from 60 to 179 down it, and channel 2 stays between 80 and
            // 176.
            img.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(40 + x * 150 / img.cols),
                                                static_cast<uchar>(60 + y * 120 / img.rows),
                                                static_cast<uchar>((x * y) % 97 + 80));
        }
    }
    cv::circle(img, {90, 100}, 50, {10, 20, 30}, -1);
    cv::rectangle(img, {180, 40}, {280, 190}, {200, 30, 220}, 7);
    cv::putText(img, "Qv", {150, 220}, cv::FONT_HERSHEY_SIMPLEX, 1.5, {0, 0, 0}, 3);
    // The fixed seed makes the picture the same on every run. The oracle reads the saved PNG, so
    // both sides see the same pixels either way.
    cv::RNG rng(7);
    cv::Mat noise(img.size(), CV_8UC3);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 25);
    // Matrix addition saturates, so bright pixels stop at 255 instead of wrapping around.
    img += noise;
    return img;
}

// This gives -1 on a size or type mismatch, for example when a reference PNG failed to load as an
// empty Mat, so EXPECT_EQ(..., 0) fails instead of comparing mismatched data.
int count_diff(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return -1;
    cv::Mat d;
    cv::compare(a, b, d, cv::CMP_NE);
    return cv::countNonZero(d);
}

TEST(Preprocess, MasksMatchIndependentReference) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString gen = tmp.filePath("generated.png");
    ASSERT_TRUE(cv::imwrite(gen.toStdString(), generated_picture()));
    const QStringList images = {gen, qvtest::sample("lineart_monogram_logo.png"),
                                qvtest::sample("photo_rocket_launch.jpg"),
                                qvtest::sample("alpha_tulips_partial_transparency.png")};
    // Each setting is added with a trailing comma, then the last comma is overwritten with ']'.
    // This relies on kSettings not being empty.
    QString settings = "[";
    for (const Setting& s : kSettings) settings += QString(s.json) + ",";
    settings.back() = ']';
    int n = 0;
    for (const QString& path : images) {
        const cv::Mat bgr = cv::imread(path.toStdString(), cv::IMREAD_COLOR);
        ASSERT_FALSE(bgr.empty()) << path.toStdString();
        // Each image gets its own output folder (o0, o1, ...), because the oracle's file names
        // carry only the setting index.
        const QString out = tmp.filePath(QString("o%1").arg(n++));
        QDir().mkpath(out);
        // One oracle run per image covers every setting at once.
        const auto r = qvtest::python_oracle("mask_oracle.py", {path, settings, out});
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        // i follows kSettings in the same order as the JSON array, so file("gray") names this
        // setting's reference.
        int i = 0;
        for (const Setting& s : kSettings) {
            SCOPED_TRACE(path.toStdString() + " / " + s.name);
            qv::VectorizeParams p;
            s.apply(p);
            const qv::GrayImages g = qv::prepare_gray(bgr, p);
            const cv::Mat mask = qv::binarize(g.gray_f, p);
            // The one-call make_mask must give the same mask as prepare_gray followed by binarize.
            EXPECT_EQ(count_diff(mask, qv::make_mask(bgr, p)), 0);
            const auto file = [&](const char* what) {
                return QString("%1/%2_%3.png").arg(out).arg(what).arg(i).toStdString();
            };
            const cv::Mat ref_gray = cv::imread(file("gray"), cv::IMREAD_UNCHANGED);
            const cv::Mat ref_mask = cv::imread(file("mask"), cv::IMREAD_UNCHANGED);
            ++i;
            EXPECT_EQ(count_diff(g.gray, ref_gray), 0);
            EXPECT_EQ(count_diff(mask, ref_mask), 0);
            // Every pixel must be exactly 0 or 255: the counts of the two values add up to the
            // whole image.
            EXPECT_EQ(cv::countNonZero(mask == 0) + cv::countNonZero(mask == 255),
                      mask.rows * mask.cols);
            // Without blur, gray_f must share gray's pixel buffer instead of holding a copy.
            if (p.blur == 0) {
                EXPECT_EQ(g.gray_f.data, g.gray.data);
            }
        }
    }
}

// Contrast -100 flattens the picture to one level. Autocontrast has no range to stretch, and the
// test expects the output to stay flat.
TEST(Preprocess, ContrastMinus100GivesFlatImageThatAutocontrastKeeps) {
    cv::Mat bgr(20, 30, CV_8UC3);
    cv::randu(bgr, 0, 256);
    qv::VectorizeParams p;
    p.contrast = -100;
    p.brightness = -50;
    const auto g = qv::prepare_gray(bgr, p);
    // a single level survives autocontrast and CLAHE keeps it flat
    double lo, hi;
    cv::minMaxLoc(g.gray, &lo, &hi);
    EXPECT_EQ(lo, hi);
}

// Worked values: levels 10..13 have a span of 3, so (v - 10) * 255 / 3 gives 0, 85, 170, 255.
// Levels 0..2 give 127.5 for the middle, which must round up to 128. A flat image must come out
// unchanged.
TEST(Preprocess, AutocontrastRounding) {
    // levels 10..13: span 3 → 0, 85, 170, 255; 0..2: 0, 127.5→128, 255
    cv::Mat a = (cv::Mat_<uchar>(1, 4) << 10, 11, 12, 13);
    cv::Mat ra = qv::autocontrast(a);
    EXPECT_EQ(count_diff(ra, (cv::Mat_<uchar>(1, 4) << 0, 85, 170, 255)), 0);
    cv::Mat b = (cv::Mat_<uchar>(1, 3) << 0, 1, 2);
    EXPECT_EQ(count_diff(qv::autocontrast(b), (cv::Mat_<uchar>(1, 3) << 0, 128, 255)), 0);
    cv::Mat c(3, 3, CV_8U, cv::Scalar(77));
    EXPECT_EQ(count_diff(qv::autocontrast(c), c), 0);
}

// With the Threshold method at 255, pure white must give the same grey as pure black under the
// default luminance method.
TEST(Preprocess, BwMethodThreshold255BehavesAsABlackImage) {
    cv::Mat white(16, 16, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::Mat black(16, 16, CV_8UC3, cv::Scalar(0, 0, 0));
    qv::VectorizeParams p;
    p.bw_method = qv::BwMethod::Threshold;
    p.bw_thresh = 255;
    qv::VectorizeParams lum;
    EXPECT_EQ(count_diff(qv::prepare_gray(white, p).gray, qv::prepare_gray(black, lum).gray), 0);
}

TEST(Preprocess, TracingParameters) {
    struct Case {
        int epsilon, smooth, min_area;
        double alphamax, opttol;
        int turdsize;
    };
    // The cases pin three mappings. alphamax is epsilon * 1.33 / 100 (50 gives 0.665). opttol is
    // smooth * 0.02 but at least 0.1 (3 gives 0.1, 6 gives 0.12, 100 gives 2.0). turdsize is
    // min_area / 10 in integers (9 gives 0, 19 gives 1, 2000 gives 200).
    const Case cases[] = {
        {0, 3, 0, 0.0, 0.1, 0},   {100, 100, 2000, 1.33, 2.0, 200}, {0, 5, 9, 0.0, 0.1, 0},
        {0, 6, 10, 0.0, 0.12, 1}, {50, 0, 19, 0.665, 0.1, 1},
    };
    for (const Case& c : cases) {
        qv::VectorizeParams p;
        p.epsilon = c.epsilon;
        p.smooth = c.smooth;
        p.min_area = c.min_area;
        const auto tp = qv::tracing_params(p);
        EXPECT_DOUBLE_EQ(tp.alphamax, c.alphamax) << c.epsilon;
        EXPECT_DOUBLE_EQ(tp.opttol, c.opttol) << c.smooth;
        EXPECT_EQ(tp.turdsize, c.turdsize) << c.min_area;
    }
}

// Each bad input must raise qv::Error: an empty image, a one-channel image given to prepare_gray,
// a 16-bit image given to binarize, and adaptive thresholding with block 0.
TEST(Preprocess, BadInputGivesClearError) {
    qv::VectorizeParams p;
    EXPECT_THROW(qv::prepare_gray(cv::Mat(), p), qv::Error);
    EXPECT_THROW(qv::prepare_gray(cv::Mat(4, 4, CV_8UC1, cv::Scalar(1)), p), qv::Error);
    EXPECT_THROW(qv::binarize(cv::Mat(4, 4, CV_16UC1), p), qv::Error);
    p.adaptive = true;
    p.block = 0;
    EXPECT_THROW(qv::binarize(cv::Mat(4, 4, CV_8UC1, cv::Scalar(1)), p), qv::Error);
}

// Our equalisation against OpenCV's CLAHE, in place and not: pictures of
// every size around the tiles (padded or not, smaller than the tiles), noise,
// line art with long runs, flat and ramped, at several clip limits and grids.
TEST(Preprocess, ClaheGivesOpenCvsPixels) {
    cv::RNG rng(11);
    const auto noise = [&](cv::Size s) {
        cv::Mat m(s, CV_8UC1);
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
        return m;
    };
    const auto line_art = [&](cv::Size s) {
        cv::Mat m(s, CV_8UC1, cv::Scalar(250));
        for (int k = 0; k < 12; ++k)
            cv::line(m, {rng.uniform(0, s.width), rng.uniform(0, s.height)},
                     {rng.uniform(0, s.width), rng.uniform(0, s.height)},
                     cv::Scalar(rng.uniform(0, 60)), rng.uniform(1, 9));
        return m;
    };
    const auto ramp = [](cv::Size s) {
        cv::Mat m(s, CV_8UC1);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) m.at<uchar>(y, x) = cv::saturate_cast<uchar>(x + y);
        return m;
    };
    // The sizes include images smaller than the tiles (1x1, 3x2), sizes that do not divide by the
    // grid (257x61, 803x597) and long thin strips.
    const std::vector<cv::Size> sizes = {{1, 1},    {3, 2},     {7, 9},    {8, 8},   {16, 9},
                                         {17, 16},  {64, 48},   {257, 61}, {300, 5}, {33, 301},
                                         {1000, 3}, {640, 480}, {803, 597}};
    struct Grid {
        double clip;
        cv::Size tiles;
    };
    // Clip 0, a 3 x 5 grid and a single 1 x 1 tile take different paths through the clip and
    // interpolation code.
    const Grid grids[] = {{2.0, {8, 8}}, {0.0, {8, 8}}, {40.0, {3, 5}}, {0.5, {1, 1}}};
    for (const cv::Size size : sizes) {
        const cv::Mat images[] = {noise(size), line_art(size), ramp(size),
                                  cv::Mat(size, CV_8UC1, cv::Scalar(77))};
        for (const cv::Mat& img : images) {
            for (const Grid& g : grids) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                             " clip " + std::to_string(g.clip) + " tiles " +
                             std::to_string(g.tiles.width) + "x" + std::to_string(g.tiles.height));
                cv::Mat want;
                cv::createCLAHE(g.clip, g.tiles)->apply(img, want);
                cv::Mat got;
                qv::equalize_clahe(img, got, g.clip, g.tiles);
                ASSERT_EQ(got.size(), want.size());
                EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0);
                // The in-place call must keep the same buffer and still give OpenCV's pixels.
                cv::Mat same = img.clone();
                const uchar* data = same.data;
                qv::equalize_clahe(same, same, g.clip, g.tiles);
                EXPECT_EQ(same.data, data);
                EXPECT_EQ(cv::norm(same, want, cv::NORM_INF), 0.0);
            }
        }
    }
}

// Closing and opening by the 3 x 3 cross against cv::morphologyEx with the
// 3 x 3 ellipse, on masks and grey noise of sizes down to one pixel.
TEST(Preprocess, CrossMorphologyGivesOpenCvsPixels) {
    cv::RNG rng(5);
    // OpenCV's 3 x 3 ellipse is the reference for the cross operations, so both sides must agree
    // pixel for pixel.
    const cv::Mat el = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    const std::vector<cv::Size> sizes = {{1, 1},  {1, 7},  {9, 1},   {2, 2},    {15, 3},
                                         {16, 4}, {17, 5}, {33, 31}, {100, 64}, {257, 61}};
    for (const cv::Size size : sizes) {
        cv::Mat grey(size, CV_8UC1), mask;
        rng.fill(grey, cv::RNG::UNIFORM, 0, 256);
        // A binary mask at level 100 makes a second input with only the values 0 and 255.
        cv::threshold(grey, mask, 100, 255, cv::THRESH_BINARY);
        for (const cv::Mat& img : {grey, mask}) {
            for (const int op : {cv::MORPH_CLOSE, cv::MORPH_OPEN}) {
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (op == cv::MORPH_CLOSE ? " close" : " open"));
                cv::Mat want;
                cv::morphologyEx(img, want, op, el);
                // close_cross3 and open_cross3 work in place, so each operation gets its own copy.
                cv::Mat got = img.clone();
                if (op == cv::MORPH_CLOSE)
                    qv::close_cross3(got);
                else
                    qv::open_cross3(got);
                EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0);
            }
        }
    }
}

}  // namespace
