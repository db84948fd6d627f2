// Reading, editing and saving drawings; every file we write is read back and audited
// by ezdxf.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <set>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

using qv::dxf::Document;

// A failed open is recorded with EXPECT rather than ASSERT, so the test goes on and the caller
// gets an empty array, since QFile::readAll on a file that is not open returns nothing.
QByteArray read_all(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE is allowed here because the helper returns void; a failed open ends only this
// helper, skipping the write, and the calling test goes on.
void write_all(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// ezdxf's view of a file: read without recovery, audited.
QJsonObject inspect(const QString& path) {
    // Runs the dxf_inspect.py helper on the path and parses its standard output as a JSON object.
    // On a nonzero exit, both streams go into the failure message. Output that is not valid JSON
    // gives an empty object, so later key lookups see undefined values and the checks on them
    // fail.
    const auto r = qvtest::python_oracle("dxf_inspect.py", {path});
    EXPECT_EQ(r.exit_code, 0) << r.out.toStdString() << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

// Three checks make a file pass: no read_error key, an empty audit_errors array and an empty
// dup_handles array. Each failure message prints the offending value so the test log shows what
// ezdxf objected to.
void expect_clean(const QJsonObject& o) {
    EXPECT_FALSE(o.contains("read_error")) << o["read_error"].toString().toStdString();
    EXPECT_EQ(o["audit_errors"].toArray().size(), 0)
        << QJsonDocument(o["audit_errors"].toArray()).toJson().toStdString();
    EXPECT_EQ(o["dup_handles"].toArray().size(), 0)
        << QJsonDocument(o["dup_handles"].toArray()).toJson().toStdString();
}

// The drawings every round-trip test runs on: the shared samples and ones ezdxf made in
// each version.
class DxfFiles : public ::testing::Test {
  public:
    // The temporary directory is created once for the whole suite and filled by dxf_make.py;
    // files() and tmp() dereference dir_, so they may only be used between this call and
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        const auto r = qvtest::python_oracle("dxf_make.py", {dir_->path()});
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    }
    // Resetting the pointer destroys the QTemporaryDir, which removes the generated drawings and
    // every file the tests wrote through tmp().
    static void TearDownTestSuite() { dir_.reset(); }

    // Lists the inputs: every *.dxf in the samples directory, resolved through qvtest::sample,
    // followed by the generated files. Only names starting with geom_ are taken from the generated
    // directory, so outputs written there by tmp(), such as edited.dxf, never become inputs.
    static QStringList files() {
        QStringList out;
        for (const auto& f : QDir(QStringLiteral(QV_SAMPLES_DIR)).entryList({"*.dxf"}, QDir::Files))
            out << qvtest::sample(f);
        for (const auto& f : QDir(dir_->path()).entryList({"geom_*.dxf"}, QDir::Files))
            out << dir_->filePath(f);
        return out;
    }
    // Names are reused by every iteration and test, so each save overwrites the previous output of
    // the same name; a file is inspected right after it is written, before the next save replaces
    // it.
    static QString tmp(const QString& name) { return dir_->filePath(name); }

  private:
    static inline std::unique_ptr<QTemporaryDir> dir_;
};

// Byte-identical output can only be checked for ASCII inputs. Binary ones are compared through
// ezdxf's entity list and version instead.
TEST_F(DxfFiles, UnchangedAsciiDrawingsSaveByteForByte) {
    int ascii = 0;
    for (const QString& path : files()) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray in = read_all(path);
        const Document doc = Document::read_file(path);
        if (in.startsWith("AutoCAD Binary DXF")) {
            // Binary input is written as ASCII: ezdxf must see the same entities.
            const QString out = tmp("from_binary.dxf");
            doc.save(out);
            const auto a = inspect(path), b = inspect(out);
            expect_clean(b);
            EXPECT_EQ(a["entities"], b["entities"]);
            EXPECT_EQ(b["version"], a["version"]);
            continue;
        }
        ++ascii;
        // An unchanged document must write back exactly the bytes it was read from, including its
        // line ends and any padding.
        EXPECT_TRUE(doc.to_dxf_bytes() == in.toStdString());
        // The same drawing with other line ends and blanks around the group codes.
        std::string text = in.toStdString();
        std::string crlf, cr, padded;
        // Builds three variants of the text. Every CR is dropped, and each LF becomes CR LF in
        // crlf, CR alone in cr, and in padded LF again, but with two spaces added before it on
        // even-numbered lines (counted from zero). Those are the group code lines when the file
        // starts with a code. Example: "  0\nSECTION\n" becomes "  0  \nSECTION\n" in padded and "
        // 0\r\nSECTION\r\n" in crlf.
        for (std::size_t i = 0, line = 0; i < text.size(); ++i) {
            if (text[i] == '\r') continue;
            if (text[i] == '\n') {
                crlf += "\r\n";
                cr += "\r";
                padded += (line % 2 == 0) ? "  \n" : "\n";
                ++line;
                continue;
            }
            crlf += text[i];
            cr += text[i];
            padded += text[i];
        }
        // The entity count of the original is the reference each variant must reproduce when
        // parsed.
        const std::size_t n = doc.modelspace().size();
        for (const std::string* variant : {&crlf, &cr, &padded}) {
            const Document v = Document::read_bytes(*variant);
            EXPECT_EQ(v.modelspace().size(), n);
            // The variant's own line ends and blanks must survive into the saved bytes, not be
            // normalised to the original's.
            EXPECT_TRUE(v.to_dxf_bytes() == *variant);
            EXPECT_EQ(v.version(), doc.version());
        }
    }
    // Guards against a near-empty file list: if the samples were not found, the loop would run few
    // times and pass without checking much.
    EXPECT_GE(ascii, 10);
}

// Remove an entity, add a polyline on its layer, upgrade to AC1018, save: ezdxf reads it
// without recovery and its auditor finds nothing.
TEST_F(DxfFiles, EditedDrawingsAuditClean) {
    // Each drawing gets the same edit. Its first entity is removed, a closed square LWPOLYLINE
    // with colour 7 is added on that entity's layer, and the version is set to AC1018.
    for (const QString& path : files()) {
        SCOPED_TRACE(path.toStdString());
        Document doc = Document::read_file(path);
        auto ms = doc.modelspace();
        // At least one entity is needed, because front() on an empty model space would be invalid.
        ASSERT_FALSE(ms.empty());
        // The layer is read before remove(), because the removed entity can no longer be asked for
        // it.
        const std::string layer = doc.layer(ms.front());
        doc.remove(ms.front());
        doc.add_lwpolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 7, layer);
        doc.set_acadver("AC1018");
        // The count is taken after all edits. Both ezdxf's entity list and this library's own
        // re-read must agree with it.
        const std::size_t count = doc.modelspace().size();
        const QString out = tmp("edited.dxf");
        doc.save(out);
        const auto o = inspect(out);
        expect_clean(o);
        EXPECT_EQ(o["version"].toString(), "AC1018");
        const auto ents = o["entities"].toArray();
        ASSERT_EQ(static_cast<std::size_t>(ents.size()), count);
        // The new polyline is expected last, so add_lwpolyline must append to the end of model
        // space.
        const auto last = ents.last().toObject();
        EXPECT_EQ(last["type"].toString(), "LWPOLYLINE");
        EXPECT_EQ(last["layer"].toString().toStdString(), layer);
        EXPECT_EQ(last["color"].toInt(), 7);
        EXPECT_TRUE(last["closed"].toBool());
        EXPECT_EQ(last["points"].toArray().size(), 4);
        // Our own reading of what we wrote agrees.
        const Document back = Document::read_file(out);
        EXPECT_EQ(back.version(), "AC1018");
        EXPECT_EQ(back.modelspace().size(), count);
    }
}

