// quorvane-cli as a user runs it: exit codes, messages, outputs, batches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <system_error>

#include "cli/cli_options.h"
#include "cli/path_identity.h"
#include "cli/std_streams.h"
#include "cli/stderr_filter.h"
#include "cli/wildcards.h"
#include "engine/preprocess.h"
#include "engine/tracers/potrace_lib.h"
#include "platform/imageio/imageio.h"
#include "settings/param_table.h"
#include "settings/preset.h"
#include "testutil.h"

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// Path of the built tool. QV_BIN_DIR is joined to the literal when the test is compiled, so every
// test runs the binary in the build tree and never one found on PATH.
QString cli() {
    return QStringLiteral(QV_BIN_DIR "/quorvane-cli");
}

// Runs the tool with no working directory or environment of its own and a timeout of 300000 ms
// (five minutes). The result carries the exit code and the captured standard output and error that
// the checks read.
qvtest::ProcResult run_cli(const QStringList& args) {
    return qvtest::run(cli(), args, 300000);
}

// The lines of standard error but the one about drawings off the page
// (every plain output lies at negative X).
QList<QByteArray> error_lines(const QByteArray& err) {
    // trimmed() drops the final newline first, so split does not end with an empty element. An
    // empty error stream still gives a list of one empty line, which join turns back into an empty
    // string.
    QList<QByteArray> lines = err.trimmed().split('\n');
    // A line is dropped only when it has both markers, so any other warning about the same file
    // still counts as an error line.
    lines.removeIf([](const QByteArray& l) {
        return l.contains(": warning: ") && l.contains(" at negative ");
    });
    return lines;
}

// Runs the tool in a working directory of its own, with an environment of its own.
void write_disc_png(const QString& path, int r = 40) {
    // A 300 by 200 white picture with a filled black disc of radius r centred at (150, 100). The
    // trace tests check the reported 300x200 size and the default 40-pixel radius against these
    // numbers.
    cv::Mat img(200, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {150, 100}, r, cv::Scalar(0, 0, 0), cv::FILLED);
    // ASSERT in a void helper returns only from the helper. The calling test goes on, but the
    // failure is still recorded.
    ASSERT_TRUE(cv::imwrite(path.toStdString(), img));
}

// Each case is one run that must end with exit code 2, the usage-error code, and a standard error
// containing the given fragment. a.png is never created, so each refusal must come before any
// input is read.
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
    // The joined arguments label a failing case, so the message shows which spelling was not
    // refused.
    for (const auto& c : cases) {
        const auto r = run_cli(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.expect)) << r.err.toStdString();
    }
}

// --help must exit 0 and name every flag and subcommand on standard output. The loop below then
// checks each tracing parameter's line against the parameter table, so the help cannot drift from
// the ranges the parser enforces.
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
    // For a row with decimals 0, min 0, max 15 and default 3, the entry must contain "0..15" and
    // end with "(3)". With decimals 1 it would need "0.0..15.0" and "(3.0)".
    for (const qv::ParamRow& row : qv::param_table()) {
        if (row.section != qv::ParamSection::Tracing) continue;  // in --help-output
        const QString flag = QString::fromUtf8(row.flag) + ' ';
        // A line matches when it starts with the flag and a space, or is the bare flag. So --canny
        // cannot match the line of --canny-lo.
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.trimmed().startsWith(flag) || l.trimmed() == flag.trimmed();
        });
        ASSERT_NE(it, lines.end()) << row.flag;
        // The entry with every line it wraps onto.
        QString text = *it;
        // Continuation lines are those indented by at least 20 spaces. They are joined with single
        // spaces so that a default wrapped onto the next line still ends the text.
        for (auto next = it + 1; next != lines.end() && next->startsWith(QString(20, ' ')); ++next)
            text += ' ' + next->trimmed();
        // A boolean row has no default or range to show; only the presence of its line is checked.
        if (row.kind == qv::ParamKind::Bool) continue;
        const int dec = row.decimals;
        // The default is formatted with the row's own decimals so the expected text matches the
        // help's formatting exactly.
        const QString def = QString::number(qv::param_default(row), 'f', dec);
        EXPECT_TRUE(text.endsWith(" (" + def + ")")) << text.toStdString();
        // Choice rows list their names instead of a numeric range, so only the choice names are
        // checked for them.
        if (row.kind != qv::ParamKind::Choice) {
            EXPECT_TRUE(text.contains(QString::number(row.min, 'f', dec) + ".." +
                                      QString::number(row.max, 'f', dec)))
                << text.toStdString();
        }
        for (const auto& choice : row.choices) EXPECT_TRUE(text.contains(choice.cli_name));
    }
}

// Every ranged row is given max + 1, formatted with its decimals. With max 15 and decimals 0 that
// is 16, and the message must contain " to 15 ". The trailing space keeps 15 from matching 150.
TEST(CliUsage, EveryParameterFlagRefusesValuesBeyondItsRange) {
    for (const qv::ParamRow& row : qv::param_table()) {
        // Text rows have no range: their refusals are the shop tests'.
        if (row.kind == qv::ParamKind::Bool || row.kind == qv::ParamKind::Text) continue;
        const int dec = row.decimals;
        const QString flag = QString::fromUtf8(row.flag);
        // in.png is never created: the range check must refuse the value before any input is read.
        const auto r = run_cli(
            {"trace", "in.png", "-o", "out.dxf", flag, QString::number(row.max + 1, 'f', dec)});
        EXPECT_EQ(r.exit_code, 2) << row.flag;
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.contains(flag + " takes a ")) << err.toStdString();
        EXPECT_TRUE(err.contains(" to " + QString::number(row.max, 'f', dec) + " "))
            << err.toStdString();
    }
}

// The same disc is traced once with the potrace tracer and once with --no-potrace. Each JSON must
// report 300x200, name the tracer used and hold one contour. Every point of that contour must lie
// within 2 px of the 40 px circle around (150, 100).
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
        // Six points is a lower bound that shows a closed shape was traced, not an exact count of
        // what either tracer emits.
        EXPECT_GE(pts.size(), 6);
        for (const auto& p : pts) {
            // Each point is shifted by the disc centre (150, 100), so hypot gives its distance
            // from the centre.
            const double dx = p.toArray()[0].toDouble() - 150, dy = p.toArray()[1].toDouble() - 100;
            EXPECT_NEAR(std::hypot(dx, dy), 40.0, 2.0);
        }
    }
}

// The crop 100,50,120,110 gives a 120 by 110 result, so the last two numbers are the width and
// height and the reported size is measured after cropping. The denoise value only has to let the
// run succeed.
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

