// quorvane-cli as a user runs it: exit codes, messages, outputs, batches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/param_table.h"
#include "engine/preprocess.h"
#include "platform/imageio/imageio.h"
#include "testutil.h"

namespace {

QString cli() {
    return QStringLiteral(QV_BIN_DIR "/quorvane-cli");
}

qvtest::ProcResult run_cli(const QStringList& args) {
    return qvtest::run(cli(), args, 300000);
}

void write_disc_png(const QString& path, int r = 40) {
    cv::Mat img(200, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {150, 100}, r, cv::Scalar(0, 0, 0), cv::FILLED);
    ASSERT_TRUE(cv::imwrite(path.toStdString(), img));
}

TEST(CliUsage, BadArgumentsExitTwoNamingTheOptionAndRange) {
    const struct {
        QStringList args;
        const char* expect;
    } cases[] = {
        {{"trace", "a.png", "-o", "a.dxf", "--blur", "16"},
         "--blur takes a whole number from 0 to 15"},
        {{"trace", "a.png", "-o", "a.dxf", "--thresh", "-1"},
         "--thresh takes a whole number from 0 to 255"},
        {{"trace", "a.png", "-o", "a.dxf", "--block", "4"},
         "--block takes a whole number from 5 to 100"},
        {{"trace", "a.png", "-o", "a.dxf", "--brightness", "101"}, "-100 to 100"},
        {{"trace", "a.png", "-o", "a.dxf", "--min-area", "x"},
         "--min-area takes a whole number from 0 to 2000"},
        {{"trace", "a.png", "-o", "a.dxf", "--width-mm", "0.05"},
         "--width-mm takes a number from 0.1 to 99999.0"},
        {{"trace", "a.png", "-o", "a.dxf", "--crop", "0,0,10,50"}, "--crop"},
        {{"trace", "a.png", "-o", "a.dxf", "--bogus"}, "unknown option"},
        {{"trace", "a.png"}, "-o OUT is required"},
        {{"trace", "a.png", "-o", "a.txt"}, ".dxf, .svg, .plt or .json"},
        {{"frobnicate"}, "unknown command"},
        {{}, "missing command"},
    };
    for (const auto& c : cases) {
        const auto r = run_cli(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.expect)) << r.err.toStdString();
    }
}

TEST(CliUsage, HelpDocumentsEveryOption) {
    const auto r = run_cli({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* opt :
         {"--width-mm", "--blur",      "--thresh",        "--adaptive",   "--block",
          "--canny",    "--canny-lo",  "--canny-hi",      "--smooth",     "--epsilon",
          "--min-area", "--bw-method", "--bw-thresh",     "--brightness", "--contrast",
          "--invert",   "--denoise",   "--crop",          "--no-potrace", "--jobs",
          "--quiet",    "--format",    "convert-splines", "mask",         "import"})
        EXPECT_TRUE(r.out.contains(opt)) << opt;
    // Every parameter with its range and default, on the line of its flag.
    const QStringList lines = QString::fromUtf8(r.out).split('\n');
    for (const qv::ParamRow& row : qv::param_table()) {
        const QString flag = QString::fromUtf8(row.flag) + ' ';
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.trimmed().startsWith(flag) || l.trimmed() == flag.trimmed();
        });
        ASSERT_NE(it, lines.end()) << row.flag;
        QString text = *it;
        if (it + 1 != lines.end() && (it + 1)->startsWith(QString(20, ' ')))
            text += ' ' + (it + 1)->trimmed();
        if (row.kind == qv::ParamKind::Bool) continue;
        const int dec = row.decimals;
        const QString def = QString::number(qv::param_default(row), 'f', dec);
        EXPECT_TRUE(text.endsWith(" (" + def + ")")) << text.toStdString();
        if (row.kind != qv::ParamKind::Choice) {
            EXPECT_TRUE(text.contains(QString::number(row.min, 'f', dec) + ".." +
                                      QString::number(row.max, 'f', dec)))
                << text.toStdString();
        }
        for (const auto& choice : row.choices) EXPECT_TRUE(text.contains(choice.cli_name));
    }
}

TEST(CliUsage, EveryParameterFlagRefusesValuesBeyondItsRange) {
    for (const qv::ParamRow& row : qv::param_table()) {
        if (row.kind == qv::ParamKind::Bool) continue;
        const int dec = row.decimals;
        const QString flag = QString::fromUtf8(row.flag);
        const auto r = run_cli(
            {"trace", "in.png", "-o", "out.dxf", flag, QString::number(row.max + 1, 'f', dec)});
        EXPECT_EQ(r.exit_code, 2) << row.flag;
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.contains(flag + " takes a ")) << err.toStdString();
        EXPECT_TRUE(err.contains(" to " + QString::number(row.max, 'f', dec) + " "))
            << err.toStdString();
    }
}