// The spline conversion as the program does it: every model-space spline becomes a
// polyline on its layer, the splines go, the version becomes AC1018.
TEST_F(DxfFiles, SplinesReplacedByPolylines) {
    // The sample holds 52 splines and, by the count of 53 checked below, one other entity. Because
    // every entity checked after conversion must be an open LWPOLYLINE, that remaining entity must
    // be one too.
    Document doc = Document::read_file(qvtest::sample("splines_leaf_R2007.dxf"));
    // The splines are gathered first and edited afterwards, so model space is not changed while it
    // is being iterated.
    std::vector<qv::dxf::EntityRef> splines;
    for (auto e : doc.modelspace())
        if (doc.type(e) == "SPLINE") splines.push_back(e);
    ASSERT_EQ(splines.size(), 52u);
    for (auto e : splines) {
        // The spline's points are flattened with tolerance 0.1. Only x and y are kept for the 2D
        // polyline.
        const auto pts = qv::dxf::flatten_spline({doc.spline(e).def}, 0.1);
        std::vector<std::pair<double, double>> xy;
        for (const auto& p : pts) xy.emplace_back(p.x, p.y);
        // The polyline is added on the spline's layer with no colour given, and only then is the
        // spline removed, since its layer is read from it.
        doc.add_lwpolyline(xy, false, std::nullopt, doc.layer(e));
        doc.remove(e);
    }
    doc.set_acadver("AC1018");
    const QString out = tmp("converted.dxf");
    doc.save(out);
    const auto o = inspect(out);
    expect_clean(o);
    const auto ents = o["entities"].toArray();
    ASSERT_EQ(ents.size(), 53);
    for (const auto& e : ents) {
        EXPECT_EQ(e.toObject()["type"].toString(), "LWPOLYLINE");
        EXPECT_FALSE(e.toObject()["closed"].toBool());
    }
}

