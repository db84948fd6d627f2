// quorvane-cli's cut reports where they go (standard output or error, JSON
// files, standard output as "-"), their failures, and what the parser makes of
// mistyped and empty values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "cli/cli_options.h"
#include "settings/param_table.h"
#include "testutil.h"

namespace {

QString cli() {
    return QStringLiteral(QV_BIN_DIR "/quorvane-cli");
}

// Every run in this file goes through here with the same limit of 300000 passed to qvtest::run.
qvtest::ProcResult run_cli(const QStringList& args) {
    return qvtest::run(cli(), args, 300000);
}

// Draws a 160 by 120 white image with a filled black disc of radius 30 at (80, 60), then a white
// disc of radius 10 in the middle. The result is a ring, so tracing finds an outer contour and a
// hole. A failed ASSERT here returns only from this helper, not from the caller.
void write_disc_png(const QString& path) {
    cv::Mat img(120, 160, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {80, 60}, 30, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::circle(img, {80, 60}, 10, cv::Scalar(255, 255, 255), cv::FILLED);
    ASSERT_TRUE(cv::imwrite(path.toStdString(), img));
}

// A parse error is recorded as a test failure, but the document is still returned, so the caller
// goes on comparing.
QJsonDocument parse_json(const QByteArray& bytes) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << bytes.toStdString();
    return doc;
}

// Each test gets a fresh temporary folder with disc.png, which traces, and broken.png.
class CliReports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        in_ = dir_.filePath("disc.png");
        write_disc_png(in_);
        // broken.png is the input that the tests below expect the CLI to fail on.
        ASSERT_TRUE(qvtest::write_raw(dir_.filePath("broken.png"), "\x89PNG\r\n\x1a\nnot more"));
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString in_;
};

// A file on standard output gets no text after it: the report goes to
// standard error then, and "--report-json -" is standard output, not a file.
TEST_F(CliReports, StandardOutputCarriesOnlyTheData) {
    // The reference run writes the DXF and the JSON report to files; the runs that follow are
    // compared against them.
    ASSERT_EQ(
        run_cli({"trace", in_, "-o", path("ref.dxf"), "--report-json", path("ref.json")}).exit_code,
        0);
    const QByteArray dxf = qvtest::read_all(path("ref.dxf"));
    const QJsonObject report = parse_json(qvtest::read_all(path("ref.json"))).object();
    // A positive "outer" count shows that the ring was traced.
    ASSERT_GT(report["outer"].toInt(), 0);

    // With -o - the DXF goes to standard output, so --format has to name the format. Standard
    // output must then be exactly the reference file, and the text report must appear on standard
    // error.
    const auto piped = run_cli({"trace", in_, "-o", "-", "--format", "dxf", "--report"});
    EXPECT_EQ(piped.exit_code, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.out, dxf);
    EXPECT_TRUE(piped.err.contains("cut length: ")) << piped.err.toStdString();

    // JSON on standard output, the text report beside it on standard error.
    const auto r = qvtest::run_in(
        dir_.path(), cli(), {"trace", in_, "-o", path("b.dxf"), "--report-json", "-", "--report"});
    // This run is in dir_, so a report wrongly written to a file named "-" would appear there; the
    // check below looks for it.
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    // The JSON printed on standard output must equal the report the reference run wrote to a file.
    EXPECT_EQ(parse_json(r.out).object(), report);
    EXPECT_TRUE(r.err.contains("cut length: ")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("-")));

    const auto both = run_cli({"trace", in_, "-o", "-", "--format", "dxf", "--report-json", "-"});
    // Exit code 2 is the usage error, the same code the bare --layer-outer gets below; nothing may
    // reach standard output.
    EXPECT_EQ(both.exit_code, 2);
    EXPECT_TRUE(both.err.contains("--report-json - and -o - cannot both write standard output"))
        << both.err.toStdString();
    EXPECT_EQ(both.out, "");
}

