// Spline conversion of whole files, checked by ezdxf: every model-space spline
// becomes a polyline within 0.1 of the curve, everything else stays.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "export/spline_convert.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

QJsonObject check(const QString& in, const QString& out) {
    const auto r = qvtest::python_oracle("export_splines.py", {"check", in, out});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

class SplineConversion : public ::testing::TestWithParam<const char*> {};

TEST_P(SplineConversion, ReplacesModelSpaceSplinesOnly) {
    QTemporaryDir dir;
    const QString in = dir.filePath("plan.dxf");
    const auto made = qvtest::python_oracle("export_splines.py", {"make", GetParam(), in});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
    const QString out = dir.filePath("plan_converted.dxf");

    const qv::ConversionResult res = qv::convert_dxf_file(in, out);
    const QJsonObject rep = check(in, out);
    EXPECT_EQ(rep["acadver"].toString(), "AC1018");
    EXPECT_EQ(rep["audit_errors"].toInt(), 0);
    EXPECT_EQ(res.count, rep["splines"].toInt());
    EXPECT_EQ(rep["out_splines_in_msp"].toInt(), 0);
    EXPECT_TRUE(rep["others_kept"].toBool());
    EXPECT_TRUE(rep["block_spline_kept"].toBool());
    EXPECT_LE(rep["max_deviation"].toDouble(), qv::kSplineTol + 1e-6);
    EXPECT_TRUE(rep["problems"].toArray().isEmpty())
        << QJsonDocument(rep["problems"].toArray()).toJson().toStdString();
    if (QString(GetParam()) != "R12") {
        EXPECT_EQ(res.count, 5);
        EXPECT_EQ(rep["paper_splines"].toInt(), 1);
    }
    EXPECT_EQ(
        res.message,
        QStringLiteral("Zapisano: plan_converted.dxf — zamieniono %1 spline(ów) na LWPOLYLINE")
            .arg(res.count));
}

INSTANTIATE_TEST_SUITE_P(Versions, SplineConversion,
                         ::testing::Values("R12", "R2000", "R2004", "R2007", "R2010", "R2013",
                                           "R2018"));

TEST(SplineConversionFile, RealDrawingAndOutputOverInput) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("leaf.dxf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), copy));
    const QString original = dir.filePath("original.dxf");
    ASSERT_TRUE(QFile::copy(copy, original));
    const auto res = qv::convert_dxf_file(copy, copy);  // read whole before writing
    EXPECT_EQ(res.count, 52);
    const QJsonObject rep = check(original, copy);
    EXPECT_EQ(rep["audit_errors"].toInt(), 0);
    EXPECT_EQ(rep["out_splines_in_msp"].toInt(), 0);
    EXPECT_TRUE(rep["others_kept"].toBool());
    EXPECT_LE(rep["max_deviation"].toDouble(), qv::kSplineTol + 1e-6);
}

QJsonObject names_of(const QString& path) {
    const auto r = qvtest::python_oracle("dxf_text.py", {"names", path});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

// Drawings with CR LF line ends and names outside ASCII (layers, texts, blocks): the
// converted file, whose text may be re-encoded on the way, reads back in ezdxf with the
// same names and no stray CR in front of a line end.
TEST(SplineConversionFile, CrLfDrawingsKeepTheirNames) {
    struct Case {
        const char* version;
        const char* codepage;
        int splines;
        QJsonArray names;
    };
    const QJsonArray polish{QStringLiteral("Warstwa ąę"), QStringLiteral("Ścieżka łódź")};
    const Case cases[] = {
        // UTF-8 down to the code page; Omega has no byte there and becomes an escape.
        {"R2007", "ANSI_1250", 2, {QStringLiteral("Warstwa ąę"), QStringLiteral("Ścieżka Ω")}},
        {"R2000", "ANSI_1250", 2, polish},
        {"R12", "ANSI_1250", 0, polish},  // rebuilt as R2000
        {"R2013", "ANSI_1252", 2, polish},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const QJsonArray& names = c.names;
        const QString names_json =
            QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact));
        const QString in = dir.filePath(QStringLiteral("crlf_%1.dxf").arg(c.version));
        const QString out = dir.filePath(QStringLiteral("crlf_%1_converted.dxf").arg(c.version));
        const auto made = qvtest::python_oracle(
            "dxf_text.py", {"make", in, c.version, c.codepage, "crlf", names_json});
        ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();

        EXPECT_EQ(qv::convert_dxf_file(in, out).count, c.splines);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains("\r\r")) << "a value kept the CR of its line end";

        const QJsonObject o = names_of(out);
        ASSERT_FALSE(o.contains("read_error")) << o["read_error"].toString().toStdString();
        EXPECT_EQ(o["version"].toString(), "AC1018");
        if (!bytes.contains("\\U+")) {  // ezdxf's plain reader takes no escapes in names
            EXPECT_TRUE(o["strict_error"].isNull()) << o["strict_error"].toString().toStdString();
        }
        EXPECT_TRUE(o["audit_errors"].toArray().isEmpty())
            << QJsonDocument(o["audit_errors"].toArray()).toJson().toStdString();
        EXPECT_EQ(o["texts"].toArray(), names);
        EXPECT_EQ(o["blocks"].toArray(), names);
        EXPECT_EQ(o["insert_blocks"].toArray(), names);
        for (const QJsonValue& n : names) EXPECT_TRUE(o["layers"].toArray().contains(n));
        // Every entity, the new polylines included, on one of the layers.
        QJsonArray types = o["types"].toArray();
        const QJsonArray layers = o["entity_layers"].toArray();
        int polylines = 0;
        for (qsizetype i = 0; i < layers.size(); ++i) {
            EXPECT_TRUE(names.contains(layers[i])) << layers[i].toString().toStdString();
            polylines += types[i].toString() == "LWPOLYLINE";
        }
        EXPECT_EQ(polylines, c.splines);
    }
}

