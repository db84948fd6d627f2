// Pictures decoded by read_picture against PIL's decoding of the same files.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <opencv2/imgproc.hpp>

#include "imageio_testutil.h"
#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "testutil.h"

namespace {

struct Case {
    const char* file;
    bool sample;      // from the shared samples, else generated
    double max_diff;  // largest channel difference allowed against PIL
    int width, height;
};

// Every picture but AVIF (which PIL cannot read here) against PIL.
const Case kCases[] = {
    // Shared samples.
    {"a4_300dpi_rgba_clipart_2480x3508.png", true, 0, 2480, 3508},
    {"alpha_tulips_partial_transparency.png", true, 0, 500, 500},
    {"bilevel_1bit.bmp", true, 0, 127, 64},
    {"g4_bilevel_hopper.tif", true, 0, 500, 500},
    {"lineart_monogram_logo.png", true, 0, 240, 162},
    {"lineart_skull_grey_alpha.png", true, 0, 794, 1123},
    {"lossy_small.webp", true, 0, 150, 103},
    {"photo_exif_orientation6.jpg", true, 0, 128, 128},
    {"photo_rocket_launch.jpg", true, 0, 640, 427},
    // Generated: every (value, alpha) pair, grey+alpha, palette with per-entry alpha,
    // a GIF with a transparent colour under a foreign ending.
    {"rgba_all_pairs.png", false, 0, 256, 256},
    {"grey_alpha.png", false, 0, 64, 48},
    {"palette_trns.png", false, 0, 50, 40},
    {"transparent_gif.bin", false, 0, 30, 20},
    {"noise.gif", false, 0, 300, 200},
    // 16-bit samples keep their high byte.
    {"grey16.png", false, 0, 32, 24},
    {"grey_alpha16.png", false, 0, 32, 24},
    {"grey2bit.png", false, 0, 20, 7},
    // A transparent colour without alpha channel is not applied.
    {"rgb_trns.png", false, 0, 40, 30},
    {"grey_trns.png", false, 0, 40, 30},
    {"rgb16.png", false, 0, 32, 24},
    {"rgba16.png", false, 0, 32, 24},
    // JPEG: grey, orientation tag not applied (wide stays wide), progressive 4:2:0.
    {"grey.jpg", false, 0, 37, 29},
    {"orientation6.jpg", false, 0, 40, 20},
    {"progressive.jpg", false, 0, 61, 45},
    // CMYK: Qt's and PIL's CMYK to RGB formulas round differently.
    {"cmyk.jpg", false, 1, 48, 32},
    {"full_chroma.jpg", false, 0, 53, 41},
    {"restarts.jpg", false, 0, 70, 50},
    {"alpha.webp", false, 0, 45, 35},
    {"multipage.tif", false, 0, 33, 22},
    {"rgba.tif", false, 0, 45, 35},
    {"palette8.bmp", false, 0, 50, 40},
    {"rgb24.bmp", false, 0, 29, 17},
    // 16-bit BMPs with every value: channels of 5 and 6 bits scaled to 0..255 (white 255).
    {"rgb565.bmp", false, 0, 256, 256},
    {"rgb565_v4.bmp", false, 0, 256, 256},
    {"rgb555.bmp", false, 0, 256, 128},
    {"png_named.jpg", false, 0, 23, 19},
    // TIFF orientation tags are not applied, whichever way Qt decodes the file.
    {"orient2_rgb.tif", false, 0, 40, 20},
    {"orient3_rgb.tif", false, 0, 40, 20},
    {"orient5_rgb.tif", false, 0, 40, 20},
    {"orient6_rgb.tif", false, 0, 40, 20},
    {"orient8_rgb.tif", false, 0, 40, 20},
    {"orient6_pal.tif", false, 0, 40, 20},
    {"orient6_la.tif", false, 0, 40, 20},
    {"orient6_cmyk.tif", false, 0, 40, 20},
    {"orient6_ycc.tif", false, 0, 40, 20},
    {"orient6_g16.tif", false, 0, 40, 20},
    {"orient6_bw.tif", false, 0, 40, 20},
};

QString path_of(const Case& c) {
    return c.sample ? qvtest::sample(c.file) : iotest::fixture(c.file);
}

TEST(ReadPicture, MatchesPilPixelForPixel) {
    QStringList paths;
    for (const Case& c : kCases) paths << path_of(c);
    const std::vector<cv::Mat> refs = iotest::pil_reference(paths);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.file);
        cv::Mat ours;
        ASSERT_NO_THROW(ours = qv::read_picture(paths[int(i)]));
        EXPECT_EQ(ours.type(), CV_8UC3);
        EXPECT_EQ(ours.cols, c.width);
        EXPECT_EQ(ours.rows, c.height);
        const iotest::Diff d = iotest::compare(ours, refs[i]);
        EXPECT_LE(d.max, c.max_diff) << d.differing << " pixels differ";
    }
}