// Every input has its entry in the JSON report, a failed one with its error,
// also when all of them fail; a single input's report is an object.
TEST_F(CliReports, JsonHasAnEntryForEveryInput) {
    const QString broken = path("broken.png");
    // With two jobs, the array still follows the order of the inputs: index 0 is disc.png and
    // index 1 is broken.png.
    const auto r = run_cli({"trace", in_, broken, "-o", path("out"), "--report-json",
                            path("batch.json"), "-q", "--jobs", "2"});
    // One failed input gives exit code 1, although the other input succeeded.
    EXPECT_EQ(r.exit_code, 1);
    const QJsonArray batch = parse_json(qvtest::read_all(path("batch.json"))).array();
    ASSERT_EQ(batch.size(), 2);
    EXPECT_EQ(batch[0].toObject()["input"].toString(), in_);
    EXPECT_GT(batch[0].toObject()["outer"].toInt(), 0);
    EXPECT_FALSE(batch[0].toObject().contains("error"));
    const QJsonObject failed = batch[1].toObject();
    EXPECT_EQ(failed["input"].toString(), broken);
    // The failed entry still names its output: the input's base name with ".dxf", inside the -o
    // folder.
    EXPECT_EQ(failed["output"].toString(), QDir(path("out")).filePath("broken.dxf"));
    // The reason of the failure line on standard error.
    const QString error = failed["error"].toString();
    EXPECT_FALSE(error.isEmpty());
    // Even with -q, standard error carries "input: reason", with the same reason as the JSON
    // entry.
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(broken + ": " + error)) << r.err.toStdString();
    EXPECT_FALSE(failed.contains("outer"));

    // Every input failing: still the whole array, and the single input's object.
    const auto all = run_cli({"trace", broken, path("missing.png"), "-o", path("out2"),
                              "--report-json", path("all.json"), "-q"});
    EXPECT_EQ(all.exit_code, 1);
    const QJsonArray none = parse_json(qvtest::read_all(path("all.json"))).array();
    ASSERT_EQ(none.size(), 2);
    for (const auto& entry : none) EXPECT_FALSE(entry.toObject()["error"].toString().isEmpty());
    // missing.png is never created; it fails too and keeps its place, second in the array.
    EXPECT_EQ(none[1].toObject()["input"].toString(), path("missing.png"));

    // A single input written with --report-json - is an object, not a one-element array, even when
    // that input failed.
    const auto one = run_cli({"trace", broken, "-o", path("one.dxf"), "--report-json", "-"});
    EXPECT_EQ(one.exit_code, 1);
    const QJsonObject single = parse_json(one.out).object();
    EXPECT_EQ(single["input"].toString(), broken);
    EXPECT_FALSE(single["error"].toString().isEmpty());
}

#if defined(Q_OS_LINUX)
// A report that cannot be written (standard output closed, or a full disk) is
// a failure, and a closed standard output lends its number to no file.
TEST_F(CliReports, ALostReportExitsOne) {
    // The reference DXF is compared with the file made while standard output is closed.
    ASSERT_EQ(run_cli({"trace", in_, "-o", path("ref.dxf")}).exit_code, 0);
    const QByteArray dxf = qvtest::read_all(path("ref.dxf"));
    const QString out = path("closed.dxf");
    // sh runs with the CLI as $0 and the arguments as $@, and exec replaces the shell with the
    // CLI, started with descriptor 1 closed by ">&-".
    const auto closed = qvtest::run(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" >&-", cli(), "trace", in_, "-o", out, "--report"});
    EXPECT_EQ(closed.exit_code, 1) << closed.err.toStdString();
    EXPECT_TRUE(closed.err.contains("cannot write the report: standard output is closed"))
        << closed.err.toStdString();
    // Had the output file taken the free descriptor 1, the report text would have landed in it and
    // the DXF would differ from the reference.
    EXPECT_EQ(qvtest::read_all(out), dxf);

    const QStringList to_full[] = {
        {"trace", in_, "-o", path("full.dxf"), "--report"},
        {"trace", in_, "-o", path("full2.dxf"), "--report-json", "-"},
    };
    // Every write to /dev/full fails for lack of space; both the text report and the JSON on
    // standard output must end in exit code 1.
    for (const QStringList& args : to_full) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto full = qvtest::run(
            "/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" >/dev/full", cli()} + args);
        EXPECT_EQ(full.exit_code, 1) << full.err.toStdString();
        EXPECT_TRUE(full.err.contains("cannot write the report: ")) << full.err.toStdString();
    }
}
#endif

// Empty layer names are the profile's, as --help says, however they are spelled.
TEST_F(CliReports, EmptyLayerNameIsTheProfiles) {
    ASSERT_EQ(run_cli({"trace", in_, "-o", path("ref.dxf"), "--profile", "laser-dxf"}).exit_code,
              0);
    const QByteArray ref = qvtest::read_all(path("ref.dxf"));
    // The reference uses the laser-dxf profile's own layer names, and must contain a CUT layer.
    ASSERT_TRUE(ref.contains("\nCUT\n"));
    // The preset names both layers, so the third spelling checks that empty values on the command
    // line bring back the profile's names over the preset's.
    ASSERT_TRUE(qvtest::write_raw(path("named.json"),
                                  R"({"layer_outer": "Grawer", "layer_holes": "Otwory"})"));
    // An empty separate argument, the "=" form with nothing after it, and empty values given after
    // a preset.
    const QStringList spellings[] = {
        {"--layer-outer", ""},
        {"--layer-outer=", "--layer-holes="},
        {"--preset", path("named.json"), "--layer-outer", "", "--layer-holes", ""},
    };
    int k = 0;
    for (const QStringList& s : spellings) {
        SCOPED_TRACE(s.join(' ').toStdString());
        // Each spelling writes its own file, e0.dxf to e2.dxf, and each must equal the reference
        // byte for byte.
        const QString out = path(QStringLiteral("e%1.dxf").arg(k++));
        const auto r = run_cli(QStringList{"trace", in_, "-o", out, "--profile", "laser-dxf"} + s);
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        EXPECT_EQ(qvtest::read_all(out), ref);
    }
    // Without a value at all it is still a mistake.
    const auto bare = run_cli({"trace", in_, "-o", path("x.dxf"), "--layer-outer"});
    // An option with no argument after it at all is a usage error (exit 2), unlike an empty
    // argument.
    EXPECT_EQ(bare.exit_code, 2);
    EXPECT_TRUE(bare.err.contains("--layer-outer needs a value")) << bare.err.toStdString();
}