// Fifty inputs f00 to f49. f17 is written with bytes that are no whole picture, so it is the only
// failure. Every other input gets a disc of radius 20 + i, up to 69 at i = 49, which still fits
// the 200-pixel height around y = 100.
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
    // The input files come before -o. With a folder as output and --format svg, each input becomes
    // a file of the same base name with .svg in that folder.
    const auto r = run_cli(QStringList{"trace"} + inputs +
                           QStringList{"-o", out, "--jobs", "2", "--format", "svg"});
    // Exit code 1 with 49 SVG files means the batch went on after the failure and only the bad
    // file is missing.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(QDir(out).entryList({"*.svg"}, QDir::Files).size(), 49);
    const QList<QByteArray> lines = error_lines(r.err);
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();  // one failure line and the summary
    EXPECT_TRUE(lines[0].contains("f17.png")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("50 file(s): 49 done, 1 failed")) << lines[1].toStdString();
}

// Covers three subcommands. The mask output is compared with make_mask run in-process, a PDF page
// is imported, and splines are converted to the default output name. A missing input then fails
// with a runtime error, not a usage error.
TEST(CliOther, MaskImportAndConvert) {
    QTemporaryDir dir;
    const QString sample = qvtest::sample("lineart_monogram_logo.png");

    const QString mask = dir.filePath("mask.png");
    // --thresh 0 on the command line matches p.thresh = 0 below, so both masks are made with the
    // same parameters.
    ASSERT_EQ(run_cli({"mask", sample, "-o", mask, "--thresh", "0"}).exit_code, 0);
    qv::VectorizeParams p;
    p.thresh = 0;
    const cv::Mat expected = qv::make_mask(qv::read_picture(sample), p);
    const cv::Mat got = cv::imread(mask.toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(got.type(), CV_8UC1);
    // An infinity norm of 0 means no pixel of the two masks differs at all.
    EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0.0);

    const QString src = dir.filePath("src.png");
    ASSERT_EQ(run_cli({"import", qvtest::sample("vector_single_page_A4.pdf"), "-o", src}).exit_code,
              0);
    const cv::Mat page = cv::imread(src.toStdString());
    // A4 at 300 dpi: 595.276 x 841.89 points, MuPDF rounds the raster out to whole pixels.
    EXPECT_NEAR(page.cols, 2481, 1);
    // 595.276 / 72 * 300 = 2480.3 and 841.89 / 72 * 300 = 3507.9, so a tolerance of 1 accepts
    // rounding either way.
    EXPECT_NEAR(page.rows, 3508, 1);

    const QString dxf = dir.filePath("leaf.dxf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), dxf));
    // With no -o, the output is written beside the input as its base name plus _converted.dxf.
    const auto conv = run_cli({"convert-splines", dxf});
    EXPECT_EQ(conv.exit_code, 0) << conv.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("leaf_converted.dxf")));
    // The count line is in Polish. The next test shows it reads the same under the C locale, since
    // standard output there matches whatever LC_ALL is.
    EXPECT_TRUE(conv.out.contains("zamieniono 52 spline")) << conv.out.toStdString();

    // A missing input is a failure of the run, exit code 1, not of the arguments, and the message
    // names the file.
    const auto bad = run_cli({"import", dir.filePath("missing.png"), "-o", src});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_TRUE(bad.err.contains("missing.png")) << bad.err.toStdString();
}

// Splines the conversion leaves as they were are named on standard error with how
// many and why, in the interface language; the count line stays as it was.
TEST(CliConvert, SplinesLeftAreReportedOnStandardError) {
    QTemporaryDir dir;
    const QString in = dir.filePath("plan.dxf");
    // The file is copied into the temporary folder so the tool can be run there with the relative
    // name plan.dxf, which then appears in every message as typed.
    ASSERT_TRUE(QFile::copy(qvtest::data("dxf/degenerate_splines.dxf"), in));
    // The C case gives the whole first warning line. The Polish case checks only the shared
    // prefix, because its full Polish text is checked once after the loop.
    const struct {
        const char* locale;
        const char* left;
    } cases[] = {
        {"C",
         "quorvane-cli: plan.dxf: warning: 2 spline(s) left unchanged: Invalid spline: the "
         "knots are not non-decreasing\n"},
        {"pl_PL.UTF-8", "quorvane-cli: plan.dxf: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides every other locale variable, so it alone picks the language of the
        // messages in each run.
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
        const auto r = qvtest::run_in(dir.path(), cli(),
                                      {"convert-splines", "plan.dxf", "-o", "out.dxf"}, env);
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        // Standard output is the same bytes under both locales: one spline converted. Only
        // standard error follows the locale.
        EXPECT_EQ(r.out, "Zapisano: out.dxf — zamieniono 1 spline(ów) na LWPOLYLINE\n");
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        // Standard error must have exactly three lines in each locale. Only the start of the first
        // is checked here.
        EXPECT_EQ(lines.size(), 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.left)) << r.err.toStdString();
    }
    // The lambda is called at once to make one more Polish run, writing o.dxf, whose standard
    // error is searched for the whole translated reason.
    const auto polish = [&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
        return qvtest::run_in(dir.path(), cli(), {"convert-splines", "plan.dxf", "-o", "o.dxf"},
                              env);
    }();
    EXPECT_TRUE(
        polish.err.contains("Pozostawiono 2 spline(ów) bez zmian: Nieprawidłowy spline: "
                            "węzły nie są niemalejące"))
        << polish.err.toStdString();
}

}  // namespace