TEST(SplineConversionFile, UnusableSplineStaysAndIsNotCounted) {
    // One good spline and one with too few control points for its degree.
    const char* text =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40"
        "\n"
        "1\n40\n1\n10\n0\n20\n0\n30\n0\n10\n1\n20\n2\n30\n0\n10\n2\n20\n-"
        "1\n30\n0\n10\n3\n20\n0\n30\n0\n"
        "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n0\n73\n1\n10\n0\n20\n0\n30\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    qv::dxf::Document doc = qv::dxf::Document::read_bytes(text);
    EXPECT_EQ(qv::convert_splines(doc), 1);
    int splines = 0, polylines = 0;
    for (auto e : doc.modelspace()) {
        splines += doc.type(e) == "SPLINE";
        polylines += doc.type(e) == "LWPOLYLINE";
    }
    EXPECT_EQ(splines, 1);
    EXPECT_EQ(polylines, 1);
}

// Splines that cannot be converted (decreasing knots, a zero weight, an absurd
// degree) stay, and the result says how many and why, most frequent reason first.
TEST(SplineConversionFile, SplinesLeftAreCountedWithTheirReasons) {
    QTemporaryDir dir;
    const QString out = dir.filePath("out.dxf");
    const qv::ConversionResult r =
        qv::convert_dxf_file(qvtest::data("dxf/degenerate_splines.dxf"), out);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.left.count, 4);
    ASSERT_EQ(r.left.reasons.size(), 3u);
    EXPECT_EQ(r.left.reasons[0],
              std::make_pair(std::string("Nieprawidłowy spline: węzły nie są niemalejące"), 2));
    EXPECT_EQ(r.notes,
              QStringList({QStringLiteral("Pozostawiono 2 spline(ów) bez zmian: Nieprawidłowy "
                                          "spline: węzły nie są niemalejące"),
                           QStringLiteral("Pozostawiono 1 spline(ów) bez zmian: ") +
                               QString::fromStdString(r.left.reasons[1].first),
                           QStringLiteral("Pozostawiono 1 spline(ów) bez zmian: ") +
                               QString::fromStdString(r.left.reasons[2].first)}));
    QStringList rest;
    for (std::size_t i = 1; i < 3; ++i) rest << QString::fromStdString(r.left.reasons[i].first);
    rest.sort();
    ASSERT_EQ(rest.size(), 2);
    EXPECT_TRUE(rest[0].startsWith(QStringLiteral("DXF: invalid degree 40 in SPLINE")))
        << rest[0].toStdString();
    EXPECT_EQ(rest[1],
              QStringLiteral("Nieprawidłowy spline: waga musi być dodatnią liczbą skończoną"));
    // The count line is as it always was; the splines left are in the output.
    EXPECT_EQ(r.message,
              QStringLiteral("Zapisano: out.dxf — zamieniono 1 spline(ów) na LWPOLYLINE"));
    const qv::dxf::Document doc = qv::dxf::Document::read_file(out);
    int splines = 0;
    for (auto e : doc.modelspace()) splines += doc.type(e) == "SPLINE";
    EXPECT_EQ(splines, 4);

    // Beyond five reasons, the rest share one line.
    qv::SplinesLeft many;
    for (int i = 0; i < 8; ++i) many.reasons.emplace_back("powód " + std::to_string(i), 8 - i);
    many.count = 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1;
    const QStringList notes = qv::splines_left_notes(many);
    ASSERT_EQ(notes.size(), 6);
    EXPECT_EQ(notes[5], QStringLiteral("Pozostawiono 6 spline(ów) bez zmian z innych powodów"));
    EXPECT_TRUE(qv::splines_left_notes({}).isEmpty());
}

