// DXF drawings of mapped contours, read back and audited by ezdxf.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "export/dxf_writer.h"
#include "export/mm_mapping.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

double exact(const QJsonValue& v) {
    const std::string s = v.toString().toStdString();
    double d = std::nan("");
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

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
    qv::Contour ring;
    for (int i = 0; i < 25; ++i) {
        const double a = 2 * std::numbers::pi * i / 25;
        ring.push_back({150 + 70.3 * std::cos(a), 80 + 33.1 * std::sin(a)});
    }
    const Case cases[] = {
        {"reference triangle, a short contour and a ring",
         {{{20, 10}, {60, 10}, {60, 50}}, {{5, 5}}, ring, {{0, 0}, {200, 100}}}},
        {"no contour of 2 or more points", {{{5, 5}}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
        ASSERT_EQ(ents.size(), static_cast<qsizetype>(mm.size()));
        for (qsizetype i = 0; i < ents.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "entity " << i);
            const QJsonObject e = ents[i].toObject();
            const qv::MmContour& want = mm[static_cast<std::size_t>(i)];
            EXPECT_EQ(e["type"].toString(), "LWPOLYLINE");
            EXPECT_EQ(e["layer"].toString(), "0");
            EXPECT_EQ(e["color"].toInt(), 7);
            EXPECT_TRUE(e["closed"].toBool());
            const QJsonArray pts = e["points"].toArray();
            ASSERT_EQ(pts.size(), static_cast<qsizetype>(want.size()));
            for (qsizetype j = 0; j < pts.size(); ++j) {
                const QJsonArray xy = pts[j].toArray();
                EXPECT_EQ(exact(xy[0]), want[static_cast<std::size_t>(j)].x) << "vertex " << j;
                EXPECT_EQ(exact(xy[1]), want[static_cast<std::size_t>(j)].y) << "vertex " << j;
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
    const double want[3][2] = {{-90.0, 45.0}, {-100.0, 50.0}, {0.0, 0.0}};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(exact(pts[j].toArray()[0]), want[j][0]);
        EXPECT_EQ(exact(pts[j].toArray()[1]), want[j][1]);
    }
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
    EXPECT_THROW(qv::write_dxf_contours(mm, plain + "/out.dxf"), qv::Error);
    EXPECT_THROW(qv::write_dxf_contours(mm, dir.path()), qv::Error);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

}  // namespace
