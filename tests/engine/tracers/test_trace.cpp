// Tracing: potrace's command line, sampling of its drawing, the fallback and
// failure paths with fake tracers, and real potrace runs checked by area.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "engine/trace.h"
#include "engine/tracers/potrace_io/bmp1.h"
#include "engine/tracers/potrace_io/run_process.h"
#include "engine/tracers/potrace_io/svg_path.h"
#include "engine/tracers/potrace_lib.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

using qv::svg::Point;
using qv::svg::Segment;

// Points QDir::tempPath() at a private directory for the life of the fixture,
// so leftovers of our runs can be counted exactly.
class TraceRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        old_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_.filePath("t").toUtf8());
        QDir().mkpath(tmp_.filePath("t"));
        fakes_ = tmp_.filePath("fakes");
        QDir().mkpath(fakes_);
    }
    void TearDown() override {
        EXPECT_EQ(leftovers(), 0);
        qputenv("TMPDIR", old_);
    }
    int leftovers() const {
        return static_cast<int>(
            QDir(tmp_.filePath("t"))
                .entryList({"quorvane-trace-*"}, QDir::AllEntries | QDir::Hidden)
                .size());
    }
    QString fake(const QString& name, const QByteArray& body) {
        const QString path = QDir(fakes_).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
        return path;
    }
    QTemporaryDir tmp_;
    QByteArray old_;
    QString fakes_;
};

// A mask with shapes: black ring with a hole, a black square, a black speck.
cv::Mat shapes_mask() {
    cv::Mat m(120, 160, CV_8UC1, cv::Scalar(255));
    cv::circle(m, {50, 60}, 35, cv::Scalar(0), -1);
    cv::circle(m, {50, 60}, 15, cv::Scalar(255), -1);
    cv::rectangle(m, {100, 20}, {140, 90}, cv::Scalar(0), -1);
    m.at<uchar>(5, 5) = 0;
    return m;
}

void expect_same(const qv::Contours& a, const qv::Contours& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "contour " << i;
}

TEST(TraceArgs, CommandLine) {
    qv::VectorizeParams p;
    const QStringList def =
        qv::potrace_arguments("/d/img.bmp", "/d/img.svg", qv::tracing_params(p));
    EXPECT_EQ(def, QStringList({"/d/img.bmp", "-s", "-o", "/d/img.svg", "--flat", "-t", "1", "-a",
                                "0.000", "--opttolerance", "0.100"}));
    p.min_area = 2000;
    p.epsilon = 100;
    p.smooth = 100;
    const QStringList ext = qv::potrace_arguments("a", "b", qv::tracing_params(p));
    EXPECT_EQ(ext.mid(4),
              QStringList({"--flat", "-t", "200", "-a", "1.330", "--opttolerance", "2.000"}));
    const QStringList mid = qv::potrace_arguments("a", "b", {0.6651, 0.1234, 57});
    EXPECT_EQ(mid.mid(6), QStringList({"57", "-a", "0.665", "--opttolerance", "0.123"}));
}

TEST(TraceSampling, SampleCountsAndMapping) {
    EXPECT_EQ(qv::sample_count(0.0), 3);
    EXPECT_EQ(qv::sample_count(11.99), 3);
    EXPECT_EQ(qv::sample_count(12.0), 4);
    EXPECT_EQ(qv::sample_count(30.0), 10);
    // Samples at t = j/n, j < n, mapped to pixels (x = X/10, y = height - Y/10):
    // the collinear ones go in the thinning, the corners and the last sample
    // of the closing side (t = 12/13 of its 40 units: t = 1 never taken) stay.
    const qv::VectorizeParams p;
    auto rect = qv::sample_path_data({"M100 50 L130 50 L130 90 L100 90 z"}, 40, p);
    ASSERT_EQ(rect.size(), 1u);
    ASSERT_EQ(rect[0].size(), 5u);
    EXPECT_EQ(rect[0][0], cv::Point2d(10.0, 35.0));
    EXPECT_EQ(rect[0][1], cv::Point2d(13.0, 35.0));
    EXPECT_EQ(rect[0][2], cv::Point2d(13.0, 31.0));
    EXPECT_EQ(rect[0][3], cv::Point2d(10.0, 31.0));
    EXPECT_DOUBLE_EQ(rect[0][4].x, 10.0);
    EXPECT_DOUBLE_EQ(rect[0][4].y, 40.0 - (90.0 - 40.0 * 12 / 13) / 10.0);
    // a closing side shorter than 12 units still gets 3 samples: the last at t = 2/3
    rect = qv::sample_path_data({"M0 11.99 L300 11.99 L300 0 L0 0 z"}, 0, p);
    ASSERT_EQ(rect.size(), 1u);
    ASSERT_EQ(rect[0].size(), 5u);
    EXPECT_DOUBLE_EQ(rect[0][4].x, 0.0);
    EXPECT_DOUBLE_EQ(rect[0][4].y, -(11.99 * 2 / 3) / 10.0);
}