// Runs with no polylines and with three, so that even an empty exported drawing must pass ezdxf's
// audit with no fixes.
TEST(DxfWriter, NewDrawingAsTheExportMakesIt) {
    QTemporaryDir dir;
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        Document doc = Document::new_drawing_r2000();
        // $INSUNITS is written as group 70 with value 4. ezdxf must report 4 back.
        doc.set_header_int("$INSUNITS", 70, 4);
        std::vector<std::vector<std::pair<double, double>>> polys;
        // Polyline i shifts the first x and the second y by i. For example, i = 2 gives (-88, 45)
        // and (-80.25, 47.5). The points -1e-7 and 1e6 make the writer emit enough digits for
        // ezdxf to read back exactly the same doubles, since the comparison below uses exact
        // equality.
        for (int i = 0; i < count; ++i)
            polys.push_back({{-90.0 + i, 45.0}, {-80.25, 45.5 + i}, {-85.125, 30.0}, {-1e-7, 1e6}});
        for (const auto& p : polys) doc.add_lwpolyline(p, true, 7);
        const QString out = dir.filePath("export.dxf");
        doc.save(out);
        const auto o = inspect(out);
        expect_clean(o);
        EXPECT_EQ(o["version"].toString(), "AC1015");
        EXPECT_EQ(o["insunits"].toInt(), 4);
        EXPECT_EQ(o["audit_fixes"].toInt(), 0);
        const auto ents = o["entities"].toArray();
        ASSERT_EQ(ents.size(), count);
        for (int i = 0; i < count; ++i) {
            const auto e = ents[i].toObject();
            EXPECT_EQ(e["type"].toString(), "LWPOLYLINE");
            // No layer was given, so the polyline must land on layer "0".
            EXPECT_EQ(e["layer"].toString(), "0");
            EXPECT_EQ(e["color"].toInt(), 7);
            EXPECT_TRUE(e["closed"].toBool());
            const auto pts = e["points"].toArray();
            ASSERT_EQ(pts.size(), 4);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(pts[k].toArray()[0].toDouble(), polys[i][k].first);
                EXPECT_EQ(pts[k].toArray()[1].toDouble(), polys[i][k].second);
            }
        }
    }
}

// Layer names outside ASCII: stored in the drawing's code page before AC1021 and as
// UTF-8 after, created in the layer table, and read back by ezdxf as the same name.
TEST(DxfWriter, LayerNamesKeepTheirCharacters) {
    QTemporaryDir dir;
    const std::string name = "Warstwa \xc3\xa9\xc3\xa8";  // "Warstwa éè"
    // Covers three paths: the R2000 default (AC1015), a drawing switched to AC1021 before the
    // layer is added, and one added under AC1021 then moved back to AC1018.
    for (const char* ver : {"AC1015", "AC1021", "AC1018"}) {
        SCOPED_TRACE(ver);
        Document doc = Document::new_drawing_r2000();
        if (std::string(ver) == "AC1021") doc.set_acadver("AC1021");
        auto e = doc.add_lwpolyline({{0, 0}, {1, 1}}, false, std::nullopt, name);
        // layer() must give back the UTF-8 name straight after adding, whatever version the
        // drawing is at.
        EXPECT_EQ(doc.layer(e), name);
        // Switching to AC1021 and back makes the writer re-encode the stored name into the code
        // page, not keep the UTF-8 bytes.
        if (std::string(ver) == "AC1018") {
            doc.set_acadver("AC1021");
            doc.set_acadver("AC1018");  // back from UTF-8 to the code page
        }
        const QString out = dir.filePath("layers.dxf");
        doc.save(out);
        const auto o = inspect(out);
        expect_clean(o);
        // The name must appear both in ezdxf's layer table list and as the first entity's layer,
        // so the table entry is created along with the polyline.
        EXPECT_TRUE(o["layers"].toArray().contains(QString::fromStdString(name)));
        EXPECT_EQ(o["entities"].toArray()[0].toObject()["layer"].toString().toStdString(), name);
    }
}