// ---- Mistyped words ---------------------------------------------------------

std::string usage_error(const QStringList& args) {
    // Runs the parser in this process and returns the text of the UsageError it throws.
    return qvtest::error_of<qv::cli::UsageError>([&] { qv::cli::parse_arguments(args); });
}

TEST(CliTypos, DidYouMeanAndTheChoices) {
    const QStringList file{"trace", "a.png", "-o", "a.dxf"};
    const struct {
        QStringList args;
        const char* first_line;  // the message as before
        const char* more;        // the line added under it, or nullptr for none
    } cases[] = {
        {file + QStringList{"--widht-mm", "5"}, "unknown option \"--widht-mm\"",
         "\nDid you mean \"--width-mm\"?"},
        {file + QStringList{"--width", "5"}, "unknown option \"--width\"",
         "\nDid you mean \"--width-mm\"?"},
        {file + QStringList{"--blurr=2"}, "unknown option \"--blurr\"",
         "\nDid you mean \"--blur\"?"},
        {{"trac", "a.png"}, "unknown command \"trac\"", "\nDid you mean \"trace\"?"},
        {{"convert-spline", "a.dxf"},
         "unknown command \"convert-spline\"",
         "\nDid you mean \"convert-splines\"?"},
        {file + QStringList{"--profile", "laserdxf"},
         "--profile takes a whole number from 0 to 3 (got \"laserdxf\"); or a name: spec, "
         "laser-dxf, print-laser-svg, plotter",
         "\nDid you mean \"laser-dxf\"?"},
        {file + QStringList{"--mode", "centreline"},
         "--mode takes a whole number from 0 to 2 (got \"centreline\")",
         "\nChoices of --mode: outline (0), centerline (1), auto (2)\n"
         "Did you mean \"centerline\"?"},
        {file + QStringList{"--bw-method", "5"},
         "--bw-method takes a whole number from 0 to 4 (got \"5\")",
         "\nChoices of --bw-method: luminance (0), threshold (1), red (2), green (3), blue (4)"},
        {file + QStringList{"--format", "svgg"}, "--format takes", "\nDid you mean \"svg\"?"},
        // Nothing close: the message alone.
        {file + QStringList{"--bogus"}, "unknown option \"--bogus\"", nullptr},
        {{"frobnicate"}, "unknown command \"frobnicate\"", nullptr},
        {file + QStringList{"--origin", "middle"}, "--origin takes a whole number", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const std::string err = usage_error(c.args);
        // rfind with position 0 is true only when the message starts with first_line.
        ASSERT_EQ(err.rfind(c.first_line, 0), 0u) << err;
        // rest begins at the first newline and includes it, which is why every "more" starts with
        // "\n"; a message with no newline gives an empty rest.
        const std::string rest =
            err.substr(err.find('\n') == std::string::npos ? err.size() : err.find('\n'));
        // For --format the first line is not pinned down in full, so the suggestion is only
        // searched for anywhere in the message; every other case must match the rest exactly.
        if (c.more == nullptr)
            EXPECT_EQ(rest, "") << err;
        else if (std::string(c.first_line) != "--format takes")
            EXPECT_EQ(rest, c.more) << err;
        else
            EXPECT_NE(err.find(c.more), std::string::npos) << err;
    }
}

// "center" and "centre" both name the centre origin, on the command line and in presets.
TEST(CliTypos, CenterAndCentreAreOneOrigin) {
    const QStringList file{"trace", "a.png", "-o", "a.dxf", "--origin"};
    const qv::cli::Options centre = qv::cli::parse_arguments(file + QStringList{"centre"});
    const qv::cli::Options center = qv::cli::parse_arguments(file + QStringList{"center"});
    const qv::ParamRow& row = *qv::find_param("out_origin");
    // Both spellings parse to the same stored value, and that value is the index of the choice
    // whose cli_name is "centre".
    EXPECT_EQ(qv::param_value(centre.params, row), qv::param_value(center.params, row));
    EXPECT_EQ(
        std::string(
            row.choices[static_cast<std::size_t>(qv::param_value(center.params, row))].cli_name),
        "centre");
    // find_choice returns the same index for both spellings, and -1 for a name that is no choice.
    EXPECT_EQ(qv::find_choice(row, "center"), qv::find_choice(row, "centre"));
    EXPECT_EQ(qv::find_choice(row, "middle"), -1);
}

}  // namespace