TEST(CliTrace, JsonCarriesSizeTracerAndContours) {
    QTemporaryDir dir;
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    for (const bool fallback : {false, true}) {
        const QString out = dir.filePath(fallback ? "f.json" : "p.json");
        QStringList args{"trace", in, "-o", out};
        if (fallback) args << "--no-potrace";
        const auto r = run_cli(args);
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        EXPECT_EQ(o["width"].toInt(), 300);
        EXPECT_EQ(o["height"].toInt(), 200);
        EXPECT_EQ(o["tracer"].toString(), fallback ? "fallback" : "potrace");
        const QJsonArray contours = o["contours"].toArray();
        ASSERT_EQ(contours.size(), 1);
        const QJsonArray pts = contours[0].toArray();
        EXPECT_GE(pts.size(), 6);
        for (const auto& p : pts) {
            const double dx = p.toArray()[0].toDouble() - 150, dy = p.toArray()[1].toDouble() - 100;
            EXPECT_NEAR(std::hypot(dx, dy), 40.0, 2.0);
        }
    }
}

TEST(CliTrace, CropAndDenoiseApplyBeforeTracing) {
    QTemporaryDir dir;
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    const QString out = dir.filePath("c.json");
    const auto r = run_cli({"trace", in, "-o", out, "--crop", "100,50,120,110", "--denoise", "2"});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(o["width"].toInt(), 120);
    EXPECT_EQ(o["height"].toInt(), 110);
}

TEST(CliBatch, FiftyFilesOneCorruptTwoJobs) {
    QTemporaryDir dir;
    QStringList inputs;
    for (int i = 0; i < 50; ++i) {
        const QString p =
            dir.filePath(QStringLiteral("in/f%1.png").arg(i, 2, 10, QLatin1Char('0')));
        QDir().mkpath(dir.filePath("in"));
        if (i == 17) {
            QFile bad(p);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write("\x89PNG\r\n\x1a\n garbage");
        } else {
            write_disc_png(p, 20 + i);
        }
        inputs << p;
    }
    const QString out = dir.filePath("out");
    const auto r = run_cli(QStringList{"trace"} + inputs +
                           QStringList{"-o", out, "--jobs", "2", "--format", "svg"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(QDir(out).entryList({"*.svg"}, QDir::Files).size(), 49);
    const QList<QByteArray> lines = r.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();  // one failure line and the summary
    EXPECT_TRUE(lines[0].contains("f17.png")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("50 file(s): 49 done, 1 failed")) << lines[1].toStdString();
}

TEST(CliOther, MaskImportAndConvert) {
    QTemporaryDir dir;
    const QString sample = qvtest::sample("lineart_monogram_logo.png");

    const QString mask = dir.filePath("mask.png");
    ASSERT_EQ(run_cli({"mask", sample, "-o", mask, "--thresh", "0"}).exit_code, 0);
    qv::VectorizeParams p;
    p.thresh = 0;
    const cv::Mat expected = qv::make_mask(qv::read_picture(sample), p);
    const cv::Mat got = cv::imread(mask.toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(got.type(), CV_8UC1);
    EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0.0);

    const QString src = dir.filePath("src.png");
    ASSERT_EQ(run_cli({"import", qvtest::sample("vector_single_page_A4.pdf"), "-o", src}).exit_code,
              0);
    const cv::Mat page = cv::imread(src.toStdString());
    // A4 at 300 dpi: 595.276 x 841.89 points, MuPDF rounds the raster out to whole pixels.
    EXPECT_NEAR(page.cols, 2481, 1);
    EXPECT_NEAR(page.rows, 3508, 1);

    const QString dxf = dir.filePath("leaf.dxf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), dxf));
    const auto conv = run_cli({"convert-splines", dxf});
    EXPECT_EQ(conv.exit_code, 0) << conv.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("leaf_converted.dxf")));
    EXPECT_TRUE(conv.out.contains("zamieniono 52 spline")) << conv.out.toStdString();

    const auto bad = run_cli({"import", dir.filePath("missing.png"), "-o", src});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_TRUE(bad.err.contains("missing.png")) << bad.err.toStdString();
}

}  // namespace