// Entities the conversion does not convert stay in their place with their groups as
// read, whatever their type: REPEAT and ENDREP (kept by libredwg from old drawings), in
// an R12 drawing (rebuilt as R2004) as in an R2004 one.
TEST(SplineConversionFile, EntitiesOfEveryTypeStayInOrder) {
    const std::string repeat = "  0\nREPEAT\n  8\nWALLS\n 70\n3\n 10\n1.5\n 20\n2.5\n";
    const std::string endrep = "  0\nENDREP\n  8\nWALLS\n";
    const std::string line = "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n";
    const std::string spline =
        "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n1\n 72\n4\n 73\n2\n 40\n0\n 40\n0\n 40\n1\n"
        " 40\n1\n 10\n0\n 20\n0\n 30\n0\n 10\n5\n 20\n5\n 30\n0\n";
    for (const char* version : {"AC1009", "AC1018"}) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString in = dir.filePath("old.dxf"), out = dir.filePath("old_converted.dxf");
        ASSERT_TRUE(qvtest::write_raw(
            in, QByteArray::fromStdString(
                    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n" + std::string(version) +
                    "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + line + repeat + line + endrep +
                    spline + "  0\nENDSEC\n  0\nEOF\n")));
        EXPECT_EQ(qv::convert_dxf_file(in, out).count, 1);
        const qv::dxf::Document doc = qv::dxf::Document::read_file(out);
        std::vector<std::string> types;
        for (auto e : doc.modelspace()) types.push_back(doc.type(e));
        EXPECT_EQ(types,
                  (std::vector<std::string>{"LINE", "REPEAT", "LINE", "ENDREP", "LWPOLYLINE"}));
        const QByteArray bytes = qvtest::read_all(out);
        EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(repeat + "  0\n"))) << bytes.data();
        EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(endrep + "  0\n")));
    }
}