namespace {

// No command ever writes over one of its inputs, however the two paths are
// spelled: it refuses with a usage error naming both, before writing anything.
TEST(CliOverwrite, AnOutputOnAnInputIsRefusedBeforeAnythingIsWritten) {
    // Each case names one file twice under different spellings: identical, absolute, through ./
    // and sub/.., and through a symbolic link in either direction. The cases cover trace, mask,
    // import and convert-splines.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_disc_png(dir.filePath("plan.png"));
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), dir.filePath("plan.dxf")));
    // The link's target is the relative name plan.dxf, so it resolves against the link's own
    // folder.
    ASSERT_TRUE(QFile::link("plan.dxf", dir.filePath("link.dxf")));
    const QByteArray drawing = qvtest::read_all(dir.filePath("plan.dxf"));
    const QByteArray picture = qvtest::read_all(dir.filePath("plan.png"));
    // The listing taken before the cases lets the final comparison show that no output or
    // temporary file was left behind.
    const QStringList before = qvtest::dir_entries(dir.path());

    // Each case holds the output and input as the message must spell them. The absolute case
    // expects only "/plan.dxf", because the temporary folder's path changes from run to run.
    const struct {
        QStringList args;
        const char* output;
        const char* input;
    } cases[] = {
        {{"trace", "plan.dxf", "-o", "plan.dxf"}, "plan.dxf", "plan.dxf"},
        {{"trace", "plan.dxf", "-o", dir.filePath("plan.dxf")}, "/plan.dxf", "plan.dxf"},
        {{"trace", "./plan.dxf", "-o", "sub/../plan.dxf"}, "sub/../plan.dxf", "./plan.dxf"},
        {{"trace", "plan.dxf", "-o", "link.dxf"}, "link.dxf", "plan.dxf"},
        {{"trace", "link.dxf", "-o", "plan.dxf", "--format", "dxf"}, "plan.dxf", "link.dxf"},
        {{"mask", "plan.png", "-o", "./plan.png"}, "./plan.png", "plan.png"},
        {{"import", "plan.png", "-o", "plan.png"}, "plan.png", "plan.png"},
        {{"convert-splines", "plan.dxf", "-o", "plan.dxf"}, "plan.dxf", "plan.dxf"},
    };
    // sub must exist for sub/../plan.dxf to resolve. It is made after the listing and removed
    // before the final comparison.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    for (const auto& c : cases) {
        const auto r = qvtest::run_in(dir.path(), cli(), c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(r.exit_code, 2) << r.err.toStdString();
        // Paths appear as the user typed them, so "./plan.png" and "sub/../plan.dxf" must be
        // echoed unchanged.
        EXPECT_TRUE(r.err.contains(QByteArray(c.output) + " would overwrite the input " + c.input +
                                   "; choose another output"))
            << r.err.toStdString();
    }
    ASSERT_TRUE(QDir(dir.path()).rmdir("sub"));

    // The default name of a conversion is a link to the drawing itself.
    ASSERT_TRUE(QFile::link("plan.dxf", dir.filePath("plan_converted.dxf")));
    // With no -o, convert-splines picks plan_converted.dxf, which is now a link back to plan.dxf.
    // So the default name is checked against the input too.
    const auto conv = qvtest::run_in(dir.path(), cli(), {"convert-splines", "plan.dxf"});
    EXPECT_EQ(conv.exit_code, 2) << conv.err.toStdString();
    EXPECT_TRUE(conv.err.contains("plan_converted.dxf would overwrite the input plan.dxf"))
        << conv.err.toStdString();
    // The link is removed so that the folder listing matches the one taken before.
    ASSERT_TRUE(QFile::remove(dir.filePath("plan_converted.dxf")));

    EXPECT_EQ(qvtest::read_all(dir.filePath("plan.dxf")), drawing);
    EXPECT_EQ(qvtest::read_all(dir.filePath("plan.png")), picture);
    EXPECT_EQ(qvtest::dir_entries(dir.path()), before);
}

// A batch into the folder of its inputs: plan.png would become plan.dxf, the
// user's drawing. That file is refused with a line of its own; the others are
// written.
TEST(CliOverwrite, ABatchIntoItsInputFolderKeepsTheInputs) {
    // Three inputs are traced into their own folder, named three ways: ".", the path with a
    // trailing slash, and sub/... plan.png would become plan.dxf, which is an input. So that one
    // output is refused while the run goes on.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_disc_png(dir.filePath("plan.png"));
    write_disc_png(dir.filePath("logo.png"), 30);
    ASSERT_TRUE(QFile::copy(qvtest::sample("splines_leaf_R2007.dxf"), dir.filePath("plan.dxf")));
    const QByteArray drawing = qvtest::read_all(dir.filePath("plan.dxf"));
    for (const QString& out : {QStringLiteral("."), dir.path() + "/", dir.filePath("sub/..")}) {
        SCOPED_TRACE(out.toStdString());
        // sub must exist for sub/.. to resolve. mkdir on an existing folder only returns false,
        // which is not checked.
        QDir(dir.path()).mkdir("sub");
        const auto r = qvtest::run_in(
            dir.path(), cli(),
            {"trace", "plan.png", "plan.dxf", "logo.png", "-o", out, "--jobs", "2", "-q"});
        // Exit code 1 because one file was not written, although the other two were.
        EXPECT_EQ(r.exit_code, 1);
        const QList<QByteArray> lines = error_lines(r.err);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("quorvane-cli: plan.png: not written: the output "))
            << lines[0].data();
        EXPECT_TRUE(lines[0].endsWith("plan.dxf would overwrite the input plan.dxf"))
            << lines[0].data();
        EXPECT_EQ(qvtest::read_all(dir.filePath("plan.dxf")), drawing);
        // The drawing itself is traced under the name that avoids the picture's.
        EXPECT_TRUE(QFile::exists(dir.filePath("plan_dxf.dxf")));
        EXPECT_TRUE(QFile::exists(dir.filePath("logo.dxf")));
        // Both outputs are removed so that each spelling starts from the same folder.
        QFile::remove(dir.filePath("plan_dxf.dxf"));
        QFile::remove(dir.filePath("logo.dxf"));
    }
}

// path_identity must give one value for every spelling of one file and another value for a
// different name, even when that file does not exist yet.
TEST(CliOverwrite, PathIdentity) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("a.dxf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("d"));
    using qv::cli::path_identity;
    const QString a = path_identity(dir.filePath("a.dxf"));
    EXPECT_EQ(path_identity(dir.filePath("d/../a.dxf")), a);
    EXPECT_EQ(path_identity(dir.filePath("./d/../a.dxf")), a);
    // b.dxf was never created, yet its identity must still differ from that of a.dxf.
    EXPECT_NE(path_identity(dir.filePath("b.dxf")), a);
    // Outputs that do not exist yet, through a directory link.
    ASSERT_TRUE(QFile::link(dir.filePath("d"), dir.filePath("e")));
    // e is a link to d, and new.svg exists in neither. The identity must resolve the folder part
    // through the link and keep the file name as given.
    EXPECT_EQ(path_identity(dir.filePath("e/new.svg")), path_identity(dir.filePath("d/new.svg")));
#if defined(Q_OS_WIN)
    // On Windows, file names are case-insensitive, so A.DXF must be the same file as a.dxf.
    EXPECT_EQ(path_identity(dir.filePath("A.DXF")), a);
#endif
}

