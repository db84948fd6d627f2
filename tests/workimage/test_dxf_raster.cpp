// The DXF rasteriser against an independent one on ezdxf and OpenCV, and its
// own rules (extents, proportions, failures).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "testutil.h"
#include "workimage/dxf_raster.h"

namespace {

cv::Mat black(const cv::Mat& bgr) {
    cv::Mat g, m;
    cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
    cv::threshold(g, m, 127, 255, cv::THRESH_BINARY_INV);
    return m;
}

// Share of the black pixels of `a` that lie within `band` pixels of a black pixel of `b`.
double covered(const cv::Mat& a, const cv::Mat& b, int band) {
    cv::Mat grown, inside;
    cv::dilate(b, grown, cv::getStructuringElement(cv::MORPH_RECT, {2 * band + 1, 2 * band + 1}));
    cv::bitwise_and(a, grown, inside);
    const int total = cv::countNonZero(a);
    return total == 0 ? 1.0 : static_cast<double>(cv::countNonZero(inside)) / total;
}

QString make_dxf(const QTemporaryDir& dir, const QString& kind) {
    const QString path = dir.filePath(kind + ".dxf");
    const auto r = qvtest::python_oracle("workimage_make_dxf.py", {kind, path});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return path;
}

class DxfRasterOracle : public ::testing::TestWithParam<const char*> {};

TEST_P(DxfRasterOracle, BlackPixelsAgreeWithinTwoPixels) {
    QTemporaryDir dir;
    const QString name = QString::fromUtf8(GetParam());
    const QString path = name.endsWith(".dxf") ? qvtest::sample(name) : make_dxf(dir, name);
    const cv::Mat ours = qv::load_dxf_as_image(path);
    ASSERT_EQ(ours.rows, 2048);
    ASSERT_EQ(ours.cols, 2048);
    ASSERT_EQ(ours.type(), CV_8UC3);

    const QString ref_png = dir.filePath("ref.png");
    const auto r = qvtest::python_oracle("workimage_dxf_raster.py", {path, ref_png});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const cv::Mat ref = cv::imread(ref_png.toStdString());
    ASSERT_FALSE(ref.empty());

    // Splines may be flattened up to 0.1 drawing units away from the curve.
    const double scale = r.out.trimmed().toDouble();
    ASSERT_GT(scale, 0.0);
    const int band = 2 + static_cast<int>(std::ceil(qv::kDxfSplineTol * scale));
    const cv::Mat a = black(ours), b = black(ref);
    EXPECT_GT(cv::countNonZero(a), 1000);
    EXPECT_GE(covered(a, b, band), 0.995) << "our pixels far from the reference";
    EXPECT_GE(covered(b, a, band), 0.995) << "reference pixels we did not draw";
}

INSTANTIATE_TEST_SUITE_P(Drawings, DxfRasterOracle,
                         ::testing::Values("arcs_R2007.dxf", "splines_leaf_R2007.dxf",
                                           "inserts_nested_mirrored_R2013.dxf",
                                           "polyline_R12_dxflib.dxf", "mixed", "meshes"));

TEST(DxfRaster, HorizontalLineIsCentredAndSpansTheInnerWidth) {
    QTemporaryDir dir;
    const cv::Mat img = qv::load_dxf_as_image(make_dxf(dir, "hline"));
    const cv::Mat b = black(img);
    std::vector<cv::Point> pts;
    cv::findNonZero(b, pts);
    const cv::Rect box = cv::boundingRect(pts);
    EXPECT_LE(std::abs(box.x - 40), 1);
    EXPECT_LE(std::abs(box.x + box.width - 1 - (2048 - 40)), 1);
    EXPECT_LE(std::abs(box.y + box.height / 2 - 1024), 2);  // centred, not on the bottom margin
}

TEST(DxfRaster, ProportionsAreKeptForCirclesAndLines) {
    // A circle of radius 5 beside a line 200 units long: the line fills the
    // height, the circle keeps its true size (5/200 of the inner width).
    QTemporaryDir dir;
    const cv::Mat b = black(qv::load_dxf_as_image(make_dxf(dir, "circle_line")));
    const double scale = (2048.0 - 80.0) / 200.0;
    const int r = static_cast<int>(5 * scale);
    EXPECT_GT(b.at<uchar>(1024, 1024 + r), 0);
    EXPECT_GT(b.at<uchar>(1024 - r, 1024), 0);
    EXPECT_EQ(b.at<uchar>(1024, 1024 + r + 10), 0);
    EXPECT_EQ(b.at<uchar>(1024, 40 + 5), 0);  // nothing stretched out to the margins
}

TEST(DxfRaster, NothingDrawableIsAnError) {
    QTemporaryDir dir;
    try {
        qv::load_dxf_as_image(make_dxf(dir, "text_only"));
        FAIL() << "expected an error";
    } catch (const qv::Error& e) {
        EXPECT_STREQ(e.what(), "DXF nie zawiera geometrii");
    }
}

TEST(DxfRaster, SelfInsertingBlockIsSkippedLikeAFailingInsert) {
    QTemporaryDir dir;
    const cv::Mat b = black(qv::load_dxf_as_image(make_dxf(dir, "self_insert")));
    EXPECT_GT(cv::countNonZero(b), 1000);  // the plain line is there
}

TEST(DxfRaster, BadFilesGiveTheReadersMessage) {
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.dxf");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n");
    f.close();
    for (const QString& path : {junk, dir.filePath("missing.dxf")}) {
        try {
            qv::load_dxf_as_image(path);
            ADD_FAILURE() << "expected an error for " << path.toStdString();
        } catch (const qv::Error& e) {
            EXPECT_GT(std::string(e.what()).size(), 5u);
        }
    }
}