TEST(DxfReader, EncodingsAndEscapes) {
    struct Case {
        const char* ver;
        const char* codepage;
        std::string raw;
        std::string want;
    };
    const Case cases[] = {
        {"AC1015", "ANSI_1250", "\xb9\xea", "\xc4\x85\xc4\x99"},  // ąę
        {"AC1015", "ANSI_1252", "\xe9", "\xc3\xa9"},              // é
        {"AC1018", "ANSI_1251", "\xc4", "\xd0\x94"},              // Д
        {"AC1021", "ANSI_1252", "\xc4\x85", "\xc4\x85"},          // UTF-8
        {"AC1015", "ANSI_1252", "a\\U+0105b",
         "a\xc4\x85"
         "b"},  // escape
    };
    // Each case builds a minimal drawing with a header giving $ACADVER and $DWGCODEPAGE and one
    // LINE whose layer (group 8) holds the raw bytes. The expected layer is UTF-8. In the AC1021
    // case the code page is present but the raw bytes must pass through unchanged. In the last
    // case the \U+ escape must be decoded, also at AC1015.
    for (const auto& c : cases) {
        const std::string dxf = std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + c.ver +
                                "\n9\n$DWGCODEPAGE\n3\n" + c.codepage +
                                "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n" + c.raw +
                                "\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
        const Document doc = Document::read_bytes(dxf);
        EXPECT_EQ(doc.layer(doc.modelspace().at(0)), c.want) << c.ver << " " << c.codepage;
    }
}

// Every kind of line end is left out of the values and kept in the saved bytes; CR CR LF
// (written by an earlier version of this library for CR LF drawings) reads as one line end.
TEST(DxfReader, LineEndsStayOutOfValues) {
    // The same TEXT drawing is built with each line end. The trailing space in "tekst " checks
    // that only the line end is stripped from a value, not other blanks.
    for (const std::string eol : {"\n", "\r\n", "\r", "\r\r\n"}) {
        SCOPED_TRACE(eol.size());
        std::string dxf;
        for (const char* line : {"0",
                                 "SECTION",
                                 "2",
                                 "ENTITIES",
                                 "0",
                                 "TEXT",
                                 "8",
                                 "L\xc3\xb3"
                                 "d",
                                 "1",
                                 "tekst ",
                                 "10",
                                 "0",
                                 "20",
                                 "0",
                                 "40",
                                 "1",
                                 "0",
                                 "ENDSEC",
                                 "0",
                                 "EOF"})
            dxf += line + eol;
        const Document doc = Document::read_bytes(dxf);
        const auto text = doc.modelspace().at(0);
        EXPECT_EQ(doc.group(text, 1), "tekst ");
        EXPECT_EQ(doc.group(text, 8),
                  "L\xc3\xb3"
                  "d");
        // Saving an unedited drawing must restore the exact line ends it was read with, including
        // CR CR LF.
        EXPECT_EQ(doc.to_dxf_bytes(), dxf);
    }
    // A bad value names its line, counted the same way.
    const std::string bad =
        "0\r\r\nSECTION\r\r\n2\r\r\nENTITIES\r\r\n0\r\r\nLINE\r\r\n10\r\r\nx\r\r\n";
    try {
        Document::read_bytes(bad);
        ADD_FAILURE() << "no error";
    } catch (const qv::Error& e) {
        EXPECT_NE(std::string(e.what()).find("line 8"), std::string::npos) << e.what();
    }
}