// One budget holds for the vertices of the whole conversion: past it, the conversion
// is refused with a message naming the budget and the tolerance, and nothing changes
// or is written. Arcs are fitted to at most four flattened points per vertex of the
// budget, which bounds their work however few arcs come out.
TEST(SplineConversionFile, VertexBudgetRefusesBeforeWritingAnything) {
    QTemporaryDir dir;
    const QString in = dir.filePath("leaf.dxf"), out = dir.filePath("leaf_converted.dxf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), in));
    const std::string before = qv::dxf::Document::read_file(in).to_dxf_bytes();
    const auto refused = [&](const qv::SplineConvertOptions& o, const std::string& why) {
        qv::dxf::Document doc = qv::dxf::Document::read_file(in);
        EXPECT_EQ(qvtest::error_of<qv::Error>([&] { qv::convert_splines(doc, o); }), why);
        EXPECT_EQ(doc.to_dxf_bytes(), before);
        EXPECT_EQ(qvtest::error_of<qv::Error>([&] { qv::convert_dxf_file(in, out, o); }), why);
        EXPECT_FALSE(QFile::exists(out));
    };
    qv::SplineConvertOptions o;
    o.tolerance = 0.001;
    qv::dxf::Document doc = qv::dxf::Document::read_file(in);
    const auto polyline_vertices = [&] {
        std::size_t n = 0;
        for (auto e : doc.modelspace())
            if (doc.type(e) == "LWPOLYLINE") n += doc.lwpolyline(e).points.size();
        return n;
    };
    const std::size_t own = polyline_vertices();  // the drawing's own polyline
    EXPECT_EQ(qv::convert_splines(doc, o), 52);   // within the default budget
    const std::size_t vertices = polyline_vertices() - own;
    ASSERT_GT(vertices, 52u * 2);
    // Exactly at the budget it converts; one vertex short, nothing changes.
    o.max_vertices = vertices;
    qv::dxf::Document at = qv::dxf::Document::read_file(in);
    EXPECT_EQ(qv::convert_splines(at, o), 52);
    o.max_vertices = vertices - 1;
    refused(o, "Polilinie spline'ów miałyby ponad " + std::to_string(vertices - 1) +
                   " wierzchołków; zwiększ tolerancję (teraz 0.001)");
    // With arcs, far fewer vertices, but the points they are fitted to count.
    o.arcs = true;
    o.max_vertices = vertices;
    qv::dxf::Document arcs = qv::dxf::Document::read_file(in);
    EXPECT_EQ(qv::convert_splines(arcs, o), 52);
    o.max_vertices = 10;
    refused(o,
            "Dopasowanie łuków do spline'ów wymagałoby ponad 40 punktów; zwiększ tolerancję "
            "(teraz 0.001)");
}

TEST(SplineConversionFile, NotADxfWritesNothing) {
    QTemporaryDir dir;
    const QString in = dir.filePath("notes.dxf");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a drawing\n");
    f.close();
    const QString out = dir.filePath("notes_converted.dxf");
    EXPECT_THROW(qv::convert_dxf_file(in, out), qv::Error);
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace

namespace {

// Splines made by ezdxf (clamped, periodic, rational, fit-point, fit-point
// with meeting ends), converted with a tolerance, arcs and closing.
TEST(SplineConversionOptions, WithinToleranceArcsFewerVerticesClosedWhenAsked) {
    QTemporaryDir dir;
    const QString in = dir.filePath("splines.dxf");
    const auto made = qvtest::python_oracle("spline_options.py", {"make", in});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
    const auto convert = [&](const qv::SplineConvertOptions& o, const QString& name) {
        const QString out = dir.filePath(name);
        EXPECT_EQ(qv::convert_dxf_file(in, out, o).count, 5);
        const auto r = qvtest::python_oracle("spline_options.py", {"check", in, out}, 600000);
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object()["items"].toArray();
    };
    for (const double tol : {0.1, 0.02}) {
        SCOPED_TRACE("tolerance " + std::to_string(tol));
        qv::SplineConvertOptions chords;
        chords.tolerance = tol;
        qv::SplineConvertOptions arcs = chords;
        arcs.arcs = true;
        arcs.close = true;
        const QJsonArray c = convert(chords, "chords.dxf");
        const QJsonArray a = convert(arcs, "arcs.dxf");
        ASSERT_EQ(c.size(), 5);
        ASSERT_EQ(a.size(), 5);
        int vc = 0, va = 0;
        for (int i = 0; i < 5; ++i) {
            const QJsonObject ci = c[i].toObject(), ai = a[i].toObject();
            for (const char* key : {"to_spline", "to_polyline"}) {
                EXPECT_LE(ci[key].toDouble(), tol) << i << key;
                EXPECT_LE(ai[key].toDouble(), tol) << i << key;
            }
            EXPECT_FALSE(ci["closed"].toBool()) << i;
            // The periodic spline and the one whose ends meet are closed.
            EXPECT_EQ(ai["closed"].toBool(), i == 1 || i == 4) << i;
            EXPECT_GT(ai["arcs"].toInt(), 0) << i;
            vc += ci["vertices"].toInt();
            va += ai["vertices"].toInt();
        }
        EXPECT_LT(va * 3, vc) << "arcs: " << va << " vertices, chords: " << vc;
    }
    // The defaults are the conversion without options, byte for byte.
    const QString plain = dir.filePath("plain.dxf"), with = dir.filePath("with.dxf");
    qv::convert_dxf_file(in, plain);
    qv::convert_dxf_file(in, with, qv::SplineConvertOptions{});
    EXPECT_EQ(qvtest::read_all(plain), qvtest::read_all(with));
    qv::SplineConvertOptions bad;
    bad.tolerance = 0;
    qv::dxf::Document doc = qv::dxf::Document::read_file(in);
    EXPECT_THROW(qv::convert_splines(doc, bad), qv::Error);
}

}  // namespace