// Every picture of the table read keeping grey: a grey picture comes back as
// the one channel that the three of read_picture's image all hold, anything
// else exactly as read_picture gives it.
TEST(ReadPicture, KeepingGreyGivesTheLevelOfEqualChannels) {
    int grey = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const cv::Mat bgr = qv::read_picture(path_of(c));
        const cv::Mat kept = qv::read_picture_keeping_grey(path_of(c));
        if (kept.type() == CV_8UC1) {
            ++grey;
            std::vector<cv::Mat> ch;
            cv::split(bgr, ch);
            for (const cv::Mat& one : ch) EXPECT_EQ(cv::norm(kept, one, cv::NORM_INF), 0.0);
        } else {
            ASSERT_EQ(kept.type(), CV_8UC3);
            EXPECT_EQ(cv::norm(kept, bgr, cv::NORM_INF), 0.0);
        }
    }
    // 8- and 16-bit grey PNGs at least, one with a transparent level
    EXPECT_GE(grey, 3);
    EXPECT_EQ(qv::read_picture_keeping_grey(iotest::fixture("grey16.png")).type(), CV_8UC1);
    EXPECT_EQ(qv::read_picture_keeping_grey(iotest::fixture("grey_alpha.png")).type(), CV_8UC3);
    EXPECT_EQ(qv::read_picture_keeping_grey(iotest::fixture("grey_trns.png")).type(), CV_8UC1);
}