// The double-byte code pages of Japanese, Chinese and Korean drawings: read from files
// ezdxf wrote in them, written in them (an escape only for a character the code page
// lacks), and re-encoded from UTF-8 when an R2007 drawing is saved as R2004.
TEST(DxfReader, DoubleByteCodePages) {
    struct Case {
        const char* codepage;
        QStringList names;
    };
    // ソ and 表 end in byte 0x5C (a backslash) in code page 932.
    const Case cases[] = {
        {"ANSI_932", {QStringLiteral("図面 レイヤ"), QStringLiteral("ソ表")}},
        {"ANSI_936", {QStringLiteral("图层 线"), QStringLiteral("中文")}},
        {"ANSI_949", {QStringLiteral("도면 층"), QStringLiteral("한글")}},
        {"ANSI_950", {QStringLiteral("圖層 線"), QStringLiteral("中文")}},
    };
    QTemporaryDir dir;
    // Runs dxf_text.py in its names mode and returns its JSON, which holds the layers, entity
    // layers, texts, blocks, version, code page and errors that the checks below read.
    auto names_of = [](const QString& path) {
        const auto r = qvtest::python_oracle("dxf_text.py", {"names", path});
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codepage);
        const QString names_json = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(c.names)).toJson(QJsonDocument::Compact));
        const QString in = dir.filePath(QStringLiteral("in_%1.dxf").arg(c.codepage));
        // ezdxf writes an R2000 drawing in the case's code page with LF line ends, built from the
        // names passed as a compact JSON array.
        auto made = qvtest::python_oracle("dxf_text.py",
                                          {"make", in, "R2000", c.codepage, "lf", names_json});
        ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
        // The input must carry no \U+ escapes, so every name is stored as native code page bytes,
        // and reading it exercises the double-byte decoder.
        ASSERT_FALSE(read_all(in).contains("\\U+"));

        // Read.
        Document doc = Document::read_file(in);
        QStringList layers, texts;
        for (auto e : doc.modelspace()) {
            layers << QString::fromStdString(doc.layer(e));
            if (doc.type(e) == "TEXT")
                texts << QString::fromStdString(doc.decode(*doc.group(e, 1)));
        }
        EXPECT_EQ(texts, c.names);
        // Each name gives three model-space entities on a layer of that name, one of them a TEXT.
        // So entities 0 to 2 belong to name 0, entities 3 to 5 to name 1, and i / 3 picks the
        // name.
        EXPECT_EQ(layers.size(), 3 * c.names.size());
        for (int i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i], c.names[i / 3]);
        const auto blocks = doc.block_names();
        for (const QString& n : c.names) {
            // Each name is also a block name, and the block must hold entities, so decoding covers
            // the BLOCKS section as well as ENTITIES.
            EXPECT_NE(std::find(blocks.begin(), blocks.end(), n.toStdString()), blocks.end());
            EXPECT_FALSE(doc.block_entities(n.toStdString()).empty());
        }

        // Written: a new layer whose Thai letter no CJK code page holds.
        const QString added = c.names[0] + QStringLiteral(" ก");
        doc.add_lwpolyline({{0, 0}, {1, 1}}, false, std::nullopt, added.toStdString());
        const QString out = dir.filePath(QStringLiteral("out_%1.dxf").arg(c.codepage));
        doc.save(out);
        const QByteArray bytes = read_all(out);
        // Exactly two escapes are expected: one in the layer table entry and one in the polyline's
        // layer. Names that fit the code page must not be escaped.
        EXPECT_EQ(bytes.count("\\U+"), 2);  // the layer table entry and the polyline
        EXPECT_TRUE(bytes.contains("\\U+0E01"));
        QJsonObject o = names_of(out);
        ASSERT_FALSE(o.contains("read_error")) << o["read_error"].toString().toStdString();
        EXPECT_TRUE(o["layers"].toArray().contains(added));
        EXPECT_EQ(o["entity_layers"].toArray().last().toString(), added);
        EXPECT_EQ(o["texts"].toArray(), QJsonArray::fromStringList(c.names));

        // Re-encoded: UTF-8 (R2007) to the code page (R2004), no escapes needed.
        const QString in7 = dir.filePath(QStringLiteral("in7_%1.dxf").arg(c.codepage));
        // ezdxf writes the same names as an R2007 drawing, which is stored as UTF-8. Moving it to
        // AC1018 must re-encode all of them into the code page without escapes.
        made = qvtest::python_oracle("dxf_text.py",
                                     {"make", in7, "R2007", c.codepage, "lf", names_json});
        ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
        Document doc7 = Document::read_file(in7);
        doc7.set_acadver("AC1018");
        const QString out7 = dir.filePath(QStringLiteral("out7_%1.dxf").arg(c.codepage));
        doc7.save(out7);
        EXPECT_FALSE(read_all(out7).contains("\\U+"));
        o = names_of(out7);
        ASSERT_FALSE(o.contains("read_error")) << o["read_error"].toString().toStdString();
        // strict_error must be null. The re-encoded file must also pass the helper's strict
        // reading, besides ezdxf's normal read.
        EXPECT_TRUE(o["strict_error"].isNull()) << o["strict_error"].toString().toStdString();
        EXPECT_EQ(o["version"].toString(), "AC1018");
        EXPECT_EQ(o["codepage"].toString(), c.codepage);
        EXPECT_TRUE(o["audit_errors"].toArray().isEmpty());
        EXPECT_EQ(o["texts"].toArray(), QJsonArray::fromStringList(c.names));
        EXPECT_EQ(o["blocks"].toArray(), QJsonArray::fromStringList(c.names));
        EXPECT_EQ(o["insert_blocks"].toArray(), QJsonArray::fromStringList(c.names));
    }
}

