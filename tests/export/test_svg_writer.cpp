// SVG text of mapped contours: exact text for the reference drawing, sizes and
// stroke widths, and files read back by ElementTree and rendered by rsvg-convert.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "export/mm_mapping.h"
#include "export/svg_writer.h"
#include "export/text_file.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

using qv::MmContour;
using qv::MmContours;

// Builds the expected text line by line with the same joiner the writer uses, so line ends follow
// the platform rule instead of being spelled out in each test.
std::string lines(const std::vector<std::string>& l) {
    return qv::join_lines(l);
}

TEST(SvgWriter, ReferenceDrawingExactText) {
    // W = 200, H = 100, 100 mm, bottom-right origin, one triangle.
    const MmContours mm = qv::map_to_mm({{{20, 10}, {60, 10}, {60, 50}}}, 200, 100, 100.0, 2);
    const std::string want = lines({
        R"(<?xml version="1.0" encoding="utf-8"?>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20.0mm" height="20.0mm" viewBox="0 0 20.0 20.0" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">)",
        R"(  <g inkscape:label="laser" inkscape:groupmode="layer" id="layer1">)",
        R"(    <path d="M 0.0000,0.0000 L 20.0000,0.0000 L 20.0000,20.0000 Z" fill="none" stroke="#000000" stroke-width="0.04"/>)",
        R"(  </g>)",
        R"(</svg>)",
    });
    const std::string got = qv::svg_text(mm);
    EXPECT_EQ(got, want);
#if !defined(_WIN32)
    // Off Windows the joined lines carry no CR.
    EXPECT_EQ(got.find('\r'), std::string::npos);
#endif
    // The document ends right at the closing tag, with no line end after it.
    EXPECT_EQ(got.substr(got.size() - 6), "</svg>");
}

TEST(SvgWriter, CanvasIsBoundingBoxOfContoursWhateverTheImage) {
    // The same contour in a small and a huge image, with different origins.
    const qv::Contours c = {{{20, 10}, {60, 10}, {60, 50}}, {{30, 20}, {40, 45}}};
    // Image height 100 against 5000 and origin 2 against 1 give the same text, because coordinates
    // are taken relative to the contours' own bounding box.
    const std::string a = qv::svg_text(qv::map_to_mm(c, 200, 100, 100.0, 2));
    const std::string b = qv::svg_text(qv::map_to_mm(c, 200, 5000, 100.0, 1));
    EXPECT_EQ(a, b);
    // The second contour starts at pixel (30, 20); less the box corner (20, 10) and times 0.5 mm
    // that is (5, 5), and (40, 45) gives (10, 17.5).
    EXPECT_NE(a.find(R"(    <path d="M 5.0000,5.0000 L 10.0000,17.5000 Z")"), std::string::npos)
        << a;
}

TEST(SvgWriter, SizeAndStrokeWidth) {
    struct Case {
        double w_mm, h_mm;
        const char* width;
        const char* height;
        const char* stroke;
    };
    // The stroke is 0.2% of the larger side, written with at most four decimals and trailing zeros
    // cut to one: 123.45678 gives 0.24691, written 0.2469, and 20 gives 0.04.
    const Case cases[] = {
        {20.0, 20.0, "20.0", "20.0", "0.04"},
        {500.0, 123.0, "500.0", "123.0", "1.0"},
        {0.024, 0.01, "0.024", "0.01", "0.0"},  // larger side below 0.025 mm
        {123.45678, 7.00005, "123.4568", "7.0", "0.2469"},
        {0.00004, 0.0, "0.0", "0.0", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w_mm << " x " << c.h_mm);
        // Two points spanning exactly w by h, so the bounding box, and with it the canvas, is the
        // case's size.
        const MmContours mm = {{{-c.w_mm, c.h_mm}, {0.0, 0.0}}};
        const std::string text = qv::svg_text(mm);
        const std::string root = std::string(R"(width=")") + c.width + R"(mm" height=")" +
                                 c.height + R"(mm" viewBox="0 0 )" + c.width + " " + c.height +
                                 R"(")";
        EXPECT_NE(text.find(root), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(R"(stroke-width=")") + c.stroke + R"("/>)"),
                  std::string::npos)
            << text;
    }
}

TEST(SvgWriter, ShortContoursSkippedAndNothingLeftIsAnError) {
    // A one-point contour and an empty one are dropped, and only the two-point diagonal is drawn.
    const MmContours mm = {{{1.0, 1.0}}, {{0.0, 0.0}, {2.0, 2.0}}, {}};
    const std::string text = qv::svg_text(mm);
    EXPECT_NE(text.find(R"(d="M 0.0000,2.0000 L 2.0000,0.0000 Z")"), std::string::npos) << text;
    // Looks for a second path after the first one and expects none.
    EXPECT_EQ(text.find("<path", text.find("<path") + 1), std::string::npos) << text;
    // An empty list and a list holding only one-point contours both leave nothing to draw and
    // throw.
    EXPECT_THROW(qv::svg_text({}), qv::Error);
    EXPECT_THROW(qv::svg_text({{{1.0, 1.0}}}), qv::Error);
}