// A closed square of side s (SVG units) from (x, y), as path data of four lines.
QByteArray square(double x, double y, double s) {
    const auto n = [](double v) { return QByteArray::number(v, 'g', 17); };
    return "M" + n(x) + " " + n(y) + " L" + n(x + s) + " " + n(y) + " L" + n(x + s) + " " +
           n(y + s) + " L" + n(x) + " " + n(y + s) + " L" + n(x) + " " + n(y);
}

TEST(TraceSampling, JumpsSplitContours) {
    for (const auto& [gap, want] : {std::pair{2.0, 1u}, std::pair{2.01, 2u}}) {
        // one path element; the second square starts `gap` from the first's end (0,0)
        const QByteArray d = square(0, 0, 200) + " " + square(gap, 0, 100);
        const auto out = qv::sample_path_data({d}, 100, qv::VectorizeParams{});
        EXPECT_EQ(out.size(), want) << gap;
    }
    // two path elements never join
    EXPECT_EQ(
        qv::sample_path_data({square(0, 0, 200), square(0, 0, 100)}, 100, qv::VectorizeParams{})
            .size(),
        2u);
}

TEST(TraceSampling, FinalizeFilters) {
    qv::Contours out;
    qv::finalize_contour({{0, 0}, {3, 0}, {3, 1}, {0, 1}}, 4, 0.025, out);  // 3x1 box
    EXPECT_TRUE(out.empty());
    qv::finalize_contour({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 0.025, out);  // 2x2: exactly 4
    EXPECT_EQ(out.size(), 1u);
    qv::finalize_contour({{0, 0}, {1, 0}}, 0, 0.025, out);  // fewer than 3 points
    EXPECT_EQ(out.size(), 1u);
    qv::finalize_contour({{0, 0}, {10, 10}, {20, 20}}, 4, 0.025, out);  // collinear: 2 left
    EXPECT_EQ(out.size(), 1u);
    // thin diagonal with a 20x20 box passes a limit of 100
    qv::finalize_contour({{0, 0}, {20, 19}, {20, 20}, {1, 0}}, 100, 0.025, out);
    EXPECT_EQ(out.size(), 2u);
    // a sampled square with min_area 0 uses the limit 4
    EXPECT_TRUE(qv::sample_path_data({square(0, 0, 15)}, 10, qv::VectorizeParams{})
                    .empty());  // 1.5 x 1.5 px
}

TEST_F(TraceRun, MissingPotraceGivesFallbackExactly) {
    const cv::Mat m = shapes_mask();
    qv::VectorizeParams p;
    qv::TraceOptions opt;
    opt.potrace_program = "quorvane-no-such-potrace";
    const auto r = qv::run_potrace(m, qv::tracing_params(p), p, opt);
    EXPECT_TRUE(r.fallback);
    expect_same(r.contours, qv::findcontours_fallback(m, p));
    opt.potrace_program = QDir(fakes_).filePath("absent");
    EXPECT_TRUE(qv::run_potrace(m, qv::tracing_params(p), p, opt).fallback);
    // trace() keeps 6 points or more, of the fallback too
    p.epsilon = 100;
    const auto t = qv::trace(m, p, opt);
    qv::Contours want = qv::findcontours_fallback(m, p);
    std::erase_if(want, [](const qv::Contour& c) { return c.size() < 6; });
    expect_same(t.contours, want);
}

TEST_F(TraceRun, FailingTracersFallBack) {
    const cv::Mat m = shapes_mask();
    qv::VectorizeParams p;
    const auto want = qv::findcontours_fallback(m, p);
    const std::pair<const char*, QByteArray> cases[] = {
        {"exit1", "echo oops >&2; exit 1"},
        {"nofile", "exit 0"},
        {"garbage", "printf '<svg><path d=\"M 1 2 L' > \"$4\""},
        {"not_xml", "head -c 3000 /dev/urandom > \"$4\""},
        {"bad_path", "printf '<svg><path d=\"M 1 2 X 3\"/></svg>' > \"$4\""},
        {"entities",
         "printf '<!DOCTYPE svg [<!ENTITY a \"aaaa\">]><svg><path d=\"&a;\"/></svg>' > \"$4\""},
        {"svg_is_dir", "mkdir \"$4\""},
        {"crash", "kill -9 $$"},
        {"not_executable", ""},
        // coordinates beyond the reader's range: a length that overflows, and
        // a control point whose curve cannot be measured (once a hang)
        {"huge_coordinates", "printf '<svg><path d=\"M-1e308 0 L1e308 0 L0 5\"/></svg>' > \"$4\""},
        {"huge_control_point",
         "printf '<svg><path d=\"M0 0 C1e200 0 -1e200 0 10 10 z\"/></svg>' > \"$4\""},
    };
    for (const auto& [name, body] : cases) {
        qv::TraceOptions opt;
        opt.potrace_program = fake(name, body);
        if (QByteArray(name) == "not_executable") {
            QFile(opt.potrace_program).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        const auto r = qv::run_potrace(m, qv::tracing_params(p), p, opt);
        EXPECT_TRUE(r.fallback) << name;
        expect_same(r.contours, want);
        EXPECT_EQ(leftovers(), 0) << name;
    }
}

TEST_F(TraceRun, FakeTracerOutputIsSampledAndArgumentsArrive) {
    // Records its arguments and whether the bitmap exists, writes a known drawing.
    const QString log = tmp_.filePath("args.txt");
    const QString prog =
        fake("good", QByteArray("for a in \"$@\"; do echo \"$a\"; done > '") + log.toUtf8() +
                         "'; test -s \"$1\" && echo bmp-ok >> '" + log.toUtf8() +
                         "'\nprintf '<svg><g transform=\"scale(0.1)\"><path d=\"M100 100 l400 0 0 "
                         "300 -400 0z\"/></g></svg>' > \"$4\"");
    const cv::Mat m = shapes_mask();
    qv::VectorizeParams p;
    qv::TraceOptions opt;
    opt.potrace_program = prog;
    const auto r = qv::run_potrace(m, qv::tracing_params(p), p, opt);
    EXPECT_FALSE(r.fallback);
    ASSERT_EQ(r.contours.size(), 1u);
    // the rectangle 10..50 x 10..40 in SVG tenths, y flipped on H = 120
    // (the last sample of the closing side, at t = 99/100, ends the polyline)
    const qv::Contour want = {{10, 110}, {50, 110}, {50, 80}, {10, 80}, {10, 109.7}};
    ASSERT_EQ(r.contours[0].size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(r.contours[0][i].x, want[i].x, 1e-12);
        EXPECT_NEAR(r.contours[0][i].y, want[i].y, 1e-12);
    }
    EXPECT_TRUE(qv::trace(m, p, opt).contours.empty());  // fewer than 6 points
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 12);
    EXPECT_TRUE(args[0].contains("quorvane-trace-") && args[0].endsWith("/img.bmp"));
    EXPECT_EQ(args[3], QFileInfo(args[0]).path() + "/img.svg");
    EXPECT_EQ(args.mid(4, 7),
              QStringList({"--flat", "-t", "1", "-a", "0.000", "--opttolerance", "0.100"}));
    EXPECT_EQ(args[11], "bmp-ok");
}

TEST_F(TraceRun, TimeoutIsAnErrorAndCancelKillsAtOnce) {
    const cv::Mat m = shapes_mask();
    qv::VectorizeParams p;
    qv::TraceOptions opt;
    opt.potrace_program = fake("slow", "exec sleep 30");
    opt.timeout_ms = 1000;
    try {
        qv::run_potrace(m, qv::tracing_params(p), p, opt);
        ADD_FAILURE() << "no time-out";
    } catch (const qv::Error& e) {
        EXPECT_STREQ(e.what(), "Przekroczono limit czasu: potrace nie zakończył pracy w ciągu 1 s");
    }
    EXPECT_EQ(leftovers(), 0);

    std::atomic<bool> cancel{false};
    opt.timeout_ms = 60000;
    opt.cancel = &cancel;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    EXPECT_THROW(qv::run_potrace(m, qv::tracing_params(p), p, opt), qv::Cancelled);
    setter.join();
    // already set before the start: nothing is run
    EXPECT_THROW(qv::run_potrace(m, qv::tracing_params(p), p, opt), qv::Cancelled);
}

TEST_F(TraceRun, DrawingsBeyondTheBitmapFailBeforeTheirSamplesAreMade) {
    // A 160 x 120 bitmap: no honest drawing of it is longer than a few
    // hundred thousand SVG units or has more than about 80 000 segments.
    const cv::Mat m = shapes_mask();
    qv::VectorizeParams p;
    const qv::SampleLimits lim = qv::sample_limits(m.cols, m.rows);
    EXPECT_EQ(lim.max_length, 40.0 * (2 * 160 * 120 + 160 + 120) + 1000);
    EXPECT_EQ(lim.max_segments, 4.0 * (2 * 160 * 120 + 160 + 120) + 100);
    QByteArray many = "M0 0";
    for (int i = 0; i < 160'000; ++i) many += " l0 0";
    const std::tuple<const char*, QByteArray, const char*> cases[] = {
        // 100 bytes that once asked for 200 million samples (3 GB) before failing
        {"long", "M 0 0 L 5.9e8 0 L 5.9e8 10 L 0 10 z",
         "Nieprawidłowy wynik potrace: ścieżki dłuższe, niż pozwala rozmiar obrazu"},
        {"many", many, "Nieprawidłowy wynik potrace: zbyt wiele odcinków"},
    };
    for (const auto& [name, d, message] : cases) {
        QFile drawing(tmp_.filePath(QString(name) + ".svg"));
        ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
        drawing.write("<svg><path d=\"" + d + "\"/></svg>");
        drawing.close();
        qv::TraceOptions opt;
        opt.potrace_program = fake(name, "cat '" + drawing.fileName().toUtf8() + "' > \"$4\"");
        try {
            qv::run_potrace(m, qv::tracing_params(p), p, opt);
            ADD_FAILURE() << name << ": no failure";
        } catch (const qv::Error& e) {
            EXPECT_STREQ(e.what(), message) << name;
        }
    }
}

TEST_F(TraceRun, RealPotraceOfTheDensestBitmapsStaysWellWithinTheBounds) {
    const QString potrace = qv::resolve_program("potrace");
    ASSERT_FALSE(potrace.isEmpty()) << "potrace is not installed";
    // Random noise, a checkerboard and a field of single white pixels: the
    // bitmaps with the most outline per pixel, at both ends of the settings.
    cv::Mat noise(90, 130, CV_8UC1), checker(90, 130, CV_8UC1), dots(90, 130, CV_8UC1);
    cv::randu(noise, 0, 2);
    for (int y = 0; y < noise.rows; ++y) {
        for (int x = 0; x < noise.cols; ++x) {
            noise.at<uchar>(y, x) = noise.at<uchar>(y, x) ? 255 : 0;
            checker.at<uchar>(y, x) = (x + y) % 2 ? 255 : 0;
            dots.at<uchar>(y, x) = (x % 2 && y % 2) ? 255 : 0;
        }
    }
    for (const auto& [name, mask] :
         {std::pair{"noise", noise}, std::pair{"checker", checker}, std::pair{"dots", dots}}) {
        for (const qv::TraceParams tp :
             {qv::TraceParams{0.0, 0.1, 1}, qv::TraceParams{1.333, 2.0, 1}}) {
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            qv::write_bmp1(dir.filePath("img.bmp"), mask.data, mask.cols, mask.rows, mask.step[0]);
            const auto pr = qv::run_process(
                potrace,
                qv::potrace_arguments(dir.filePath("img.bmp"), dir.filePath("img.svg"), tp));
            ASSERT_EQ(pr.status, qv::ProcessResult::Status::Finished);
            double length = 0, segments = 0;
            for (const QByteArray& d : qv::svg::read_svg_path_data(dir.filePath("img.svg"))) {
                for (const auto& seg :
                     qv::svg::parse_path_data(std::string_view(d.constData(), d.size()))) {
                    length += seg.length();
                    ++segments;
                }
            }
            const qv::SampleLimits lim = qv::sample_limits(mask.cols, mask.rows);
            EXPECT_GT(segments, 0) << name;
            EXPECT_LT(length, lim.max_length / 4) << name << " alphamax " << tp.alphamax;
            EXPECT_LT(segments, lim.max_segments / 2) << name << " alphamax " << tp.alphamax;
            qv::VectorizeParams p;
            EXPECT_FALSE(qv::run_potrace(mask, tp, p).fallback) << name;
        }
    }
}

TEST_F(TraceRun, UnwritableTempDirIsAnError) {
    QFile plain(tmp_.filePath("plain-file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    qputenv("TMPDIR", plain.fileName().toUtf8());
    qv::VectorizeParams p;
    qv::TraceOptions program;
    program.tracer = qv::Tracer::PotraceProgram;
    EXPECT_THROW(qv::run_potrace(shapes_mask(), qv::tracing_params(p), p, program), qv::Error);
    // In this process potrace needs no files.
    if (qv::potrace_library_available()) {
        EXPECT_FALSE(qv::run_potrace(shapes_mask(), qv::tracing_params(p), p, {}).fallback);
    }
    qputenv("TMPDIR", tmp_.filePath("t").toUtf8());
    EXPECT_THROW(qv::run_potrace(cv::Mat(), qv::tracing_params(p), p, {}), qv::Error);
}

// Fills traced contours with the even-odd rule: outlines and holes alternate.
// Contour points lie on pixel corners; pixel (i, j) covers [i, i+1] x [j, j+1].
// Drawn 4 times finer, so the pixels that the outline touches weigh little.
constexpr int kFine = 4;
cv::Mat fill_even_odd(const qv::Contours& cs, cv::Size size) {
    size = {size.width * kFine, size.height * kFine};
    cv::Mat acc(size, CV_8UC1, cv::Scalar(0));
    for (const auto& c : cs) {
        std::vector<cv::Point> pts;
        for (const auto& q : c) {
            pts.emplace_back(cvRound((q.x * kFine - 0.5) * 16), cvRound((q.y * kFine - 0.5) * 16));
        }
        cv::Mat one(size, CV_8UC1, cv::Scalar(0));
        cv::fillPoly(one, std::vector<std::vector<cv::Point>>{pts}, cv::Scalar(255), cv::LINE_8, 4);
        cv::bitwise_xor(acc, one, acc);
    }
    return acc;
}

TEST_F(TraceRun, RealPotraceOutlinesTheBlackPixels) {
    ASSERT_FALSE(qv::resolve_program("potrace").isEmpty()) << "potrace is not installed";
    std::vector<std::pair<std::string, cv::Mat>> masks = {{"shapes", shapes_mask()}};
    for (const char* name : {"lineart_monogram_logo.png", "lineart_skull_grey_alpha.png"}) {
        const cv::Mat bgr = cv::imread(qvtest::sample(name).toStdString(), cv::IMREAD_COLOR);
        ASSERT_FALSE(bgr.empty()) << name;
        masks.emplace_back(name, qv::make_mask(bgr, qv::VectorizeParams{}));
    }
    for (const auto& [name, m] : masks) {
        qv::VectorizeParams p;
        const auto r = qv::trace(m, p);
        ASSERT_FALSE(r.fallback) << name;
        ASSERT_FALSE(r.contours.empty()) << name;
        const cv::Mat filled = fill_even_odd(r.contours, m.size());
        cv::Mat black;
        cv::resize(m == 0, black, filled.size(), 0, 0, cv::INTER_NEAREST);
        const double inter = cv::countNonZero(filled & black);
        const double uni = cv::countNonZero(filled | black);
        EXPECT_GT(inter / uni, 0.9)
            << name << " filled-only " << cv::countNonZero(filled & ~black) << " black-only "
            << cv::countNonZero(black & ~filled) << " black " << cv::countNonZero(black);
        for (const auto& c : r.contours) {
            EXPECT_GE(c.size(), 6u);
            for (const auto& q : c) {
                EXPECT_TRUE(q.x >= 0 && q.x <= m.cols && q.y >= 0 && q.y <= m.rows) << name;
            }
        }
    }
    // all white: potrace draws nothing, which is not a fallback
    const auto empty = qv::trace(cv::Mat(50, 50, CV_8UC1, cv::Scalar(255)), qv::VectorizeParams{});
    EXPECT_FALSE(empty.fallback);
    EXPECT_TRUE(empty.contours.empty());
}

}  // namespace

namespace {

TEST(TraceSampling, MalformedDataFallsBackButBrokenGeometryFails) {
    const qv::VectorizeParams p;
    const QByteArray overflow = "M-1e15 0 L1e15 0 L0 5";  // more samples than an int counts
    try {
        qv::sample_path_data({overflow}, 10, p);
        ADD_FAILURE() << "no failure";
    } catch (const qv::svg::PathDataError&) {
        ADD_FAILURE() << "reported as malformed data";
    } catch (const qv::Error&) {
    }
    // malformed data later in the drawing still counts as unreadable output
    EXPECT_THROW(qv::sample_path_data({overflow, "M0 0 L"}, 10, p), qv::svg::PathDataError);
}

TEST(TraceSampling, CancelStopsTheSampling) {
    const qv::VectorizeParams p;
    std::atomic<bool> cancel{true};
    const QByteArray d = "M0 0 L3000 0 L3000 3000 L0 3000 z";
    EXPECT_THROW(qv::sample_path_data({d}, 300, p, {}, &cancel), qv::Cancelled);
    EXPECT_THROW(qv::rdp_simplify({{0, 0}, {1, 1}, {2, 0}}, 0.1, &cancel), qv::Cancelled);
    cancel = false;
    EXPECT_EQ(qv::sample_path_data({d}, 300, p, {}, &cancel).size(), 1u);
}

TEST(TraceSampling, SegmentsSampledAsTheyAreReadGiveTheSameContours) {
    // Real drawings with curves and corners, and a synthetic one with arcs,
    // jumps and long sides: holding no samples at all, or only the first few
    // thousand of each contour, changes nothing in the result.
    std::vector<std::pair<std::string, std::vector<QByteArray>>> drawings = {
        {"synthetic",
         {"M100 100 c50 -80 150 -80 200 0 s-150 80 -200 0z m400 0 l100 0 a50 50 0 1 1 "
          "-100 0z M10 10 q100 200 300 0 t300 0 h-600z M0 0 L40000 0 L40000 30000 L0 30000 z",
          "M5000 5000 l3 0 0 3 -3 0z l9000 9000 -9000 0z"}}};
    const QString potrace = qv::resolve_program("potrace");
    ASSERT_FALSE(potrace.isEmpty()) << "potrace is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const cv::Mat bgr = cv::imread(qvtest::sample("lineart_skull_grey_alpha.png").toStdString());
    ASSERT_FALSE(bgr.empty());
    const cv::Mat m = qv::make_mask(bgr, qv::VectorizeParams{});
    qv::write_bmp1(dir.filePath("img.bmp"), m.data, m.cols, m.rows, m.step[0]);
    for (const qv::TraceParams tp :
         {qv::TraceParams{0.0, 0.1, 1}, qv::TraceParams{1.333, 2.0, 1}}) {
        const auto pr = qv::run_process(
            potrace, qv::potrace_arguments(dir.filePath("img.bmp"), dir.filePath("img.svg"), tp));
        ASSERT_EQ(pr.status, qv::ProcessResult::Status::Finished);
        drawings.emplace_back("skull a=" + std::to_string(tp.alphamax),
                              qv::svg::read_svg_path_data(dir.filePath("img.svg")));
    }
    for (const auto& [name, data] : drawings) {
        for (const int epsilon : {0, 100}) {
            qv::VectorizeParams p;
            p.epsilon = epsilon;
            const auto held = qv::sample_path_data(data, m.rows, p);
            ASSERT_FALSE(held.empty()) << name;
            for (const std::size_t max_held : {std::size_t(0), std::size_t(2000)}) {
                qv::SampleLimits lim;
                lim.max_held_samples = max_held;
                const auto unheld = qv::sample_path_data(data, m.rows, p, lim);
                ASSERT_EQ(unheld.size(), held.size()) << name << " " << max_held;
                for (std::size_t i = 0; i < held.size(); ++i) {
                    ASSERT_EQ(unheld[i], held[i]) << name << " " << max_held << " contour " << i;
                }
            }
        }
    }
}

#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
// The address space in use now, in bytes.
std::size_t address_space() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(0).toULongLong() *
           static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Samples a drawing of two sides of 10 million samples each with the address
// space limited to 160 MB more than now, and exits with 0 when it succeeds.
[[noreturn]] void sample_long_sides_in_little_memory() {
    const rlim_t limit = address_space() + (rlim_t(160) << 20);
    const rlimit lim{limit, limit};
    setrlimit(RLIMIT_AS, &lim);
    try {
        const auto cs =
            qv::sample_path_data({"M0 0 L3e7 0 L3e7 10 L0 10 z"}, 10, qv::VectorizeParams{});
        std::_Exit(cs.size() == 1 ? 0 : 2);
    } catch (...) {
        std::_Exit(3);
    }
}

TEST(TraceSamplingDeathTest, AbsurdlyLongSegmentsCostNoMemoryForTheirSamples) {
    // Held in memory, their samples would take 320 MB.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sample_long_sides_in_little_memory(), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(TraceSampling, PathElementsAreSampledEachOnItsOwn) {
    const QByteArray d =
        "M100 100 c50 -80 150 -80 200 0 s-150 80 -200 0z m400 0 l100 0 a50 50 0 1 1 "
        "-100 0z M10 10 q100 200 300 0 t300 0 h-600z";
    const qv::VectorizeParams p;
    const auto one = qv::sample_path_data({d}, 80, p);
    const auto two = qv::sample_path_data({d, d}, 80, p);
    ASSERT_GE(one.size(), 3u);
    ASSERT_EQ(two.size(), 2 * one.size());
    for (std::size_t i = 0; i < two.size(); ++i) EXPECT_EQ(two[i], one[i % one.size()]);
}

}  // namespace

TEST_F(TraceRun, BrokenGeometryFailsTheRunMalformedDataFallsBack) {
    const cv::Mat m = shapes_mask();
    qv::VectorizeParams p;
    qv::TraceOptions opt;
    opt.potrace_program =
        fake("overflow", "printf '<svg><path d=\"M-1e15 0 L1e15 0 L0 5\"/></svg>' > \"$4\"");
    EXPECT_THROW(qv::run_potrace(m, qv::tracing_params(p), p, opt), qv::Error);
    EXPECT_EQ(leftovers(), 0);
    opt.potrace_program =
        fake("overflow_bad", "printf '<svg><path d=\"M-1e15 0 L1e15 0 L0 5 Q\"/></svg>' > \"$4\"");
    EXPECT_TRUE(qv::run_potrace(m, qv::tracing_params(p), p, opt).fallback);
}
