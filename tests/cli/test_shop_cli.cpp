// quorvane-cli's output for the shop, read back by third-party programs:
// shapely for holes, order and kerf, ezdxf for DXF R12, rsvg-convert for the
// hairline SVG, hp2xx for the plotter profile.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "settings/param_table.h"
#include "testutil.h"

namespace {

qvtest::ProcResult run_cli(const QStringList& args) {
    return qvtest::run(QStringLiteral(QV_BIN_DIR "/quorvane-cli"), args, 600000);
}

QJsonObject oracle_json(const QStringList& args, int* exit_code) {
    const auto r = qvtest::python_oracle("shop_output_check.py", args, 600000);
    *exit_code = r.exit_code;
    return QJsonDocument::fromJson(r.out).object();
}

QJsonObject read_json(const QString& path) {
    return QJsonDocument::fromJson(qvtest::read_all(path)).object();
}

// Every sample, traced by potrace and by the fallback: the roles agree with
// shapely's containment, and inside-first cuts every contour after those it holds.
TEST(ShopCli, HolesAndInsideFirstOrderOverAllSamples) {
    const QStringList inputs = qvtest::dir_entries(QStringLiteral(QV_SAMPLES_DIR));
    ASSERT_FALSE(inputs.isEmpty());
    QStringList paths;
    for (const QString& name : inputs) paths << qvtest::sample(name);
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "fallback" : "potrace");
        QTemporaryDir dir;
        QStringList args = QStringList{"trace"} + paths +
                           QStringList{"-o",           dir.path(), "--format",     "json",
                                       "--json-roles", "--order",  "inside-first", "-q"};
        if (fallback) args << "--no-potrace";
        const auto r = run_cli(args);
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        int checked = 0;
        for (const QString& name : qvtest::dir_entries(dir.path())) {
            SCOPED_TRACE(name.toStdString());
            const QString json = dir.filePath(name);
            int code = -1;
            const QJsonObject roles = oracle_json({"roles", json}, &code);
            EXPECT_EQ(code, 0) << QJsonDocument(roles).toJson().toStdString();
            const QJsonObject order = oracle_json({"order", json}, &code);
            EXPECT_EQ(code, 0) << QJsonDocument(order).toJson().toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, inputs.size());
    }
}

TEST(ShopCli, LaserDxfProfileIsR12WithLayersAtTheRequestedSize) {
    QTemporaryDir dir;
    // A logo on a transparent canvas: the outlines, not the canvas, are 120 mm wide.
    const QString in = qvtest::sample("alpha_tulips_partial_transparency.png");
    const QString out = dir.filePath("t.dxf");
    const QString report = dir.filePath("r.json");
    const auto r = run_cli({"trace", in, "-o", out, "--profile", "laser-dxf", "--fit", "120",
                            "--report-json", report});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    int code = -1;
    const QJsonObject o = oracle_json({"r12", out}, &code);
    ASSERT_EQ(code, 0) << QJsonDocument(o).toJson().toStdString();
    EXPECT_EQ(o["acadver"].toString(), "AC1009");
    const QJsonObject layers = o["layers"].toObject();
    const QJsonObject rep = read_json(report);
    EXPECT_EQ(layers["CUT"].toInt(), rep["outer"].toInt());
    EXPECT_EQ(layers["HOLES"].toInt(), rep["holes"].toInt());
    EXPECT_GT(rep["holes"].toInt(), 0);
    EXPECT_EQ(o["layer_colors"].toObject()["CUT"].toInt(), 1);
    EXPECT_EQ(o["layer_colors"].toObject()["HOLES"].toInt(), 5);
    // Artwork origin: the box starts at 0, 0 and is 120 mm wide.
    EXPECT_EQ(o["extmin"].toArray()[0].toDouble(), 0.0);
    EXPECT_EQ(o["extmin"].toArray()[1].toDouble(), 0.0);
    EXPECT_NEAR(rep["width_mm"].toDouble(), 120.0, 1e-9);
}