// Parses "M x,y L x,y ... Z" into points.
std::vector<std::pair<double, double>> parse_d(const QString& d, bool* ok) {
    std::vector<std::pair<double, double>> pts;
    const QStringList tok = d.split(u' ', Qt::SkipEmptyParts);
    *ok = tok.size() >= 3 && tok.front() == "M" && tok.back() == "Z";
    // Pairs sit at the odd indices; each must be followed by "L" or, for the last pair, by the
    // closing "Z". For "M 0,0 L 2,0 Z" the pairs are at 1 and 3, and the loop stops at 5.
    for (qsizetype i = 1; *ok && i + 1 < tok.size(); i += 2) {
        const QStringList xy = tok[i].split(u',');
        bool okx = false, oky = false;
        // A token without exactly one comma leaves okx false, so the parse fails.
        if (xy.size() == 2) pts.emplace_back(xy[0].toDouble(&okx), xy[1].toDouble(&oky));
        *ok = okx && oky && (tok[i + 1] == "L" || i + 2 == tok.size());
    }
    return pts;
}

TEST(SvgWriter, FileReadBackAndRenderedByThirdPartyReaders) {
    // Several contours in a 640 x 480 image, 250 mm wide, fractional points.
    qv::Contours px;
    // Five nested ellipses of 40 points, with a 0.37 px shift so that the coordinates are not
    // whole numbers.
    for (int k = 0; k < 5; ++k) {
        qv::Contour c;
        for (int i = 0; i < 40; ++i) {
            const double a = 2 * std::numbers::pi * i / 40;
            c.push_back(
                {320 + (60 + 40 * k) * std::cos(a) + 0.37, 240 + (50 + 30 * k) * std::sin(a)});
        }
        px.push_back(c);
    }
    const MmContours mm = qv::map_to_mm(px, 640, 480, 250.0, 2);
    // The SVG puts the leftmost point at x 0 and the highest millimetre y at y 0, so these two
    // extremes give the expected offsets below.
    double min_x = 1e300, max_y = -1e300;
    for (const auto& c : mm)
        for (const auto& p : c) min_x = std::min(min_x, p.x), max_y = std::max(max_y, p.y);
    const qv::SvgSize size = qv::svg_size(mm);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath("drawing.svg");
    qv::write_svg_file(mm, svg);

    const auto r = qvtest::python_oracle("export_svg_read.py", {svg});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o["root"].toString(), "{http://www.w3.org/2000/svg}svg");
    // chopped(2) removes the "mm" unit before comparing the number.
    EXPECT_DOUBLE_EQ(o["width"].toString().chopped(2).toDouble(), size.width);
    EXPECT_TRUE(o["height"].toString().endsWith("mm"));
    EXPECT_EQ(o["viewBox"].toString(),
              QStringLiteral("0 0 %1 %2")
                  .arg(o["width"].toString().chopped(2), o["height"].toString().chopped(2)));
    const QJsonArray layers = o["layers"].toArray();
    ASSERT_EQ(layers.size(), 1);
    const QJsonObject layer = layers[0].toObject();
    EXPECT_EQ(layer["label"].toString(), "laser");
    EXPECT_EQ(layer["groupmode"].toString(), "layer");
    EXPECT_EQ(layer["id"].toString(), "layer1");
    const QJsonArray paths = layer["paths"].toArray();
    ASSERT_EQ(paths.size(), static_cast<qsizetype>(mm.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QJsonObject p = paths[i].toObject();
        EXPECT_EQ(p["fill"].toString(), "none");
        EXPECT_EQ(p["stroke"].toString(), "#000000");
        EXPECT_DOUBLE_EQ(p["stroke-width"].toString().toDouble(), size.stroke);
        bool ok = false;
        const auto pts = parse_d(p["d"].toString(), &ok);
        ASSERT_TRUE(ok) << p["d"].toString().toStdString();
        const MmContour& c = mm[static_cast<std::size_t>(i)];
        ASSERT_EQ(pts.size(), c.size());
        for (std::size_t j = 0; j < c.size(); ++j) {
            // Four decimals round by up to 0.00005, plus a small margin.
            EXPECT_NEAR(pts[j].first, c[j].x - min_x, 0.0000501);
            EXPECT_NEAR(pts[j].second, max_y - c[j].y, 0.0000501);
            EXPECT_GE(pts[j].first, 0.0);
            EXPECT_GE(pts[j].second, 0.0);
        }
    }

    // rsvg-convert at 254 dpi: 10 pixels per millimetre, strokes drawn.
    const QString png = dir.filePath("drawing.png");
    const auto rs = qvtest::run("rsvg-convert", {"--dpi-x", "254", "--dpi-y", "254",
                                                 "--background-color", "white", "-o", png, svg});
    ASSERT_EQ(rs.exit_code, 0) << rs.err.toStdString();
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    // At 254 dpi one inch, which is 25.4 mm, covers 254 px, so each millimetre is 10 px.
    EXPECT_NEAR(img.width(), size.width * 10, 1.0);
    EXPECT_NEAR(img.height(), size.height * 10, 1.0);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
    // More than a thousand dark pixels shows that the renderer drew the stroked contours.
    EXPECT_GT(dark, 1000) << "rsvg-convert drew no contours";
}

}  // namespace