TEST(DxfWriter, SaveFailuresAreReportedAndKeepExistingFiles) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("keep.dxf");
    // The existing file holds known bytes, so any failed save that touched it would show in the
    // check below.
    write_all(existing, "precious");
    const Document doc = Document::new_drawing_r2000();
    // A path below a regular file cannot be created.
    EXPECT_THROW(doc.save(existing + "/inside.dxf"), qv::Error);
    EXPECT_THROW(doc.save(dir.filePath("missing/dir/out.dxf")), qv::Error);
    EXPECT_EQ(read_all(existing), QByteArray("precious"));
    // Saving over a directory fails and leaves it there.
    QDir(dir.path()).mkdir("adir");
    // A save whose target is a directory must throw and leave the directory in place.
    EXPECT_THROW(doc.save(dir.filePath("adir")), qv::Error);
    EXPECT_TRUE(QFileInfo(dir.filePath("adir")).isDir());
    // A good save replaces the file whole.
    doc.save(existing);
    // A successful save replaces the whole file. The output begins with the group code padded to
    // three characters, as in "  0".
    EXPECT_TRUE(read_all(existing).startsWith("  0\nSECTION"));
    // Only keep.dxf counts: adir is a directory and is excluded by QDir::Files, so any leftover
    // temporary file from the save would raise the count above 1.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left
}

// Returns the message of a qv::Error thrown by f. Any other exception type escapes and fails the
// test. If nothing is thrown, the sentinel text contains none of the expected substrings and lacks
// the "DXF: " prefix, so the checks that use it fail.
std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const qv::Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DxfReader, BadInputGivesClearErrors) {
    const std::string line = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* expect;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"blank lines", "\n\n\n", "line 1"},
        {"truncated", line + "10\n1.0\n20\n", "line 11"},
        {"odd number of lines", line + "10\n1.0\n20", "line 11"},
        {"no ENDSEC", line + "10\n1\n", "ends inside section ENTITIES"},
        {"section not closed", line + "0\nSECTION\n2\nBLOCKS\n", "not closed"},
        {"non-numeric group code", line + "x1\n1.0\n", "invalid group code 'x1' at line 9"},
        {"fractional group code", line + "10.5\n1.0\n", "invalid group code"},
        {"group code out of range", line + "5000\n1.0\n", "invalid group code"},
        {"NaN", line + "10\nnan\n0\nENDSEC\n0\nEOF\n", "invalid number 'nan'"},
        {"text as number", line + "10\n1,5\n0\nENDSEC\n0\nEOF\n", "line 10"},
        {"entity outside a section", "0\nLINE\n", "expected a SECTION at line 1"},
        {"only EOF", "0\nEOF\n", "no sections"},
        {"binary truncated",
         std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\0SECT", 6),
         "byte offset 22"},
        {"binary bad code",
         std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\x88\x13x", 3),
         "invalid group code 5000"},
    };
    for (const auto& c : cases) {
        const std::string msg = message_of([&] { Document::read_bytes(c.bytes); });
        EXPECT_NE(msg.find(c.expect), std::string::npos) << c.name << ": " << msg;
        // rfind with position 0 matches only at the start, so every reader error must begin with
        // "DXF: ".
        EXPECT_EQ(msg.rfind("DXF: ", 0), 0u) << c.name << ": " << msg;
    }
}

