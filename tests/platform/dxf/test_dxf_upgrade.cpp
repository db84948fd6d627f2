// Old drawings saved as a newer version: what they show must survive the rebuild,
// checked by ezdxf reading both files.
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <set>

#include "platform/dxf/dxf.h"
#include "testutil.h"

namespace {

using qv::dxf::Document;

std::string json(const QJsonValue& v) {
    return QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// The oracle script makes an R12 drawing, we save it as AC1018, and the script
// reads both back: its report, after the checks every upgrade must pass (read,
// version, a clean audit with nothing repaired). Empty on a failure.
QJsonObject upgrade_report(const QString& script, const QString& name) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString in = dir.filePath(name + "_r12.dxf"), out = dir.filePath(name + "_r2004.dxf");
    const auto made = qvtest::python_oracle(script, {"make", in});
    EXPECT_EQ(made.exit_code, 0) << made.err.toStdString();
    if (made.exit_code != 0) return {};

    Document doc = Document::read_file(in);
    doc.set_acadver("AC1018");
    doc.save(out);

    const auto r = qvtest::python_oracle(script, {"check", in, out});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_FALSE(o.contains("read_error")) << o["read_error"].toString().toStdString();
    if (r.exit_code != 0 || o.contains("read_error")) return {};
    EXPECT_EQ(o["version"].toString(), "AC1018");
    EXPECT_EQ(o["audit_errors"].toArray().size(), 0) << json(o["audit_errors"]);
    EXPECT_EQ(o["audit_fixes"].toArray().size(), 0) << json(o["audit_fixes"]);
    return o;
}

TEST(DxfUpgrade, R12DimensionsAnd3dLinesSurviveSavingAsR2004) {
    // Nothing to repair: every dimension has its block and a dimension style of the table.
    const QJsonObject o = upgrade_report("dxf_upgrade.py", "dims");
    ASSERT_FALSE(o.isEmpty());

    const QJsonObject before = o["in"].toObject(), after = o["out"].toObject();
    const QJsonArray dims_in = before["dims"].toArray(), dims_out = after["dims"].toArray();
    ASSERT_EQ(dims_in.size(), 8);
    ASSERT_EQ(dims_out.size(), dims_in.size()) << json(after["types"]);
    std::set<int> types;
    for (qsizetype i = 0; i < dims_in.size(); ++i) {
        QJsonObject want = dims_in[i].toObject();
        const QJsonObject got = dims_out[i].toObject();
        SCOPED_TRACE(json(want));
        types.insert(want["type"].toInt());
        ASSERT_FALSE(want["lines"].toArray().isEmpty());
        // A style the old drawing lacks becomes the standard one; the others are kept.
        if (want["dimstyle"].toString() == "GONE") want["dimstyle"] = "Standard";
        EXPECT_EQ(json(got), json(want));
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    // The 3DLINE becomes a LINE with the same end points.
    const QJsonArray lines = after["lines"].toArray();
    EXPECT_EQ(lines.size(), 2) << json(lines);
    EXPECT_TRUE(lines.contains(QJsonArray{QJsonArray{1.0, 2.0, 3.0}, QJsonArray{4.0, 5.0, 6.0}}))
        << json(lines);
    EXPECT_EQ(
        json(after["types"]),
        R"(["DIMENSION","DIMENSION","DIMENSION","DIMENSION","DIMENSION","DIMENSION","DIMENSION",)"
        R"("DIMENSION","LINE","LINE"])");
}

// Paper space of an R12 drawing: its viewports keep their place, size and view (held in
// MVIEW extended data before R2000), and the viewport, view and UCS tables their entries.
TEST(DxfUpgrade, R12PaperSpaceViewportsSurviveSavingAsR2004) {
    const QJsonObject o = upgrade_report("dxf_paper_upgrade.py", "paper");
    ASSERT_FALSE(o.isEmpty());

    const QJsonObject before = o["in"].toObject(), after = o["out"].toObject();
    ASSERT_EQ(before["viewports"].toArray().size(), 2);
    for (const char* key : {"viewports", "paper_types", "vports", "views", "ucs"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(json(after[key]), json(before[key]));
    }
    EXPECT_EQ(before["views"].toArray().size(), 1);
    EXPECT_EQ(before["ucs"].toArray().size(), 1);
}

}  // namespace