// LibreCAD's dxf2pdf (scale 1, A4) and Inkscape's DXF input (scale 1) draw the
// laser-dxf profile at the size asked for, from the page's bottom-left corner.
TEST(ShopCli, LaserDxfLandsOnThePageAtItsSize) {
    QTemporaryDir dir;
    const QString out = dir.filePath("t.dxf");
    const auto r =
        run_cli({"trace", qvtest::sample("lineart_monogram_logo.png"), "-o", out, "--profile",
                 "laser-dxf", "--fit", "120", "--report-json", dir.filePath("r.json")});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QJsonObject rep = read_json(dir.filePath("r.json"));
    const double w = rep["width_mm"].toDouble(), h = rep["height_mm"].toDouble();
    EXPECT_NEAR(w, 120.0, 1e-9);
    for (const char* oracle : {"librecad_dxf2pdf.py", "inkscape_dxf_input.py"}) {
        SCOPED_TRACE(oracle);
        QStringList args{out};
        if (QString::fromLatin1(oracle).startsWith(QLatin1String("inkscape"))) args << "manual";
        const auto o = qvtest::python_oracle(oracle, args, 600000);
        ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
        const QJsonObject page = QJsonDocument::fromJson(o.out).object();
        const QJsonArray box = page["bbox"].toArray();
        ASSERT_EQ(box.size(), 4) << o.out.toStdString();
        // y runs down from the page's top: the drawing sits on its bottom edge.
        const double page_h = page["page"].toArray()[1].toDouble();
        EXPECT_NEAR(box[0].toDouble(), 0.0, 0.1);
        EXPECT_NEAR(box[3].toDouble(), page_h, 0.1);
        EXPECT_NEAR(box[2].toDouble() - box[0].toDouble(), w, 0.1);
        EXPECT_NEAR(box[3].toDouble() - box[1].toDouble(), h, 0.1);
    }
}