TEST(DxfReader, BadValuesFailTheEntityNotTheReader) {
    // Each bad entity sits after a BLOCKS section that defines block A. Reading must succeed, and
    // the error must come only when the entity's shape is evaluated.
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    const std::string tail = "0\nENDSEC\n0\nEOF\n";
    struct Case {
        std::string entity;
        const char* expect;
    };
    const Case cases[] = {
        {"0\nLINE\n5\n2F\n10\n1e300\n20\n0\n11\n0\n21\n0\n",
         "out of range (group 10) in LINE #2F at line 27"},
        {"0\nCIRCLE\n10\n0\n20\n0\n", "group 40 missing in CIRCLE"},
        {"0\nCIRCLE\n10\n0\n20\n0\n40\n-1\n", "negative radius"},
        {"0\nLWPOLYLINE\n70\nabc\n10\n0\n20\n0\n", "invalid integer 'abc'"},
        {"0\nSPLINE\n71\n99\n", "invalid degree 99"},
        {"0\nINSERT\n10\n0\n20\n0\n", "block name"},
        {"0\nMINSERT\n2\nA\n70\n30000\n71\n30000\n", "too many grid cells"},
    };
    for (const auto& c : cases) {
        const Document doc = Document::read_bytes(
            "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK"
            "\n"
            "0\nENDSEC\n" +
            head + c.entity + tail);
        const auto e = doc.modelspace().at(0);
        const std::string msg = message_of([&] {
            auto s = doc.shape(e);
            // Insert-type shapes are expanded through virtual_entities, because some errors, such
            // as the grid count, are found only then. Other shapes stop at shape().
            if (s && std::holds_alternative<qv::dxf::InsertShape>(*s)) doc.virtual_entities(e);
        });
        EXPECT_NE(msg.find(c.expect), std::string::npos) << c.entity << ": " << msg;
    }
}

// Messages name the line also deep into a large file, whatever its line ends.
TEST(DxfReader, LineNumbersFarIntoTheFile) {
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
        std::string dxf = "0" + eol + "SECTION" + eol + "2" + eol + "ENTITIES" + eol;
        const std::string good = "0" + eol + "LINE" + eol + "10" + eol + "1" + eol + "20" + eol +
                                 "2" + eol + "11" + eol + "3" + eol + "21" + eol + "4" + eol;
        for (int i = 0; i < 5000; ++i) dxf += good;  // 10 lines each
        dxf += "0" + eol + "CIRCLE" + eol + "10" + eol + "0" + eol + "0" + eol + "ENDSEC" + eol +
               "0" + eol + "EOF" + eol;
        const Document doc = Document::read_bytes(dxf);
        const auto ms = doc.modelspace();
        ASSERT_EQ(ms.size(), 5001u);
        const std::string msg = message_of([&] { doc.circle(ms.back()); });
        EXPECT_NE(msg.find("at line 50005"), std::string::npos) << msg;
    }
}

TEST(DxfReader, RandomAndHugeJunkFailsCleanly) {
    // The fixed seed makes the same 300 inputs on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    const std::string valid = read_all(qvtest::sample("arcs_R2007.dxf")).toStdString();
    // Without its sample the cuts below would divide by zero.
    ASSERT_FALSE(valid.empty()) << "the sample arcs_R2007.dxf is missing or empty";
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        // Every third input is 0 to 3999 random bytes. The rest are a random-length prefix of the
        // sample with up to five bytes overwritten.
        if (i % 3 == 0) {  // pure noise
            bytes.resize(rng() % 4000);
            for (char& c : bytes) c = static_cast<char>(rng());
        } else {  // a real drawing, cut and with bytes flipped
            bytes = valid.substr(0, rng() % valid.size());
            for (int k = 0; k < 5 && !bytes.empty(); ++k)
                bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        // Success and qv::Error are both accepted; anything else, such as another exception type,
        // fails the test. shape() errors on single entities are swallowed, because only crashes or
        // unexpected exception types matter here.
        try {
            const Document d = Document::read_bytes(bytes);
            for (auto e : d.modelspace()) {
                try {
                    d.shape(e);
                } catch (const qv::Error&) {
                }
            }
        } catch (const qv::Error& e) {
            // "DXF: " alone is 5 characters, so the message must say more than its prefix.
            EXPECT_GT(std::string(e.what()).size(), 5u);
        }
    }
    // 200 MB of junk on disk: refused at its first line, without reading it into tags.
    QTemporaryDir dir;
    const QString path = dir.filePath("junk.dxf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block = QByteArray("this is not a drawing at all\n").repeated(1 << 15);
        for (qint64 written = 0; written < 200LL << 20; written += block.size()) f.write(block);
    }
    const std::string msg = message_of([&] { Document::read_file(path); });
    EXPECT_NE(msg.find("line 1"), std::string::npos) << msg;
}

}  // namespace

