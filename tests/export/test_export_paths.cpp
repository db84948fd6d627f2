// Output name proposal, settings directory and the per-format table of the
// export sequence.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "export/export_formats.h"
#include "export/export_paths.h"

namespace {

// "_converted" goes before the last extension of the file name only. Dots in directory names are
// ignored. Leading dots of a hidden name do not start an extension, so "..hidden.dxf" keeps ".dxf"
// and "..." has none. A trailing dot stays, and the extension's case is kept.
TEST(ExportPaths, ConvertedNameProposal) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/cad/plan.dxf", "C:/cad/plan_converted.dxf"},
        {"/a.b/.profile", "/a.b/.profile_converted"},
        {"/x/archive.tar.gz", "/x/archive.tar_converted.gz"},
        {"/x/noext", "/x/noext_converted"},
        {"/dir.v2/noext", "/dir.v2/noext_converted"},
        {"/x/..hidden.dxf", "/x/..hidden_converted.dxf"},
        {"/x/...", "/x/..._converted"},
        {"/x/name.", "/x/name_converted."},
        {"plan.DXF", "plan_converted.DXF"},
        {"C:plan.dxf", "C:plan_converted.dxf"},
        {"/x/plan ż.dxf", "/x/plan ż_converted.dxf"},
    };
    for (const auto& [in, want] : cases) {
        EXPECT_EQ(qv::converted_name_proposal(QString::fromUtf8(in)), QString::fromUtf8(want))
            << in;
    }
}

// A root keeps its trailing slash ("C:/", "/", "//"), a doubled separator before the name is
// dropped, and a bare name has no parent, giving an empty string.
TEST(ExportPaths, ParentDirForSettings) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/x.dxf", "C:/"},    {"/x.dxf", "/"},
        {"/a/b/c.svg", "/a/b"}, {"C:/cad/plan.dxf", "C:/cad"},
        {"/a//b.plt", "/a"},    {"//x.plt", "//"},
        {"x.plt", ""},
    };
    for (const auto& [in, want] : cases) {
        EXPECT_EQ(qv::parent_dir_for_settings(QString::fromUtf8(in)), QString::fromUtf8(want))
            << in;
    }
    EXPECT_EQ(qv::file_name_of("C:/cad/plan_converted.dxf"), "plan_converted.dxf");
    EXPECT_EQ(qv::file_name_of("/plan.dxf"), "plan.dxf");
}

TEST(ExportFormats, StartPathsAndMessages) {
    // This lookup answers "ok_saved" with one text and every other key with the failure text, so
    // each message shows which key it used.
    const qv::TextLookup polish = [](const QString& key) {
        return key == "ok_saved" ? QStringLiteral("Zapisano") : QStringLiteral("Błąd eksportu");
    };
    const auto& dxf = qv::export_format(qv::ExportKind::Dxf);
    const auto& svg = qv::export_format(qv::ExportKind::Svg);
    const auto& plt = qv::export_format(qv::ExportKind::Plt);
    // With no remembered directory, the start name is still joined with a slash.
    EXPECT_EQ(qv::export_start_path(dxf, ""), "/laser_export.dxf");
    EXPECT_EQ(qv::export_start_path(svg, "/home/u/out"), "/home/u/out/laser_export.svg");
    EXPECT_EQ(qv::export_start_path(plt, ""), "/laser_export.plt");

    // A DXF success message is a check mark, two spaces, the looked-up text, a colon and the path.
    EXPECT_EQ(qv::export_success_message(dxf, "/o/a.dxf", polish),
              QString::fromUtf8("\u2714  Zapisano: /o/a.dxf"));
    EXPECT_EQ(qv::export_failure_message(dxf, "disk full", polish),
              QString::fromUtf8("Błąd eksportu: disk full"));
    // SVG and PLT messages are fixed Polish texts whatever the text table says.
    const qv::TextLookup english = [](const QString&) { return QStringLiteral("Saved"); };
    EXPECT_EQ(qv::export_success_message(svg, "/o/a.svg", english),
              QString::fromUtf8("\u2714  SVG zapisany: /o/a.svg"));
    EXPECT_EQ(qv::export_failure_message(plt, "x", english),
              QString::fromUtf8("Błąd eksportu PLT: x"));
}

// Each row must have a unique key and be found by that key in any case. export_format(kind) must
// return the same row object, and every row must have a writer.
TEST(ExportFormats, OneRowPerFormatFoundByNameOrExtension) {
    std::set<QString> keys;
    for (const qv::ExportFormat& f : qv::export_formats()) {
        const QString key = QString::fromLatin1(f.key);
        EXPECT_TRUE(keys.insert(key).second) << f.key;
        EXPECT_EQ(qv::find_export_format(key), &f);
        EXPECT_EQ(qv::find_export_format(key.toUpper()), &f);
        EXPECT_EQ(&qv::export_format(f.kind), &f);
        ASSERT_NE(f.write, nullptr);
        // Rows with button text must agree with their key in the file filter, the start name and
        // the button label.
        if (!f.button_text.isEmpty()) {  // offered by the window
            EXPECT_TRUE(f.filter.contains("*." + key)) << f.key;
            EXPECT_TRUE(f.start_name.endsWith("." + key)) << f.key;
            EXPECT_TRUE(f.button_text.endsWith(key.toUpper())) << f.key;
        }
    }
    EXPECT_EQ(qv::find_export_format(u"bmp"), nullptr);
    EXPECT_EQ(qv::find_export_format(u""), nullptr);
    // Keys are listed in table order, joined by commas and a final "or", with an optional prefix
    // on each.
    EXPECT_EQ(qv::export_format_names(), "dxf, svg, plt or json");
    EXPECT_EQ(qv::export_format_names("."), ".dxf, .svg, .plt or .json");
}

// No millimetre scale is set: the JSON row writes pixel contours as given. The fallback flag names
// the tracer, and integral values print without a decimal part.
TEST(ExportFormats, JsonRowWritesPixelContours) {
    QTemporaryDir dir;
    const qv::Contours contours = {{{1, 2}, {3.5, 4.25}, {0.1, 7}}};
    qv::ExportInput in;
    in.contours = &contours;
    in.img_w = 10;
    in.img_h = 8;
    in.fallback = true;
    const QString path = dir.filePath("a.json");
    ASSERT_TRUE(qv::export_format(qv::ExportKind::Json).write(in, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{\"width\":10,\"height\":8,\"tracer\":\"fallback\","
                                      "\"contours\":[[[1,2],[3.5,4.25],[0.1,7]]]}"));
}

}  // namespace