// JPEGs are decoded by libjpeg directly: the pixels are those of Qt's reader.
TEST(ReadPicture, JpegPixelsAreThoseOfQtsReader) {
    const QStringList paths = {
        qvtest::sample("photo_rocket_launch.jpg"),
        qvtest::sample("photo_exif_orientation6.jpg"),
        iotest::fixture("grey.jpg"),
        iotest::fixture("orientation6.jpg"),
        iotest::fixture("progressive.jpg"),
        iotest::fixture("cmyk.jpg"),
        iotest::fixture("full_chroma.jpg"),
        iotest::fixture("restarts.jpg"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QImageReader reader(path);
        reader.setAutoTransform(false);
        const QImage qt = reader.read().convertToFormat(QImage::Format_BGR888);
        ASSERT_FALSE(qt.isNull());
        const cv::Mat ours = qv::read_picture(path);
        ASSERT_EQ(ours.cols, qt.width());
        ASSERT_EQ(ours.rows, qt.height());
        const cv::Mat theirs(qt.height(), qt.width(), CV_8UC3, const_cast<uchar*>(qt.constBits()),
                             size_t(qt.bytesPerLine()));
        const iotest::Diff d = iotest::compare(ours, theirs);
        EXPECT_EQ(d.max, 0) << d.differing << " pixels differ";
    }
}

// Run-length encoded bitmaps: runs, absolute runs, a delta, end of line and
// end of bitmap, pixels left out by them taking palette entry 0. (PIL's
// decoder gets deltas and odd absolute runs wrong, so the indices are given.)
TEST(ReadPicture, RunLengthEncodedBitmaps) {
    const auto palette = [](int i) {  // the fixtures' palette, as BGR
        return cv::Vec3b(uchar(i), uchar(255 - i), uchar((i * 5) % 256));
    };
    const std::vector<std::pair<const char*, std::vector<std::vector<int>>>> cases = {
        {"rle8_small.bmp",
         {{6, 6, 6, 6, 6, 6, 6, 6},
          {0, 0, 5, 5, 5, 0, 0, 0},
          {2, 2, 2, 2, 2, 2, 2, 2},
          {1, 1, 1, 1, 1, 2, 3, 4}}},
        {"rle4_small.bmp", {{7, 7, 7, 7, 7, 7, 7, 7, 7}, {1, 2, 1, 2, 1, 2, 3, 4, 5}}},
    };
    for (const auto& [file, rows] : cases) {
        SCOPED_TRACE(file);
        const cv::Mat m = qv::read_picture(iotest::fixture(file));
        ASSERT_EQ(m.rows, int(rows.size()));
        ASSERT_EQ(m.cols, int(rows[0].size()));
        for (int y = 0; y < m.rows; ++y) {
            for (int x = 0; x < m.cols; ++x) {
                EXPECT_EQ(m.at<cv::Vec3b>(y, x), palette(rows[size_t(y)][size_t(x)]))
                    << x << "," << y;
            }
        }
    }
}

// The table above trusts PIL; these pin the few facts it rests on.
TEST(ReadPicture, CompositesOntoWhiteWithRounding) {
    const cv::Mat m = qv::read_picture(iotest::fixture("rgba_all_pairs.png"));
    // Row = alpha, column = value of the red channel (stored as the last in BGR).
    const auto red = [&](int value, int alpha) { return int(m.at<cv::Vec3b>(alpha, value)[2]); };
    EXPECT_EQ(red(0, 0), 255);    // fully transparent: white
    EXPECT_EQ(red(37, 255), 37);  // opaque: unchanged
    EXPECT_EQ(red(0, 128), 127);  // exactly 127
    EXPECT_EQ(red(1, 128), 128);  // 127.502 rounds up
    EXPECT_EQ(red(1, 127), 128);  // 128.498 rounds down
    EXPECT_EQ(red(254, 1), 255);  // 254.996
}

TEST(ReadPicture, TransparentGifColourBecomesWhite) {
    const cv::Mat m = qv::read_picture(iotest::fixture("transparent_gif.bin"));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));      // red background
    EXPECT_EQ(m.at<cv::Vec3b>(7, 7), cv::Vec3b(255, 255, 255));  // the transparent colour
    EXPECT_EQ(m.at<cv::Vec3b>(2, 12), cv::Vec3b(30, 200, 10));   // green bar
}

TEST(ReadPicture, GreyFillsThreeChannelsAndMultiPageGivesFirst) {
    const cv::Mat grey = qv::read_picture(iotest::fixture("grey.jpg"));
    std::vector<cv::Mat> ch;
    cv::split(grey, ch);
    EXPECT_EQ(cv::countNonZero(ch[0] != ch[1]), 0);
    EXPECT_EQ(cv::countNonZero(ch[1] != ch[2]), 0);

    const cv::Mat tif = qv::read_picture(iotest::fixture("multipage.tif"));
    EXPECT_EQ(tif.size(), cv::Size(33, 22));
    EXPECT_EQ(tif.at<cv::Vec3b>(0, 0), cv::Vec3b(40, 30, 200));
}

// 100 megapixels are well within the limit.
TEST(ReadPicture, HundredMegapixelPictureLoads) {
    const QString dir = iotest::scratch_dir();
    const auto r = qvtest::python_oracle("imageio_fixtures.py", {dir, "--large"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const cv::Mat m = qv::read_picture(dir + "/grey_100mp.png");
    ASSERT_EQ(m.size(), cv::Size(10000, 10000));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(m.at<cv::Vec3b>(250, 9899), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(m.at<cv::Vec3b>(9999, 9999), cv::Vec3b(128, 128, 128));
}

}  // namespace
