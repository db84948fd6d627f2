// DXF drawings of mapped contours, read back and audited by ezdxf.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "export/dxf_writer.h"
#include "export/mm_mapping.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

// The coordinates arrive as text, so they are parsed with from_chars and compared with the exact
// double the writer was given. If the text does not parse, d stays NaN, which equals nothing, so
// the check fails.
double exact(const QJsonValue& v) {
    const std::string s = v.toString().toStdString();
    double d = std::nan("");
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

// Runs the ezdxf oracle script on the file and fails the test on a nonzero exit, printing its
// stderr. If stdout is not a JSON object, the result is an empty object and later lookups find
// nothing.
QJsonObject read_with_ezdxf(const QString& path) {
    const auto r = qvtest::python_oracle("export_dxf_read.py", {path});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

TEST(DxfWriter, DrawingReadBackByEzdxf) {
    struct Case {
        const char* what;
        qv::Contours px;
    };
    // A ring of 25 points on an ellipse with radii 70.3 and 33.1, so its vertices carry many
    // digits and test the exact round trip.
    qv::Contour ring;
    for (int i = 0; i < 25; ++i) {
        const double a = 2 * std::numbers::pi * i / 25;
        ring.push_back({150 + 70.3 * std::cos(a), 80 + 33.1 * std::sin(a)});
    }
    // The second case may leave no drawable contour at all, so it checks that the writer still
    // produces a file ezdxf reads and audits without errors.
    const Case cases[] = {
        {"reference triangle, a short contour and a ring",
         {{{20, 10}, {60, 10}, {60, 50}}, {{5, 5}}, ring, {{0, 0}, {200, 100}}}},
        {"no contour of 2 or more points", {{{5, 5}}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The image is 200 x 100 px and the drawing 100 mm wide, so 1 px maps to 0.5 mm.
        const qv::MmContours mm = qv::map_to_mm(c.px, 200, 100, 100.0, 2);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("laser_export.dxf");
        qv::write_dxf_contours(mm, path);

        const QJsonObject o = read_with_ezdxf(path);
        EXPECT_EQ(o["acadver"].toString(), "AC1015");
        EXPECT_EQ(o["insunits"].toInt(), 4);
        EXPECT_TRUE(o["audit_errors"].toArray().isEmpty())
            << QJsonDocument(o["audit_errors"].toArray()).toJson().toStdString();
        const QJsonArray ents = o["modelspace"].toArray();
        // The entity count is compared with the mapped contours, not with the pixel ones. Whatever
        // map_to_mm keeps, the writer must emit exactly one entity per mapped contour, in the same
        // order.
        ASSERT_EQ(ents.size(), static_cast<qsizetype>(mm.size()));
        for (qsizetype i = 0; i < ents.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "entity " << i);
            const QJsonObject e = ents[i].toObject();
            const qv::MmContour& want = mm[static_cast<std::size_t>(i)];
            EXPECT_EQ(e["type"].toString(), "LWPOLYLINE");
            EXPECT_EQ(e["layer"].toString(), "0");
            EXPECT_EQ(e["color"].toInt(), 7);
            // Every polyline must be closed, including the two-point contour from (0, 0) to (200,
            // 100).
            EXPECT_TRUE(e["closed"].toBool());
            const QJsonArray pts = e["points"].toArray();
            ASSERT_EQ(pts.size(), static_cast<qsizetype>(want.size()));
            for (qsizetype j = 0; j < pts.size(); ++j) {
                const QJsonArray xy = pts[j].toArray();
                EXPECT_EQ(exact(xy[0]), want[static_cast<std::size_t>(j)].x) << "vertex " << j;
                EXPECT_EQ(exact(xy[1]), want[static_cast<std::size_t>(j)].y) << "vertex " << j;
                // Zero bulges mean every segment is written as a straight line.
                EXPECT_EQ(e["bulges"].toArray()[j].toDouble(), 0.0);
            }
        }
    }
}

TEST(DxfWriter, ReferencePointBecomesVertex) {
    const qv::MmContours mm = qv::map_to_mm({{{20, 10}, {0, 0}, {200, 100}}}, 200, 100, 100.0, 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.dxf");
    qv::write_dxf_contours(mm, path);
    const QJsonArray pts =
        read_with_ezdxf(path)["modelspace"].toArray()[0].toObject()["points"].toArray();
    ASSERT_EQ(pts.size(), 3);
    // The expected values follow x_mm = (x - 200) * 0.5 and y_mm = (100 - y) * 0.5. For example,
    // (20, 10) gives (-90, 45), and the corner (200, 100) lands on (0, 0).
    const double want[3][2] = {{-90.0, 45.0}, {-100.0, 50.0}, {0.0, 0.0}};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(exact(pts[j].toArray()[0]), want[j][0]);
        EXPECT_EQ(exact(pts[j].toArray()[1]), want[j][1]);
    }
}

// The header holds the box of the outlines: ezdxf reads it back, and Inkscape's DXF input
// scaling to the extents puts the drawing on its A4 page, as wide as the page and with
// its proportions; at scale 1 it has its size in millimetres. An empty drawing keeps
// extents at the origin.
TEST(DxfWriter, ExtentsPlaceTheDrawingInInkscape) {
    const qv::MmContours mm = qv::map_to_mm(
        {{{20, 10}, {180, 10}, {180, 70}, {20, 70}}, {{60, 30}, {100, 90}, {140, 30}}}, 200, 100,
        100.0, 2);
    // The bounding box of all mapped vertices is what the header extents and limits must hold.
    // Here it is 160 x 80 px, which is 80 x 40 mm.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& c : mm)
        for (const auto& p : c) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("outlines.dxf"), empty = dir.filePath("empty.dxf");
    qv::write_dxf_contours(mm, path);
    qv::write_dxf_contours({}, empty);

    const QJsonObject o = read_with_ezdxf(path);
    // QJsonArray equality compares the doubles exactly, so the header must carry the box without
    // rounding.
    EXPECT_EQ(o["extmin"].toArray(), (QJsonArray{x0, y0, 0.0}));
    EXPECT_EQ(o["extmax"].toArray(), (QJsonArray{x1, y1, 0.0}));
    EXPECT_EQ(o["limmin"].toArray(), (QJsonArray{x0, y0}));
    EXPECT_EQ(o["limmax"].toArray(), (QJsonArray{x1, y1}));
    const QJsonObject e = read_with_ezdxf(empty);
    EXPECT_EQ(e["extmin"].toArray(), (QJsonArray{0.0, 0.0, 0.0}));
    EXPECT_EQ(e["extmax"].toArray(), (QJsonArray{0.0, 0.0, 0.0}));

    // Runs the Inkscape DXF input script in either its automatic scaling mode or its manual one.
    auto inkscape = [](const QString& file, const char* method) {
        const auto r = qvtest::python_oracle("inkscape_dxf_input.py", {file, method});
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    };
    // A missing or short bbox leaves zeros in the array, so the later checks fail instead of
    // crashing.
    auto box = [](const QJsonObject& o) {
        std::array<double, 4> b{};
        const QJsonArray a = o["bbox"].toArray();
        for (int i = 0; i < 4 && i < a.size(); ++i)
            b[static_cast<std::size_t>(i)] = a[i].toDouble();
        return b;
    };
    const QJsonObject fit = inkscape(path, "auto");
    ASSERT_TRUE(fit["bbox"].isArray()) << fit["desc"].toString().toStdString();
    const auto b = box(fit);
    const double page_w = fit["page"].toArray()[0].toDouble(),
                 page_h = fit["page"].toArray()[1].toDouble();
    // In auto mode the drawing spans the page width from 0. Its height keeps the 40 / 80 ratio, so
    // it is half the page width, and its bottom edge sits on the page's bottom.
    EXPECT_NEAR(b[0], 0.0, 1e-3);
    EXPECT_NEAR(b[2], page_w, 1e-3);
    EXPECT_NEAR(b[3], page_h, 1e-3);  // the bottom edge of the drawing on the page's
    EXPECT_NEAR(b[3] - b[1], page_w * (y1 - y0) / (x1 - x0), 1e-3);

    // In manual mode the drawing keeps its real size of 80 x 40 mm.
    const auto real = box(inkscape(path, "manual"));
    EXPECT_NEAR(real[2] - real[0], x1 - x0, 1e-3);
    EXPECT_NEAR(real[3] - real[1], y1 - y0, 1e-3);

    // For the empty file, Inkscape finds no geometry, and its description reports the origin at
    // zero.
    const QJsonObject none = inkscape(empty, "auto");
    EXPECT_TRUE(none["bbox"].isNull());
    EXPECT_TRUE(none["desc"].toString().contains("origin = (0.000000, 0.000000)"))
        << none["desc"].toString().toStdString();
}

TEST(DxfWriter, FailedSaveKeepsExistingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain.dxf");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const qv::MmContours mm = {{{0, 0}, {1, 1}}};
    // The target lies under a regular file, so it cannot be created.
    EXPECT_THROW(qv::write_dxf_contours(mm, plain + "/out.dxf"), qv::Error);
    // The target is an existing directory. In both cases the writer must throw qv::Error and leave
    // the earlier file's contents as they were.
    EXPECT_THROW(qv::write_dxf_contours(mm, dir.path()), qv::Error);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

}  // namespace