// Block references that place nothing drawable: zero scale factors (or a product of
// scales that underflows to zero) collapse the block, and scales whose product overflows
// put the shapes beyond the doubles. Only the plain line is drawn, across the canvas.
class DxfRasterOnlyTheLine : public ::testing::TestWithParam<const char*> {};

TEST_P(DxfRasterOnlyTheLine, IsDrawn) {
    QTemporaryDir dir;
    const cv::Mat b = black(qv::load_dxf_as_image(make_dxf(dir, GetParam())));
    std::vector<cv::Point> pts;
    cv::findNonZero(b, pts);
    ASSERT_FALSE(pts.empty());
    const cv::Rect box = cv::boundingRect(pts);
    EXPECT_LE(std::abs(box.x - 40), 1);
    EXPECT_LE(std::abs(box.x + box.width - 1 - (2048 - 40)), 1);
    EXPECT_LE(box.height, 3);
    EXPECT_LE(std::abs(box.y - 1024), 2);
}

INSTANTIATE_TEST_SUITE_P(References, DxfRasterOnlyTheLine,
                         ::testing::Values("collapsed_x", "collapsed_y", "collapsed_nested",
                                           "overflow_nested", "overflow_ellipse"));

// A LibreCAD drawing: furniture blocks placed in model space by INSERTs with X and Y
// scale 1 and Z scale 0 (also nested, and a product of tiny Z scales). A zero Z scale
// flattens nothing in plan view: the blocks are drawn, as with Z scale 1.
TEST(DxfRaster, ZeroZScaleDrawsTheBlock) {
    auto drawing = [](const std::string& z) {
        return "0\nSECTION\n2\nBLOCKS\n"
               "0\nBLOCK\n2\nTABLE\n70\n0\n10\n0\n20\n0\n30\n0\n"
               "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n80\n20\n0\n"
               "10\n80\n20\n40\n10\n0\n20\n40\n0\nCIRCLE\n8\n0\n10\n40\n20\n20\n40\n15\n"
               "0\nENDBLK\n"
               "0\nBLOCK\n2\nROOM\n70\n0\n10\n0\n20\n0\n30\n0\n"
               "0\nINSERT\n8\n0\n2\nTABLE\n10\n100\n20\n0\n30\n0\n41\n1\n42\n1\n43\n" +
               z +
               "\n50\n0\n0\nENDBLK\n0\nENDSEC\n"
               "0\nSECTION\n2\nENTITIES\n"
               "0\nINSERT\n8\n0\n2\nTABLE\n10\n0\n20\n0\n30\n0\n41\n1\n42\n1\n43\n" +
               z +
               "\n50\n0\n"
               "0\nINSERT\n8\n0\n2\nROOM\n10\n0\n20\n100\n30\n0\n41\n1\n42\n1\n43\n" +
               z + "\n50\n0\n0\nENDSEC\n0\nEOF\n";
    };
    const cv::Mat want = black(qv::rasterize_dxf(qv::dxf::Document::read_bytes(drawing("1"))));
    for (const char* z : {"0", "0.0", "1e-200"}) {
        cv::Mat got;
        try {
            got = black(qv::rasterize_dxf(qv::dxf::Document::read_bytes(drawing(z))));
        } catch (const qv::Error& e) {
            ADD_FAILURE() << "Z scale " << z << ": " << e.what();
            continue;
        }
        // The two tables side by side, one row up: 180 x 140 units.
        std::vector<cv::Point> pts;
        cv::findNonZero(got, pts);
        const cv::Rect box = cv::boundingRect(pts);
        EXPECT_LE(std::abs(box.x - 40), 1) << z;
        EXPECT_LE(std::abs(box.br().x - 1 - 2008), 1) << z;
        EXPECT_EQ(cv::countNonZero(got != want), 0) << "Z scale " << z;
    }
}