// A file that went through, but not as asked, says so on standard error.
TEST(CliWarnings, FallbackTracerAndReducedPdfResolution) {
    // --external-potrace with an empty folder as PATH: the program is not found, the run still
    // succeeds, and exactly one warning line says the fallback tracer was used. The JSON confirms
    // it by its tracer field.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_disc_png(dir.filePath("disc.png"));
    // No potrace on the search path.
    ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH is replaced rather than extended, so no potrace in a system folder can be found.
    env.insert("PATH", dir.filePath("bin"));
    const auto r = qvtest::run_in(dir.path(), cli(),
                                  {"trace", "disc.png", "-o", "d.json", "--external-potrace"}, env);
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.trimmed(),
              "quorvane-cli: disc.png: warning: potrace could not be used; traced with "
              "OpenCV contour following instead");
    EXPECT_TRUE(qvtest::read_all(dir.filePath("d.json")).contains("\"tracer\":\"fallback\""));
    // potrace's library built in: the program is not needed.
    if (qv::potrace_library_available()) {
        const auto lib =
            qvtest::run_in(dir.path(), cli(), {"trace", "disc.png", "-o", "l.json"}, env);
        EXPECT_EQ(lib.exit_code, 0);
        EXPECT_EQ(lib.err, "");
        EXPECT_TRUE(qvtest::read_all(dir.filePath("l.json")).contains("\"tracer\":\"potrace\""));
    }
    // Asked for: nothing to warn about.
    const auto asked =
        qvtest::run_in(dir.path(), cli(), {"trace", "disc.png", "-o", "e.json", "--no-potrace"});
    EXPECT_EQ(asked.exit_code, 0);
    EXPECT_EQ(asked.err, "");

    // A 5000 pt square page is too large for 300 dpi.
    QFile pdf(dir.filePath("huge.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // A minimal one-page PDF with a MediaBox of 5000 by 5000 points. At 300 dpi that is 5000 / 72
    // * 300, about 20833 pixels a side.
    pdf.write(
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 5000 5000]>>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n");
    pdf.close();
    // --crop 0,0,50,50 limits tracing to a 50 by 50 area of the page, and --no-potrace keeps the
    // tracer warning out of standard error.
    const auto p = qvtest::run_in(
        dir.path(), cli(),
        {"trace", "huge.pdf", "-o", "h.json", "--crop", "0,0,50,50", "--no-potrace"});
    // The page is blank: the warning, then the line of the empty result.
    EXPECT_EQ(p.exit_code, 1) << p.err.toStdString();
    EXPECT_TRUE(p.err.startsWith("quorvane-cli: huge.pdf: warning: ")) << p.err.toStdString();
    // The warning names a resolution in dpi, that is, the page was rendered at less than asked.
    EXPECT_TRUE(p.err.contains(" dpi")) << p.err.toStdString();
}

// Without the encoder module beside it, the commands that write pictures fail
// with a message and the others run as ever.
TEST(CliEncoderModule, MissingModuleFailsOnlyThePictureCommands) {
    // A copy of the binary alone in a temporary folder has no encoder module beside it. mask and
    // import must fail with exit code 1 and write no out.png, while trace still succeeds. The
    // built binary then runs mask on the same input, so the failure depends only on where the
    // binary sits.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lone = dir.filePath("quorvane-cli");
    ASSERT_TRUE(QFile::copy(cli(), lone));
    write_disc_png(dir.filePath("disc.png"));
    for (const char* command : {"mask", "import"}) {
        // import is given a PNG here because it writes a picture as well.
        const auto r = qvtest::run_in(dir.path(), lone, {command, "disc.png", "-o", "out.png"});
        EXPECT_EQ(r.exit_code, 1) << command;
        EXPECT_TRUE(r.err.contains("cannot load the image encoder")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.png"))) << command;
    }
    // trace writes JSON and needs no image encoder, so the lone copy must still succeed.
    const auto t = qvtest::run_in(dir.path(), lone, {"trace", "disc.png", "-o", "d.json"});
    EXPECT_EQ(t.exit_code, 0) << t.err.toStdString();
    const auto with = qvtest::run_in(dir.path(), cli(), {"mask", "disc.png", "-o", "m.png"});
    EXPECT_EQ(with.exit_code, 0) << with.err.toStdString();
}

// Library chatter is recognised from the start of a line, piece by piece as
// the libraries print it.
TEST(CliDiagnostics, LibraryChatterLines) {
    using qv::cli::Chatter;
    using qv::cli::classify_line_start;
    // classify_line_start gets the start of a line as printed so far. It returns Yes when that
    // start surely belongs to library chatter, Maybe when more text could still make it so, and No
    // when it never can. "libpng" could still become "libpng error:", so it is Maybe; "libpngx"
    // cannot, so it is No.
    const struct {
        const char* head;
        Chatter want;
    } cases[] = {
        {"libpng error: Read Error", Chatter::Yes},
        {"libpng warning: iCCP: known incorrect sRGB profile", Chatter::Yes},
        {"libpng", Chatter::Maybe},
        {"TIFFReadDirectory: ", Chatter::Yes},
        {"TIFFFetchDirectory", Chatter::Maybe},
        {"TIFFFetchDirectory:", Chatter::Maybe},
        {"Fax3Decode2D: Bad code word", Chatter::Yes},
        {"foo: Cannot read TIFF header", Chatter::Yes},
        {"T", Chatter::Maybe},
        {"", Chatter::Maybe},
        {"terminate called after throwing an instance of 'std::bad_alloc'", Chatter::No},
        {"==1234==ERROR: AddressSanitizer: heap-buffer-overflow", Chatter::No},
        {"quorvane-cli: crash_hook.cpp:10: f: Assertion `x' failed.", Chatter::No},
        {"TIFFy business", Chatter::No},
        {"foobar: x", Chatter::No},
        {"libpngx", Chatter::No},
    };
    for (const auto& c : cases) EXPECT_EQ(classify_line_start(c.head), c.want) << c.head;
}

#if defined(__GLIBC__)
// What dies in the tool still says why on standard error; the libraries'
// lines around it are gone.
TEST(CliDiagnostics, FatalMessagesSurviveTheFilter) {
    // EXPECT_DEATH runs the block in a child process and searches its standard error with the
    // pattern. The pattern requires "ours" followed directly by the terminate line at the very
    // end. So the libpng line and the TIFF line, printed in three pieces, must be gone, while the
    // stream the filter returns and the fatal line both pass.
    EXPECT_DEATH(
        {
            FILE* ours = qv::cli::filter_library_chatter();
            std::fputs("ours\n", ours);
            std::fputs("libpng error: Read Error\n", stderr);
            std::fprintf(stderr, "TIFFReadDirectory: ");
            std::fprintf(stderr, "Failed to read directory at offset %d", 29452);
            std::fprintf(stderr, ".\n");
            std::fputs("terminate called after throwing an instance of 'X'\n", stderr);
            std::abort();
        },
        "ours\nterminate called after throwing an instance of 'X'\n$");
}
#endif

}  // namespace

namespace {

// Every output format on a full disk names the system's reason, and a file
// that was there before is still there as it was.
TEST(CliFullDisk, EveryFormatSaysNoSpaceLeft) {
    // The test is skipped, with the reason, when the small disk cannot be set up. old.svg is
    // written before the disk is filled, so it exists with known bytes.
    const qvtest::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << disk.why().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    QFile old(disk.filePath("old.svg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<svg/>");
    old.close();
    disk.fill();
    // The expected reason is the text the platform's C++ library gives for ENOSPC, so the test
    // follows whatever wording the system uses.
    const QByteArray no_space = QByteArray::fromStdString(std::generic_category().message(ENOSPC));
    // One run for each trace format, plus mask and import. The first run targets the existing
    // old.svg, which must survive unchanged.
    const QStringList commands[] = {
        {"trace", in, "-o", disk.filePath("old.svg")}, {"trace", in, "-o", disk.filePath("a.plt")},
        {"trace", in, "-o", disk.filePath("a.json")},  {"trace", in, "-o", disk.filePath("a.dxf")},
        {"mask", in, "-o", disk.filePath("m.png")},    {"import", in, "-o", disk.filePath("i.png")},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto r = run_cli(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.err.contains(no_space)) << r.err.toStdString();
        // "Unknown error" in the message would mean the system's error code was lost on the way to
        // the message.
        EXPECT_FALSE(r.err.contains("Unknown error")) << r.err.toStdString();
    }
    EXPECT_EQ(qvtest::read_all(disk.filePath("old.svg")), "<svg/>");
    // After fill the folder must hold only filler and old.svg, so no run left a partial or
    // temporary file.
    EXPECT_EQ(qvtest::dir_entries(disk.path()), (QStringList{"filler", "old.svg"}));
}

// Under an address-space limit a run either fits (its file written, traced by
// potrace) or ends with the message that memory ran out, writing nothing: no
// crash, no file traced by the fallback instead, no bare "std::bad_alloc".
// Limits from where a noise picture fails early to where some modes fit.
TEST(CliMemoryLimit, EveryModeEndsWithAMessageAndWritesNothing) {
#if !defined(Q_OS_UNIX)
    GTEST_SKIP() << "address-space limits are set through the POSIX shell";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("noise.png");
    // A 1200 by 1200 single-channel noise picture. The fixed seed 3 gives the same picture on
    // every run.
    cv::Mat noise(1200, 1200, CV_8UC1);
    cv::RNG rng(3);
    // With UNIFORM, the upper bound 2 is excluded for integer matrices, so each pixel is 0 or 1.
    // Multiplying by 255 then makes a black and white picture.
    rng.fill(noise, cv::RNG::UNIFORM, 0, 2);
    ASSERT_TRUE(cv::imwrite(in.toStdString(), noise * 255));
    const QStringList modes[] = {{},
                                 {"--kerf", "0.2", "--order", "inside-first", "--report"},
                                 {"--curves", "arcs"},
                                 {"--mode", "centerline"},
                                 {"--mode", "auto"}};
    for (const QStringList& mode : modes) {
        int out_of_memory = 0;
        // Four address-space limits in kilobytes, from 200000 to 420000. Each is given to ulimit
        // -v.
        for (const int limit_kb : {200000, 260000, 330000, 420000}) {
            SCOPED_TRACE((mode.join(' ') + " limit " + QString::number(limit_kb)).toStdString());
            const QString out = dir.filePath("out.dxf");
            QFile::remove(out);
            // "sh" becomes $0 and the limit $1. shift drops the limit, and exec replaces the shell
            // with the tool, so the limit applies to the tool and the exit code is its own.
            QStringList args = {"-c",  "ulimit -v \"$1\" && shift && exec \"$@\"",
                                "sh",  QString::number(limit_kb),
                                cli(), "trace",
                                in,    "-o",
                                out};
            args += mode;
            const auto r = qvtest::run("/bin/sh", args, 300000);
            // Neither branch may fall back to the OpenCV tracer, whether the run fits or runs out
            // of memory.
            EXPECT_FALSE(r.err.contains("fallback") || r.err.contains("OpenCV contour"))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("bad_alloc")) << r.err.toStdString();
            if (r.exit_code == 0) {
                EXPECT_TRUE(QFileInfo(out).isFile());
                continue;
            }
            // A run that did not fit must end with exit code 1, one line of standard error saying
            // memory ran out, and no output file.
            EXPECT_EQ(r.exit_code, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("Not enough memory")) << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
            ++out_of_memory;
        }
        // At least one limit must run out for each mode, so every mode's out-of-memory path is
        // actually taken.
        EXPECT_GT(out_of_memory, 0) << mode.join(' ').toStdString();
    }
    QFile::remove(dir.filePath("out.dxf"));  // from a run that fitted
    EXPECT_EQ(qvtest::dir_entries(dir.path()), QStringList{"noise.png"});
#endif
}

}  // namespace

namespace {

// Opens with WriteOnly, which truncates an existing file. The data is flushed when f is closed at
// the end of the helper. A failed open returns only from the helper and records the failure.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A batch where a quarter of the inputs are hostile: cut pictures, junk with a
// drawing's name, an empty file, a directory and a pipe with file names. Every
// good file is written, every bad one has exactly one line, nothing blocks.
TEST(CliBatch, HostileInputsEachFailOnTheirOwnLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("in"));
    const auto in = [&](const QString& name) { return dir.filePath("in/" + name); };
    QStringList good, bad;
    // Fifteen good inputs cycle through five endings, three of each. Pictures grow 10 pixels
    // taller and their discs 1 pixel wider with each index, and each drawing's circle has radius 5
    // + i.
    for (int i = 0; i < 15; ++i) {
        const QString ext = QStringList{"png", "jpg", "bmp", "dxf", "tif"}[i % 5];
        const QString p = in(QStringLiteral("good%1.%2").arg(i).arg(ext));
        if (ext == "dxf") {
            // An ASCII DXF of group code and value lines: one CIRCLE on layer 0 with centre codes
            // 10, 20 and 30 at 0 and radius code 40.
            write_bytes(p, "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n" +
                               QByteArray::number(5 + i) + "\n0\nENDSEC\n0\nEOF\n");
        } else {
            cv::Mat img(120 + 10 * i, 160, CV_8UC3, cv::Scalar(255, 255, 255));
            cv::circle(img, {80, 60}, 20 + i, cv::Scalar(0, 0, 0), cv::FILLED);
            ASSERT_TRUE(cv::imwrite(p.toStdString(), img));
        }
        good << p;
    }
    // Cut pictures: the first third of real files.
    for (const char* ext : {"png", "jpg", "tif"}) {
        // Each picture is encoded in memory, and only the first third of its bytes is written, so
        // the file starts as a valid picture and ends early.
        cv::Mat img(300, 400, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::circle(img, {200, 150}, 90, cv::Scalar(0, 0, 0), cv::FILLED);
        std::vector<uchar> buf;
        ASSERT_TRUE(cv::imencode("." + QString(ext).toStdString(), img, buf));
        const QString p = in("cut." + QString(ext));
        write_bytes(p, QByteArray(reinterpret_cast<const char*>(buf.data()),
                                  static_cast<qsizetype>(buf.size() / 3)));
        bad << p;
    }
    // junk.dxf holds bytes that are no drawing, under a drawing's ending.
    write_bytes(in("junk.dxf"), QByteArray(3000, '\x07') + "\0\xff\xfe" + QByteArray(100, 'z'));
    bad << in("junk.dxf");
    write_bytes(in("empty.png"), {});
    bad << in("empty.png");
    // A folder named x.png stands among the inputs as one that is not a regular file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("in/x.png"));
    bad << in("x.png");
#if defined(Q_OS_UNIX)
    // A named pipe with no writer: opening it to read waits for a writer under POSIX. So the
    // 120000 ms timeout and the check against "timed out" catch a run that blocks on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(in("y.dxf")).constData(), 0600), 0);
    bad << in("y.dxf");
#endif

    const QString out = dir.filePath("out");
    const auto r = qvtest::run(cli(),
                               QStringList{"trace"} + good + bad +
                                   QStringList{"-o", out, "--jobs", "2", "--format", "svg"},
                               120000);
    ASSERT_NE(r.err, "timed out");
    EXPECT_EQ(r.exit_code, 1);
    QStringList expected;
    // completeBaseName drops only the last ending, so good3.dxf becomes good3.svg. The index keeps
    // every name unique, and the sorted list must match the folder exactly.
    for (const QString& g : good) expected << QFileInfo(g).completeBaseName() + ".svg";
    expected.sort();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expected);
    const QList<QByteArray> lines = error_lines(r.err);
    // One line for each bad input, plus the summary line.
    ASSERT_EQ(lines.size(), bad.size() + 1) << r.err.toStdString();
    for (const QString& b : bad) {
        int n = 0;
        // Each bad path must start exactly one line, so no input is reported twice or missed.
        for (const QByteArray& l : lines) n += l.startsWith(("quorvane-cli: " + b + ": ").toUtf8());
        EXPECT_EQ(n, 1) << b.toStdString() << "\n" << r.err.toStdString();
    }
    EXPECT_TRUE(lines.last().contains(QStringLiteral("%1 file(s): %2 done, %3 failed")
                                          .arg(good.size() + bad.size())
                                          .arg(good.size())
                                          .arg(bad.size())
                                          .toUtf8()))
        << lines.last().toStdString();
}

// ---- Conventions of command-line tools -------------------------------------

// Runs the tool with bytes on standard input and TMPDIR pointed at `tmp`.
qvtest::ProcResult run_piped(const QStringList& args, const QByteArray& in, const QString& tmp) {
    // QProcess is used directly because bytes must be written to the tool's standard input.
    // closeWriteChannel then signals end of input, so a tool reading "-" stops.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    p.setProcessEnvironment(env);
    p.start(cli(), args);
    // If the process cannot start, a default ProcResult is returned.
    if (!p.waitForStarted()) return {};
    p.write(in);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        // On timeout the process is killed and the result carries exit code -1 and "timed out" as
        // its error text, which callers can compare.
        return {-1, {}, "timed out"};
    }
    // A crash is reported as exit code -1 rather than as whatever exitCode() holds.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(CliConventions, VersionNamesProgramVersionAndLicence) {
    // --version is accepted both alone and after a command, and exits 0 in both cases.
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"trace", "--version"}}) {
        const auto r = run_cli(args);
        EXPECT_EQ(r.exit_code, 0);
        // QV_VERSION is joined to the literal at compile time, so the output must name exactly the
        // built version.
        EXPECT_TRUE(r.out.startsWith("quorvane-cli (Quorvane PRO) " QV_VERSION "\n"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("AGPL-3.0-or-later")) << r.out.toStdString();
    }
}