// The report counts the nodes of the file written: points with chords,
// arc segments with curves (after the kerf).
TEST(ShopCli, ReportCountsTheNodesWritten) {
    const QString in = qvtest::sample("lineart_monogram_logo.png");
    for (const QStringList& extra : {QStringList{}, QStringList{"--curves", "arcs"},
                                     QStringList{"--curves", "arcs", "--kerf", "0.3"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        QTemporaryDir dir;
        const QString out = dir.filePath("t.dxf");
        const auto r = run_cli(QStringList{"trace", in, "-o", out, "--profile", "laser-dxf",
                                           "--report-json", dir.filePath("r.json")} +
                               extra);
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        int code = -1;
        const QJsonObject o = oracle_json({"r12", out}, &code);
        ASSERT_EQ(code, 0) << QJsonDocument(o).toJson().toStdString();
        EXPECT_EQ(read_json(dir.filePath("r.json"))["nodes"].toInt(), o["vertices"].toInt());
    }
}

// Own layer names (a Polish one beyond Windows 1252) and colours, read back by
// ezdxf from R12 and R2000: the outlines on their layers in their colours.
TEST(ShopCli, LaserDxfOwnLayerNamesAndColours) {
    const QString in = qvtest::sample("alpha_tulips_partial_transparency.png");
    const QString outer = QStringLiteral("Obrys zewnętrzny"), holes = QStringLiteral("Otwory");
    const struct {
        const char* version;
        const char* acadver;
    } cases[] = {{"r12", "AC1009"}, {"r2000", "AC1015"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir dir;
        const QString out = dir.filePath("t.dxf"), report = dir.filePath("r.json");
        const auto r =
            run_cli({"trace", in, "-o", out, "--profile", "laser-dxf", "--dxf-version", c.version,
                     "--layer-outer", outer, "--layer-holes", holes, "--layer-outer-color", "3",
                     "--layer-holes-color", "140", "--report-json", report});
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        int code = -1;
        const QJsonObject o = oracle_json({"layers", out}, &code);
        ASSERT_EQ(code, 0) << QJsonDocument(o).toJson().toStdString();
        EXPECT_EQ(o["acadver"].toString(), c.acadver);
        EXPECT_EQ(o["codepage"].toString(), "ANSI_1250");  // "ę"
        const QJsonObject rep = read_json(report);
        const QJsonObject layers = o["layers"].toObject();
        EXPECT_EQ(layers.size(), 2);
        EXPECT_EQ(layers[outer].toInt(), rep["outer"].toInt());
        EXPECT_EQ(layers[holes].toInt(), rep["holes"].toInt());
        EXPECT_GT(rep["holes"].toInt(), 0);
        const QJsonObject colors = o["layer_colors"].toObject();
        EXPECT_EQ(colors[outer].toInt(), 3);
        EXPECT_EQ(colors[holes].toInt(), 140);
        EXPECT_EQ(colors["0"].toInt(), 7);
    }
    // One layer: the outer name and colour are that layer's; the hole name is
    // unused. Arcs take the same layers.
    QTemporaryDir dir;
    const QString out = dir.filePath("s.dxf");
    const auto r =
        run_cli({"trace", in, "-o", out, "--dxf-layers", "single", "--layer-outer", "Grawer",
                 "--layer-outer-color", "2", "--layer-holes", "Otwory", "--curves", "arcs"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    int code = -1;
    const QJsonObject o = oracle_json({"layers", out}, &code);
    ASSERT_EQ(code, 0) << QJsonDocument(o).toJson().toStdString();
    EXPECT_EQ(o["layers"].toObject().keys(), QStringList{"Grawer"});
    EXPECT_EQ(o["layer_colors"].toObject()["Grawer"].toInt(), 2);
    EXPECT_FALSE(o["layer_colors"].toObject().contains("Otwory"));
}

TEST(ShopCli, BadLayerNamesAreUsageErrors) {
    const struct {
        QStringList args;
        const char* expect;
    } cases[] = {
        {{"--layer-outer", "CUT/2"}, "--layer-outer: a layer name cannot hold any of"},
        {{"--layer-holes", "a:b"}, "--layer-holes: a layer name cannot hold any of"},
        {{"--layer-outer", "x=y"}, "cannot hold any of"},
        {{"--layer-holes", "   "}, "--layer-holes: a layer name cannot be blank"},
        {{"--layer-outer", "tab\there"}, "control characters"},
        {{"--layer-outer", QString(256, QLatin1Char('L'))}, "at most 255 characters"},
        {{"--layer-outer-color", "256"}, "--layer-outer-color takes a whole number from 0 to 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        const auto r = run_cli(QStringList{"trace", "in.png", "-o", "out.dxf"} + c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(r.err.contains(c.expect)) << r.err.toStdString();
    }
    // 255 characters, and a name R12 cannot hold in one code page, as an export error.
    QTemporaryDir dir;
    const QString in = qvtest::sample("lineart_monogram_logo.png");
    EXPECT_EQ(run_cli({"trace", in, "-o", dir.filePath("a.dxf"), "--layer-outer",
                       QString(255, QLatin1Char('L'))})
                  .exit_code,
              0);
    const QString out = dir.filePath("b.dxf");
    // One input, and a batch: refused before tracing.
    const QString in2 = qvtest::sample("bilevel_1bit.bmp");
    for (const QStringList& files :
         {QStringList{in, "-o", out}, QStringList{in, in2, "-o", dir.filePath("batch")}}) {
        const auto r = run_cli(QStringList{"trace"} + files +
                               QStringList{"--profile", "laser-dxf", "--layer-outer", "Контур"});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(
            r.err.contains("Контур\" holds characters that neither Windows code page "
                           "1252 nor 1250 has; use DXF R2000"))
            << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(dir.filePath("batch")));
    // R2000, and other formats, take it.
    EXPECT_EQ(run_cli({"trace", in, "-o", out, "--profile", "laser-dxf", "--dxf-version", "r2000",
                       "--layer-outer", "Контур"})
                  .exit_code,
              0);
    EXPECT_EQ(run_cli({"trace", in, "-o", dir.filePath("b.svg"), "--profile", "laser-dxf",
                       "--layer-outer", "Контур"})
                  .exit_code,
              0);
}

TEST(ShopCli, KerfAgainstShapelyBuffer) {
    for (const char* name : {"lineart_monogram_logo.png", "bilevel_1bit.bmp"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString in = qvtest::sample(name);
        const QStringList common{"--dxf-version", "r12",        "--origin",
                                 "bottom-left",   "--width-mm", "200"};
        ASSERT_EQ(run_cli(QStringList{"trace", in, "-o", dir.filePath("p.dxf")} + common).exit_code,
                  0);
        const auto r = run_cli(QStringList{"trace", in, "-o", dir.filePath("k.dxf"), "--kerf",
                                           "0.3", "--report-json", dir.filePath("r.json")} +
                               common);
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        int code = -1;
        const QJsonObject o =
            oracle_json({"kerf", dir.filePath("p.dxf"), dir.filePath("k.dxf"), "0.3"}, &code);
        EXPECT_EQ(code, 0) << QJsonDocument(o).toJson().toStdString();
    }
}

TEST(ShopCli, HairlineSvgRendersRed) {
    QTemporaryDir dir;
    const QString out = dir.filePath("h.svg");
    ASSERT_EQ(run_cli({"trace", qvtest::sample("lineart_monogram_logo.png"), "-o", out, "--profile",
                       "print-laser-svg", "--width-mm", "100"})
                  .exit_code,
              0);
    const QByteArray svg = qvtest::read_all(out);
    EXPECT_TRUE(svg.contains(R"(fill="none" stroke="#FF0000" stroke-width="0.0254")"));
    const QString png = dir.filePath("h.png");
    const auto r = qvtest::run("rsvg-convert", {"-z", "20", "-o", png, out});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const cv::Mat img = cv::imread(png.toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(img.empty());
    int red = 0, other = 0;
    for (int y = 0; y < img.rows; ++y)
        for (int x = 0; x < img.cols; ++x) {
            const cv::Vec4b p = img.at<cv::Vec4b>(y, x);  // B, G, R, A
            if (p[3] == 0) continue;
            (p[2] > 0 && p[0] == 0 && p[1] == 0 ? red : other)++;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

TEST(ShopCli, PlotterProfileStaysInThePositiveQuadrant) {
    QTemporaryDir dir;
    const QString out = dir.filePath("p.plt");
    ASSERT_EQ(run_cli({"trace", qvtest::sample("lineart_skull_grey_alpha.png"), "-o", out,
                       "--profile", "plotter", "--pen", "2", "--overcut", "1", "--kerf", "0.2"})
                  .exit_code,
              0);
    const QByteArray text = qvtest::read_all(out);
    EXPECT_TRUE(text.startsWith("IN;\nSP2;\n") || text.startsWith("IN;\r\nSP2;\r\n"));
    const auto r = qvtest::run("hp2xx", {"-q", "-t", "-m", "hpgl", "-f", "-", out});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    static const QRegularExpression cmd(R"((PU|PD)([-0-9.]+),([-0-9.]+);)");
    int moves = 0;
    for (auto it = cmd.globalMatch(QString::fromLatin1(r.out)); it.hasNext();) {
        const auto m = it.next();
        EXPECT_GE(m.captured(2).toDouble(), 0.0) << m.captured(0).toStdString();
        EXPECT_GE(m.captured(3).toDouble(), 0.0) << m.captured(0).toStdString();
        ++moves;
    }
    EXPECT_GT(moves, 100);
}

TEST(ShopCli, ReportTextJsonAndTravel) {
    QTemporaryDir dir;
    const QString in = qvtest::sample("a4_300dpi_rgba_clipart_2480x3508.png");
    const auto r = run_cli({"trace", in, "-o", dir.filePath("a.svg"), "--order", "inside-first",
                            "--report", "--report-json", dir.filePath("r.json"), "--speed", "10",
                            "--travel-speed", "100"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    for (const char* line :
         {"contours: ", "nodes: ", "cut length: ", "travel: ", "artwork: ", "time: "})
        EXPECT_TRUE(r.out.contains(line)) << line << r.out.toStdString();
    const QJsonObject rep = read_json(dir.filePath("r.json"));
    EXPECT_GT(rep["outer"].toInt(), 0);
    EXPECT_GT(rep["holes"].toInt(), 0);
    EXPECT_LT(rep["travel_mm"].toDouble(), rep["travel_spec_mm"].toDouble() / 2);
    EXPECT_NEAR(rep["seconds"].toDouble(),
                rep["cut_mm"].toDouble() / 10 + rep["travel_mm"].toDouble() / 100, 0.1);
    // The report of plain output comes with the plain file.
    const auto plain = run_cli({"trace", in, "-o", dir.filePath("b.svg"), "--report"});
    ASSERT_EQ(plain.exit_code, 0);
    EXPECT_TRUE(plain.out.contains("cut length: "));
}

// Eight separate strokes 5 px wide (seven straight, one bent) on 600 x 400
// px; `disc`: a ring 40 px thick beside them (outlines in mode auto).
void write_strokes(const QString& path, bool disc) {
    cv::Mat img(400, 600, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Scalar ink(0, 0, 0);
    for (int i = 0; i < 7; ++i)
        cv::line(img, {40 + 40 * i, 40}, {60 + 40 * i, 200 + 15 * i}, ink, 5);
    cv::ellipse(img, {150, 320}, {90, 50}, 0, 200, 340, ink, 5);
    if (disc) {
        cv::circle(img, {470, 250}, 80, ink, cv::FILLED);
        cv::circle(img, {470, 250}, 40, cv::Scalar(255, 255, 255), cv::FILLED);
    }
    ASSERT_TRUE(cv::imwrite(path.toStdString(), img));
}

QJsonObject dxf_extents(const QString& dxf) {
    int code = -1;
    const QJsonObject o = oracle_json({"extents", dxf}, &code);
    EXPECT_EQ(code, 0) << QJsonDocument(o).toJson().toStdString();
    return o;
}

// Centre lines go through every output setting as outlines do (sized and
// placed on the box of both, ordered, on the cut layer, curves), the kerf
// leaves them as they are and says so, and the report counts them; read
// back by ezdxf, rsvg-convert and the JSON report.
TEST(ShopCli, CentreLinesTakeTheOutputSettings) {
    QTemporaryDir dir;
    const QString strokes = dir.filePath("strokes.png"), mixed = dir.filePath("mixed.png");
    write_strokes(strokes, false);
    write_strokes(mixed, true);
    const QString dxf = dir.filePath("c.dxf"), rep_path = dir.filePath("r.json");

    // --fit 100: the file and the report are 100 mm wide.
    auto r = run_cli({"trace", strokes, "-o", dxf, "--mode", "centerline", "--fit", "100",
                      "--report-json", rep_path, "--speed", "10", "--travel-speed", "100"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    QJsonObject box = dxf_extents(dxf);
    QJsonObject rep = read_json(rep_path);
    EXPECT_NEAR(box["size"].toArray()[0].toDouble(), 100.0, 1e-6);
    EXPECT_NEAR(rep["width_mm"].toDouble(), 100.0, 1e-6);
    EXPECT_NEAR(rep["height_mm"].toDouble(), box["size"].toArray()[1].toDouble(), 1e-3);
    EXPECT_EQ(box["polylines"].toObject()["0/open"].toInt(), 8)
        << QJsonDocument(box).toJson().toStdString();
    EXPECT_EQ(rep["open"].toInt(), 8);
    EXPECT_EQ(rep["outer"].toInt() + rep["holes"].toInt(), 0);
    EXPECT_GT(rep["nodes"].toInt(), 16);
    EXPECT_EQ(rep["open_nodes"].toInt(), rep["nodes"].toInt());
    EXPECT_GT(rep["cut_mm"].toDouble(), 8 * 10.0);
    EXPECT_NEAR(rep["open_mm"].toDouble(), rep["cut_mm"].toDouble(), 1e-3);
    EXPECT_GT(rep["travel_mm"].toDouble(), 8 * 5.0);
    EXPECT_GT(rep["seconds"].toDouble(), 1.0);

    // The SVG at 254 dpi (10 px per mm) by rsvg-convert: 1000 px wide.
    const QString svg = dir.filePath("c.svg"), png = dir.filePath("c.png");
    r = run_cli({"trace", strokes, "-o", svg, "--mode", "centerline", "--fit", "100"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    ASSERT_EQ(qvtest::run("rsvg-convert", {"-d", "254", "-p", "254", "-o", png, svg}).exit_code, 0);
    EXPECT_NEAR(cv::imread(png.toStdString(), cv::IMREAD_UNCHANGED).cols, 1000, 1);

    // Mode auto with the laser profile, inside-first and a kerf: R12 with the
    // open paths on the cut layer, at the artwork origin, the box of both.
    r = run_cli({"trace", mixed, "-o", dxf, "--mode", "auto", "--max-stroke", "6", "--profile",
                 "laser-dxf", "--fit", "120", "--order", "inside-first", "--kerf", "0.2",
                 "--report", "--report-json", rep_path});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    box = dxf_extents(dxf);
    rep = read_json(rep_path);
    const QJsonObject lines = box["polylines"].toObject();
    EXPECT_EQ(box["acadver"].toString(), "AC1009");
    EXPECT_EQ(lines["CUT/open"].toInt(), 8) << QJsonDocument(box).toJson().toStdString();
    EXPECT_EQ(lines["CUT/closed"].toInt(), 1);
    EXPECT_EQ(lines["HOLES/closed"].toInt(), 1);
    EXPECT_NEAR(box["min"].toArray()[0].toDouble(), 0.0, 1e-6);
    EXPECT_NEAR(box["min"].toArray()[1].toDouble(), 0.0, 1e-6);
    // The kerf grows the ring by 0.1 mm on each side of the fitted 120 mm.
    EXPECT_NEAR(rep["width_mm"].toDouble(), box["size"].toArray()[0].toDouble(), 1e-3);
    EXPECT_NEAR(rep["width_mm"].toDouble(), 120.0, 0.25);
    EXPECT_EQ(rep["open"].toInt(), 8);
    EXPECT_TRUE(rep["open_kerf_skipped"].toBool());
    EXPECT_EQ(r.out.count("kerf: not applied to the open paths\n"), 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("contours: 10 (1 outer, 1 holes, 8 open)\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("open paths: 8, ")) << r.out.toStdString();

    // Arcs: the bent stroke is an open polyline with bulges, still 100 mm wide.
    r = run_cli({"trace", strokes, "-o", dxf, "--mode", "centerline", "--fit", "100", "--curves",
                 "arcs", "--arc-tol", "0.05", "--report-json", rep_path});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    box = dxf_extents(dxf);
    EXPECT_NEAR(box["size"].toArray()[0].toDouble(), 100.0, 1e-3);
    EXPECT_GE(box["open_bulged"].toInt(), 1) << QJsonDocument(box).toJson().toStdString();
    EXPECT_EQ(box["polylines"].toObject()["0/open"].toInt(), 8);

    // JSON: the open paths in the order cut, beside the roles of the contours.
    const QString json = dir.filePath("c.json");
    r = run_cli({"trace", mixed, "-o", json, "--mode", "auto", "--max-stroke", "6", "--order",
                 "inside-first", "--json-roles"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QJsonObject j = read_json(json);
    EXPECT_EQ(j["open_paths"].toArray().size(), 8);
    EXPECT_EQ(j["contour_info"].toArray().size(), 2);
}

// Arcs at the default edge accuracy: the skull's beads come out round (arcs,
// not octagons), within the arc tolerance plus half a pixel of circles fitted
// to their mask edges (or of their edges' own departure from those circles,
// where that is more: a drawn bead is not a perfect circle).
TEST(ShopCli, RoundBeadsStayRoundWithArcs) {
    QTemporaryDir dir;
    const QString in = qvtest::sample("lineart_skull_grey_alpha.png");
    const QString mask = dir.filePath("mask.png"), json = dir.filePath("arcs.json");
    ASSERT_EQ(run_cli({"mask", in, "-o", mask}).exit_code, 0);
    const auto r = run_cli({"trace", in, "-o", json, "--curves", "arcs"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QJsonObject trace = read_json(json);
    // The default arc tolerance (0.01 mm) in pixels at the default 500 mm width.
    const double tol_px = 0.01 / (500.0 / trace["width"].toDouble());
    // The beads lie along the jaw.
    const auto o = qvtest::python_oracle(
        "curves_beads.py", {mask, json, QString::number(tol_px), "230", "440", "340", "490"});
    EXPECT_EQ(o.exit_code, 0) << o.out.toStdString() << o.err.toStdString();
    EXPECT_GE(QJsonDocument::fromJson(o.out).object()["beads"].toArray().size(), 4)
        << o.out.toStdString();
}

TEST(ShopCli, UsageOfTheOutputOptions) {
    const struct {
        QStringList args;
        const char* expect;
    } bad[] = {
        {{"--fit", "0"}, "--fit takes W or WxH"},
        {{"--fit", "10x"}, "--fit takes W or WxH"},
        {{"--fit", "10x20x30"}, "--fit takes W or WxH"},
        {{"--profile", "laser"},
         "--profile takes a whole number from 0 to 3 (got \"laser\"); or a name: spec, "
         "laser-dxf, print-laser-svg, plotter"},
        {{"--origin", "6"}, "--origin takes a whole number from 0 to 5"},
        {{"--kerf", "-1"}, "--kerf takes a number from 0.00 to 20.00"},
        {{"--report-json"}, "--report-json needs a value"},
    };
    for (const auto& c : bad) {
        const auto r = run_cli(QStringList{"trace", "a.png", "-o", "a.dxf"} + c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.expect)) << r.err.toStdString();
    }
    const auto help = run_cli({"--help-output"});
    EXPECT_EQ(help.exit_code, 0);
    for (const qv::ParamRow& row : qv::param_table()) {
        if (row.section != qv::ParamSection::Output) continue;
        EXPECT_TRUE(help.out.contains(QByteArray(row.flag) + ' ')) << row.flag;
        for (const auto& choice : row.choices) EXPECT_TRUE(help.out.contains(choice.cli_name));
    }
    // --help lists them too, after the tracing options.
    const auto plain = run_cli({"--help"});
    EXPECT_TRUE(plain.out.contains(help.out));
}

// A drawing that lies wholly at negative X or Y is written as asked, and one
// line on standard error names what puts it on the page. ezdxf reads where
// the DXF drawings really lie.
TEST(ShopCli, DrawingsAtNegativeCoordinatesAreNamedOnStandardError) {
    QTemporaryDir dir;
    const QString in = qvtest::sample("lineart_monogram_logo.png");
    const QByteArray fix_dxf = "--origin artwork or --profile laser-dxf puts it on the page";
    const struct {
        const char* format;
        QStringList args;
        QByteArray warning;  // empty: no warning
    } cases[] = {
        {"dxf", {}, "warning: the drawing lies entirely at negative X (origin bottom-right)"},
        {"dxf", {"--origin", "top-left"}, "negative Y (origin top-left)"},
        {"dxf", {"--profile", "laser-dxf"}, ""},
        {"dxf", {"--origin", "bottom-left"}, ""},
        {"plt", {}, "--origin artwork or --profile plotter puts it on the page"},
        {"svg", {}, "; --origin artwork puts it on the page"},
        {"json", {}, ""},  // pixels
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.args.join(' ').toStdString());
        const QString out = dir.filePath(QStringLiteral("o%1.%2").arg(++n).arg(c.format));
        const auto r = run_cli(QStringList{"trace", in, "-o", out} + c.args);
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        if (c.warning.isEmpty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_TRUE(r.err.startsWith("quorvane-cli: " + in.toUtf8() + ": warning: "))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.warning)) << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        }
        if (QByteArray(c.format) == "dxf") {
            if (c.args.isEmpty()) {
                EXPECT_TRUE(r.err.contains(fix_dxf)) << r.err.toStdString();
            }
            const auto o = qvtest::python_oracle("dxf_inspect.py", {out});
            ASSERT_EQ(o.exit_code, 0) << o.out.toStdString();
            double max_x = -1e300, max_y = -1e300;
            for (const auto e : QJsonDocument::fromJson(o.out).object()["entities"].toArray())
                for (const auto p : e.toObject()["points"].toArray()) {
                    max_x = std::max(max_x, p.toArray()[0].toDouble());
                    max_y = std::max(max_y, p.toArray()[1].toDouble());
                }
            EXPECT_EQ(r.err.contains("negative X"), max_x <= 0.0) << max_x;
            EXPECT_EQ(r.err.contains(" Y (origin"), max_y <= 0.0) << max_y;
        }
    }
    // Standard output keeps the drawing; the warning goes to standard error.
    const auto piped = run_cli({"trace", in, "-o", "-", "--format", "svg"});
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_TRUE(piped.out.startsWith("<?xml")) << piped.out.left(40).toStdString();
    EXPECT_TRUE(piped.err.contains(": warning: the drawing lies entirely at negative X"));
    // A batch says it once, with its count, before the summary.
    const QString batch = dir.filePath("batch");
    const auto b = run_cli(
        {"trace", in, qvtest::sample("lineart_skull_grey_alpha.png"), "-o", batch, "--jobs", "2"});
    ASSERT_EQ(b.exit_code, 0) << b.err.toStdString();
    const QList<QByteArray> lines = b.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << b.err.toStdString();
    EXPECT_TRUE(
        lines[0].startsWith("quorvane-cli: warning: 2 drawing(s) lie entirely at negative X"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("2 file(s): 2 done, 0 failed")) << lines[1].toStdString();
}

}  // namespace