namespace {

// Copies share the bytes read but edit independently.
TEST(DxfDocument, CopiesEditIndependently) {
    // After the copy, each document gets one polyline of its own, so both hold two. The second
    // entity's colour (3 in a, 2 in b) shows which edits reached which copy.
    Document a = Document::new_drawing_r2000();
    a.add_lwpolyline({{0, 0}, {1, 1}}, false, 1);
    Document b = a;
    b.add_lwpolyline({{2, 2}, {3, 3}}, true, 2);
    a.add_lwpolyline({{4, 4}, {5, 5}}, true, 3);
    b.set_header_int("$INSUNITS", 70, 4);
    ASSERT_EQ(a.modelspace().size(), 2u);
    ASSERT_EQ(b.modelspace().size(), 2u);
    EXPECT_EQ(a.color(a.modelspace()[1]), 3);
    EXPECT_EQ(b.color(b.modelspace()[1]), 2);
    // The new drawing's $INSUNITS value is "0". Only b was changed to 4.
    EXPECT_EQ(a.header_var("$INSUNITS").at(0).second, "0");
    EXPECT_EQ(b.header_var("$INSUNITS").at(0).second, "4");
    // Re-reading b's output must reproduce it byte for byte and keep the polyline points, here x =
    // 3 of the second point.
    const Document c = Document::read_bytes(b.to_dxf_bytes());
    EXPECT_EQ(c.to_dxf_bytes(), b.to_dxf_bytes());
    EXPECT_EQ(c.lwpolyline(c.modelspace()[1]).points.at(1).x, 3.0);
}

}  // namespace

// A polyline whose vertices are made as the drawing is written gives the bytes of the
// same polyline held in the drawing: in a drawing written as it is, in an R12 drawing
// rebuilt as R2000 (where the records are numbered anew), and in one whose text
// encoding changes with the version; and the same bytes each time it is written.
TEST(DxfWriter, VerticesMadeAtWriteTimeMatchHeldOnes) {
    const std::vector<std::pair<double, double>> pts = {{0, 0}, {1.5, 2.25}, {3, -1e-7}, {4, 0}};
    const std::vector<double> bulges = {0.0, 0.5, 0.0, -0.25};
    const std::string r12 =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\n"
        "TABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\n"
        "ENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\n"
        "EOF\n";
    struct Case {
        const char* name;
        std::string input;   // empty: a new drawing
        const char* before;  // version set before the polylines are added
        const char* after;   // and after
    };
    // Each case builds the drawing twice: once with held vertices and once with a VertexSource
    // called at write time. The R12 input is rebuilt as AC1018, and the last case starts at AC1024
    // and ends at AC1018.
    const Case cases[] = {
        {"new drawing", "", nullptr, nullptr},
        {"R12 rebuilt", r12, nullptr, "AC1018"},
        {"UTF-8 to code page", "", "AC1024", "AC1018"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds two polylines on a non-ASCII layer, one without bulges and one with them. The
        // with_bulges flag is also passed as the argument after the bulges. The drawing's version
        // is set before and after the adds as the case says.
        auto make = [&](bool deferred) {
            Document d = c.input.empty() ? Document() : Document::read_bytes(c.input);
            if (c.before) d.set_acadver(c.before);
            for (const bool with_bulges : {false, true}) {
                const std::vector<double> b = with_bulges ? bulges : std::vector<double>{};
                if (!deferred) {
                    d.add_lwpolyline(pts, b, with_bulges, std::nullopt, "Żółw");
                    continue;
                }
                Document::VertexSource v;
                v.count = pts.size();
                v.bulges = with_bulges;
                // b is captured by value because it is local to one loop pass, while the callback
                // runs only when the drawing is written. pts outlives every document built here,
                // so a reference is enough.
                v.each = [&pts, b](const Document::VertexFn& vertex) {
                    for (std::size_t i = 0; i < pts.size(); ++i)
                        vertex(pts[i].first, pts[i].second, b.empty() ? 0.0 : b[i]);
                };
                d.add_lwpolyline(std::move(v), with_bulges, std::nullopt, "Żółw");
            }
            if (c.after) d.set_acadver(c.after);
            return d;
        };
        const Document held = make(false), deferred = make(true);
        const std::string want = held.to_dxf_bytes();
        // The bulged polyline's second vertex must be written as x 1.5, then group 20 with 2.25,
        // then group 42 with 0.5.
        EXPECT_NE(want.find("1.5\n 20\n2.25\n 42\n0.5\n"), std::string::npos);
        EXPECT_EQ(deferred.to_dxf_bytes(), want);
        // Writing twice must call the vertex source again and give the same bytes. A copy of the
        // document must carry the source too.
        EXPECT_EQ(deferred.to_dxf_bytes(), want);  // written again
        EXPECT_EQ(Document(deferred).to_dxf_bytes(), want);
    }
}