// --option=VALUE and lengths with units give the very bytes of the plain spelling.
TEST(CliConventions, EqualsFormAndLengthUnits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    // Each case is run spelled and plain, and the two outputs must be the same bytes. 12cm is 120
    // mm, 4.7in is 4.7 * 25.4 = 119.38 mm, and "12 CM" shows units ignore case and a space. A
    // later repeat overrides an earlier one, so --blur 1 --blur=3 equals --blur 3.
    const struct {
        QStringList spelled, plain;
    } cases[] = {
        {{"--width-mm=120"}, {"--width-mm", "120"}},
        {{"--width-mm=12cm"}, {"--width-mm", "120"}},
        {{"--width-mm", "12 CM"}, {"--width-mm", "120"}},
        {{"--width-mm=4.7in"}, {"--width-mm", "119.38"}},
        {{"--width-mm=250mm", "--blur=2", "--bw-method=3"},
         {"--width-mm", "250", "--blur", "2", "--bw-method", "3"}},
        {{"--invert=true"}, {"--invert"}},
        {{"--invert", "--invert=off"}, {}},
        {{"--blur", "1", "--blur=3", "-q", "--quiet=no"}, {"--blur", "3"}},
        {{"--format=svg", "--jobs=1", "--output=" + dir.filePath("x.svg")},
         {"--format", "svg", "--jobs", "1", "-o", dir.filePath("x.svg")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelled.join(' ').toStdString());
        // When a case names its own output, both runs write x.svg, and the file is read after each
        // run before it is overwritten.
        const bool has_output = c.plain.contains("-o");
        QByteArray bytes[2];
        for (int k = 0; k < 2; ++k) {
            const QString out = dir.filePath(QStringLiteral("o%1.dxf").arg(k));
            QStringList args{"trace", in};
            if (!has_output) args << "-o" << out;
            args << (k ? c.plain : c.spelled);
            const auto r = run_cli(args);
            ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
            bytes[k] = qvtest::read_all(has_output ? dir.filePath("x.svg") : out);
        }
        EXPECT_FALSE(bytes[0].isEmpty());
        EXPECT_EQ(bytes[0], bytes[1]);
    }
    // Each bad spelling must give exit code 2 with its fragment. 0.001cm is 0.01 mm, below 0.1. In
    // "--blur --thresh 3", the next option is not taken as blur's value.
    const struct {
        QStringList args;
        const char* expect;
    } bad[] = {
        {{"--width-mm=12ft"}, "--width-mm takes a number from 0.1 to 99999.0 (got \"12ft\")"},
        {{"--width-mm", "0.001cm"}, "--width-mm takes a number from 0.1 to 99999.0"},
        {{"--width-mm", "cm"}, "--width-mm takes a number"},
        {{"--blur=99"}, "--blur takes a whole number from 0 to 15"},
        {{"--blur="}, "--blur needs a value"},
        {{"--quiet=maybe"}, "--quiet takes no value, or one of true, false"},
        {{"--blur"}, "--blur needs a value"},
        {{"--blur", "--thresh", "3"}, "--blur needs a value"},
        {{"--invert=maybe"}, "--invert takes no value, or one of true, false"},
        {{"--bogus=1"}, "unknown option \"--bogus\""},
    };
    for (const auto& b : bad) {
        const auto r = run_cli(QStringList{"trace", in, "-o", dir.filePath("b.dxf")} + b.args);
        EXPECT_EQ(r.exit_code, 2) << b.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(b.expect)) << r.err.toStdString();
    }
    // None of the refused runs may leave b.dxf behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("b.dxf")));
}