// Circles in a block scaled by X and Y factors that differ only in their last digits
// (as a real site plan stores one scale) are drawn as the circles of an exactly uniform
// scale, not as ellipses.
TEST(DxfRaster, CirclesUnderRoundedUniformScaleStayCircles) {
    auto drawing = [](const char* sx, const char* sy) {
        return std::string(
                   "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nTREE\n10\n0\n20\n0\n"
                   "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1000\n"
                   "0\nARC\n8\n0\n10\n0\n20\n0\n40\n500\n50\n10\n51\n170\n"
                   "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                   "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
                   "0\nINSERT\n8\n0\n2\nTREE\n10\n50\n20\n0\n41\n") +
               sx + "\n42\n" + sy + "\n0\nENDSEC\n0\nEOF\n";
    };
    const cv::Mat want =
        black(qv::rasterize_dxf(qv::dxf::Document::read_bytes(drawing("0.02025", "0.02025"))));
    const cv::Mat got = black(
        qv::rasterize_dxf(qv::dxf::Document::read_bytes(drawing("0.0202500021", "0.0202499968"))));
    EXPECT_EQ(cv::countNonZero(got != want), 0);
}

// Bulges that make no arc (1e15: a full turn's tan; 1e-300: an arc flatter than any
// tolerance) draw their segment straight instead of failing the import.
TEST(DxfRaster, BulgesThatMakeNoArcAreStraight) {
    for (const char* kind : {"bulge_huge", "bulge_tiny"}) {
        QTemporaryDir dir;
        cv::Mat b;
        try {
            b = black(qv::load_dxf_as_image(make_dxf(dir, kind)));
        } catch (const qv::Error& e) {
            ADD_FAILURE() << kind << ": " << e.what();
            continue;
        }
        // (0,0)-(100,0)-(100,100): the bottom and the right side of the inner square.
        std::vector<cv::Point> pts;
        cv::findNonZero(b, pts);
        const cv::Rect box = cv::boundingRect(pts);
        EXPECT_LE(std::abs(box.x - 40), 1) << kind;
        EXPECT_LE(std::abs(box.y - 40), 1) << kind;
        EXPECT_LE(std::abs(box.br().x - 1 - 2008), 1) << kind;
        EXPECT_LE(std::abs(box.br().y - 1 - 2008), 1) << kind;
        EXPECT_GT(b.at<uchar>(2007, 1024), 0) << kind;
        EXPECT_EQ(cv::countNonZero(b(cv::Rect(60, 60, 1920, 1920))), 0) << kind << ": not straight";
    }
}

// Blocks nesting grids of the block below: 10^120 lines from 5 KB (forty levels of
// 1000 x 1000), 9^39 lines (forty levels of 3 x 3), or half a million ellipses a few
// hundred segments each (a circle scaled 10:1 at every level of six 3 x 3 grids). The
// expansion is counted before it is made and the segments as they are drawn, so the
// import stops soon with the message for too large a drawing. It runs in a process of
// its own with a memory cap, so that a regression fails the test instead of exhausting
// the machine.
TEST(DxfRaster, NestedGridsStopWithTooManyElements) {
    auto nest = [](const std::string& bottom, int levels, int grid, const std::string& scale) {
        std::string blocks = "0\nBLOCK\n2\nB0\n" + bottom + "0\nENDBLK\n";
        for (int i = 1; i <= levels; ++i)
            blocks += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nINSERT\n2\nB" +
                      std::to_string(i - 1) + "\n" + scale + "70\n" + std::to_string(grid) +
                      "\n71\n" + std::to_string(grid) + "\n44\n2\n45\n2\n0\nENDBLK\n";
        return "0\nSECTION\n2\nBLOCKS\n" + blocks +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB" + std::to_string(levels) +
               "\n0\nENDSEC\n0\nEOF\n";
    };
    const std::string line = "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const std::string circle = "0\nCIRCLE\n10\n0\n20\n0\n40\n1\n";
    const std::pair<const char*, std::string> cases[] = {
        {"grids1000", nest(line, 39, 1000, "")},
        {"grids3", nest(line, 39, 3, "")},
        {"ellipses", nest(circle, 6, 3, "41\n10\n")},
    };
    QTemporaryDir dir;
    for (const auto& [name, text] : cases) {
        const QString path = dir.filePath(QString::fromUtf8(name) + ".dxf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        const auto r =
            qvtest::run(QStringLiteral(QV_DXF_RASTER_HELPER), {path, QString(), "3000"}, 300000);
        EXPECT_EQ(r.exit_code, 1) << name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.trimmed().toStdString(), "DXF: rysunek zawiera zbyt wiele elementów")
            << name;
    }
}

}  // namespace