// Standard input and output carry the same bytes as files, and the copies
// they pass through are gone afterwards.
TEST(CliConventions, StandardInputAndOutput) {
    // For each format, a reference file is made from a path. Piping the PNG through standard input
    // and output must give the same bytes, as must standard input into a file. TMPDIR points at
    // tmp so that any temporary copies land where the test can see them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tmp = dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    const QByteArray png = qvtest::read_all(in);
    for (const char* fmt : {"dxf", "svg", "plt", "json"}) {
        SCOPED_TRACE(fmt);
        const QString out = dir.filePath(QStringLiteral("ref.") + fmt);
        ASSERT_EQ(run_cli({"trace", in, "-o", out, "--width-mm", "80"}).exit_code, 0);
        const QByteArray ref = qvtest::read_all(out);
        const auto piped =
            run_piped({"trace", "-", "-o", "-", "--format", fmt, "--width-mm", "80"}, png, tmp);
        EXPECT_EQ(piped.exit_code, 0) << piped.err.toStdString();
        EXPECT_EQ(piped.out, ref);
        // Only filtered error lines are compared, so the warning about drawings at negative X may
        // still appear.
        EXPECT_EQ(error_lines(piped.err).join('\n'), "");
        const QString from_stdin = dir.filePath(QStringLiteral("s.") + fmt);
        const auto r = run_piped({"trace", "-", "-o", from_stdin, "--width-mm", "80"}, png, tmp);
        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        EXPECT_EQ(qvtest::read_all(from_stdin), ref);
    }
    // Other commands: the mask as PNG, a drawing converted through both streams.
    const auto mask = run_piped({"mask", "-", "-o", "-"}, png, tmp);
    EXPECT_EQ(mask.exit_code, 0) << mask.err.toStdString();
    // The mask read from standard output must decode as a single-channel PNG as wide as the
    // 300-pixel input.
    const cv::Mat m =
        cv::imdecode(std::vector<uchar>(mask.out.begin(), mask.out.end()), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.cols, 300);
    EXPECT_EQ(m.type(), CV_8UC1);
    const QString dxf = qvtest::sample("splines_leaf_R2007.dxf");
    ASSERT_EQ(run_cli({"convert-splines", dxf, "-o", dir.filePath("conv.dxf"), "-q"}).exit_code, 0);
    const auto conv = run_piped({"convert-splines", "-", "-o", "-"}, qvtest::read_all(dxf), tmp);
    EXPECT_EQ(conv.exit_code, 0) << conv.err.toStdString();
    EXPECT_EQ(conv.out, qvtest::read_all(dir.filePath("conv.dxf")));
    EXPECT_FALSE(conv.err.isEmpty());  // the report, kept off the drawing
    // Content that is no input, and input cut short: one line naming "-".
    for (const QByteArray& junk : {QByteArray("hello\n"), QByteArray(), png.left(200)}) {
        const auto r = run_piped({"trace", "-", "-o", dir.filePath("j.dxf")}, junk, tmp);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(r.err.startsWith("quorvane-cli: -: ")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("j.dxf")));
    // tmp must be empty afterwards, so the copies made from standard input are removed after
    // failed runs too.
    EXPECT_EQ(qvtest::dir_entries(tmp), QStringList{});
    // Usage errors.
    const struct {
        QStringList args;
        const char* expect;
    } bad[] = {
        {{"trace", "-", "-o", "-"}, "-o - (standard output) needs --format F"},
        {{"trace", in, in, "-o", "-", "--format", "dxf"}, "takes exactly one input file"},
        {{"trace", "-", in, "-o", "x.dxf"}, "- (standard input) must be the only input file"},
        {{"convert-splines", "-"}, "-o OUT is required when the input is -"},
    };
    for (const auto& b : bad) {
        // Each case gets the PNG on standard input. A usage error must still exit 2 and leave
        // standard output empty.
        const auto r = run_piped(b.args, png, tmp);
        EXPECT_EQ(r.exit_code, 2) << b.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(b.expect)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

// The importers pick a reader by the file ending: every sample's head names its own.
TEST(CliConventions, ContentOfStandardInputNamesTheFormat) {
    // sniff_extension is given the first 4096 bytes of each sample and must name the sample's own
    // ending. jpeg and tiff are mapped to jpg and tif, and other endings are skipped.
    const QStringList names = qvtest::dir_entries(qvtest::sample(""));
    int checked = 0;
    for (const QString& name : names) {
        QString want = QFileInfo(name).suffix().toLower();
        if (want == "jpeg") want = "jpg";
        if (want == "tiff") want = "tif";
        if (!QStringList{"png", "jpg", "bmp", "gif", "tif", "webp", "avif", "pdf", "dxf"}.contains(
                want))
            continue;
        EXPECT_EQ(qv::cli::sniff_extension(qvtest::read_all(qvtest::sample(name)).left(4096)), want)
            << name.toStdString();
        ++checked;
    }
    // At least ten samples must be in the listed formats, so the test cannot pass by skipping
    // everything.
    EXPECT_GE(checked, 10);
    // None of these heads names a format. "0\nLINE\n" is refused although it looks like DXF
    // groups, while the head below with a SECTION and HEADER in CRLF lines is accepted.
    for (const QByteArray& junk : {QByteArray(), QByteArray("hello"), QByteArray("\0\0\0\0"),
                                   QByteArray("0\nLINE\n"), QByteArray("II")})
        EXPECT_EQ(qv::cli::sniff_extension(junk), "") << junk.toStdString();
    EXPECT_EQ(qv::cli::sniff_extension("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"), "dxf");
}

// Windows leaves wildcards to the program; the expansion itself runs anywhere.
TEST(CliConventions, WildcardExpansion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.png", "B.PNG", "c.jpg", ".hidden.png", "ab.png", "sub/d.png"}) {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        ASSERT_TRUE(qvtest::write_raw(dir.filePath(name), "x"));
    }
    const QString d = dir.path() + '/';
    // A star matches a.png, ab.png and B.PNG in that order. Ending case is ignored and .hidden.png
    // is left out. A pattern that matches nothing stays as typed, and a wildcard in a folder part
    // is taken literally.
    const struct {
        QStringList args;
        QStringList expect;
    } cases[] = {
        {{d + "*.png"}, {d + "a.png", d + "ab.png", d + "B.PNG"}},
        {{d + "?.png", d + "c.jpg"}, {d + "a.png", d + "B.PNG", d + "c.jpg"}},
        {{d + "[ab].png"}, {d + "a.png", d + "B.PNG"}},
        {{d + ".*"}, {d + ".hidden.png"}},
        {{d + "sub/*"}, {d + "sub/d.png"}},
        {{d + "none*.png", d + "plain.png"}, {d + "none*.png", d + "plain.png"}},
        {{d + "s*/d.png"}, {d + "s*/d.png"}},  // folders are taken literally
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::cli::expand_wildcards(c.args), c.expect) << c.args.join(' ').toStdString();
    // Relative patterns stay relative.
    const QString cwd = QDir::currentPath();
    // The working folder is changed so a relative pattern can be expanded, then restored so later
    // tests are not affected.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(qv::cli::expand_wildcards({"*.jpg"}), QStringList{"c.jpg"});
    QDir::setCurrent(cwd);
}

// A picture that traces to nothing fails alike in every format, and nothing is written.
TEST(CliConventions, EmptyResultFailsInEveryFormat) {
    // A white picture has nothing to trace. In every format, with either tracer, the run must exit
    // 1 with one exact line and write no file. For plt the line ends "no PLT written".
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const cv::Mat white(120, 160, CV_8UC3, cv::Scalar(255, 255, 255));
    ASSERT_TRUE(cv::imwrite(dir.filePath("blank.png").toStdString(), white));
    for (const char* fmt : {"dxf", "svg", "plt", "json"}) {
        const QString out = QStringLiteral("blank.") + fmt;
        for (const bool fallback : {false, true}) {
            QStringList args{"trace", "blank.png", "-o", out};
            if (fallback) args << "--no-potrace";
            const auto r = qvtest::run_in(dir.path(), cli(), args);
            EXPECT_EQ(r.exit_code, 1) << fmt;
            EXPECT_EQ(r.err, QStringLiteral("quorvane-cli: blank.png: no contours: no %1 written\n")
                                 .arg(QString::fromLatin1(fmt).toUpper())
                                 .toUtf8());
            EXPECT_FALSE(QFile::exists(dir.filePath(out))) << fmt;
        }
    }
}

// ---- Presets -----------------------------------------------------------------

TEST(Preset, EveryRowRoundTripsAndAPartialPresetKeepsTheRest) {
    // Several fields are set away from their defaults. Applying the text to defaults must
    // reproduce it exactly, and mm_width 216.1 must appear with its key, its value and a comma.
    qv::VectorizeParams p;
    p.mm_width = 216.1;
    p.blur = 7;
    p.canny = true;
    p.bw_method = qv::BwMethod::Blue;
    p.brightness = -100;
    p.invert = true;
    qv::VectorizeParams q;
    qv::apply_preset_text(qv::preset_text(p), q);
    EXPECT_EQ(qv::preset_text(q), qv::preset_text(p));
    EXPECT_NE(qv::preset_text(q), qv::preset_text(qv::VectorizeParams{}));
    EXPECT_NE(qv::preset_text(p).find("\"mm_width\": 216.1,"), std::string::npos);
    // Only the keys given change; choices also by their command-line name.
    qv::apply_preset_text(R"({"bw_method": "green", "invert": false, "blur": 2.0, "canny": 0})", q);
    EXPECT_EQ(q.bw_method, qv::BwMethod::Green);
    EXPECT_FALSE(q.invert);
    EXPECT_FALSE(q.canny);
    EXPECT_EQ(q.blur, 2);
    EXPECT_EQ(q.mm_width, 216.1);
    EXPECT_EQ(q.brightness, -100);
    // Each text must throw PresetError: a fractional blur, an unknown choice, a string for a
    // boolean, 1e999 out of range, thresh below 0, a bare string, trailing text and empty input.
    const char* bad[] = {
        R"({"blur": 2.5})",        R"({"bw_method": "purple"})",
        R"({"invert": "yes"})",    R"({"mm_width": 1e999})",
        R"({"thresh": -1})",       R"("blur")",
        R"({"blur": 2} trailing)", "",
    };
    for (const char* text : bad) {
        qv::VectorizeParams r = q;
        EXPECT_THROW(qv::apply_preset_text(text, r), qv::PresetError) << text;
        // r is compared through preset_text, so a failed apply must leave every field as it was,
        // with no partial update.
        EXPECT_EQ(qv::preset_text(r), qv::preset_text(q)) << text;
    }
}

TEST(Preset, FilesThatAreNoPreset) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 2 << 20 is 2097152 bytes of spaces, which must be refused as too large rather than parsed.
    ASSERT_TRUE(qvtest::write_raw(dir.filePath("big.json"), QByteArray(2 << 20, ' ')));
    const struct {
        QString path;
        const char* expect;
    } cases[] = {
        {dir.filePath("missing.json"), "no such file"},
        {dir.path(), "not a regular file"},
        {dir.filePath("big.json"), "too large"},
        {qvtest::sample("lineart_monogram_logo.png"), "not a valid JSON file (error at byte 1)"},
    };
    for (const auto& c : cases) {
        qv::VectorizeParams p;
        // error_of runs the lambda and returns the message of the PresetError it throws, so the
        // text can be searched.
        const std::string err =
            qvtest::error_of<qv::PresetError>([&] { qv::apply_preset_file(c.path, p); });
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
    // Saving over a folder fails with the system's reason, as a PresetError.
    EXPECT_THROW(qv::save_preset_file(dir.path(), qv::VectorizeParams{}), qv::PresetError);
}

}  // namespace
