// potrace in this process: the drawing of its library, segment for segment,
// is the one the potrace program's SVG output parses into, so every contour
// is the same; cancel and the time limit still stop a run.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "engine/trace.h"
#include "engine/tracers/potrace_io/bmp1.h"
#include "engine/tracers/potrace_io/run_process.h"
#include "engine/tracers/potrace_io/svg_path.h"
#include "engine/tracers/potrace_lib.h"
#include "platform/error.h"

namespace {

using qv::svg::Segment;

// Ink (level 0) and background shapes drawn over each other, so the drawing
// has outer paths, holes and shapes inside holes, curves and corners.
cv::Mat shapes(int w, int h, std::uint64_t seed) {
    cv::RNG rng(seed);
    cv::Mat m(h, w, CV_8UC1, cv::Scalar(255));
    const int n = 4 + (w * h) / 4000;
    for (int i = 0; i < n; ++i) {
        const cv::Point c(rng.uniform(0, w), rng.uniform(0, h));
        const int r = rng.uniform(1, std::max(2, std::min(w, h) / 3));
        const cv::Scalar ink(i % 3 == 2 ? 255 : 0);
        switch (rng.uniform(0, 4)) {
            case 0:
                cv::circle(m, c, r, ink, -1, cv::LINE_AA);
                break;
            case 1:
                cv::rectangle(m, c, c + cv::Point(r, r / 2 + 1), ink, -1);
                break;
            case 2:
                cv::ellipse(m, c, cv::Size(r, r / 3 + 1), rng.uniform(0.0, 180.0), 0, 360, ink,
                            rng.uniform(1, 4));
                break;
            default:
                cv::line(m, c, {rng.uniform(0, w), rng.uniform(0, h)}, ink, rng.uniform(1, 5));
        }
    }
    // Anti-aliased edges: anything not white is ink, as a threshold would.
    return m;
}

cv::Mat noise(int w, int h, std::uint64_t seed) {
    cv::Mat m(h, w, CV_8UC1);
    cv::RNG(seed).fill(m, cv::RNG::UNIFORM, 0, 2);
    return m * 255;
}

struct Case {
    std::string name;
    cv::Mat mask;
};

std::vector<Case> masks() {
    std::vector<Case> out;
    // Widths around the 32- and 64-bit word boundaries of the bitmap.
    for (const int w : {1, 31, 32, 33, 63, 64, 65, 127, 130, 257}) {
        out.push_back(
            {"shapes " + std::to_string(w), shapes(w, 97, static_cast<std::uint64_t>(w))});
    }
    out.push_back({"shapes large", shapes(900, 700, 7)});
    out.push_back({"noise", noise(150, 110, 3)});
    cv::Mat checker(40, 70, CV_8UC1);
    for (int y = 0; y < checker.rows; ++y) {
        for (int x = 0; x < checker.cols; ++x) checker.at<uchar>(y, x) = (x + y) % 2 ? 255 : 0;
    }
    out.push_back({"checkerboard", checker});
    out.push_back({"all ink", cv::Mat(20, 30, CV_8UC1, cv::Scalar(0))});
    out.push_back({"blank", cv::Mat(20, 30, CV_8UC1, cv::Scalar(255))});
    // A view into a larger image: rows with a stride of their own.
    const cv::Mat big = shapes(300, 200, 11);
    out.push_back({"roi", big(cv::Rect(17, 9, 201, 150))});
    return out;
}

// Corner threshold, optimisation tolerance, speckle size: the ends of the
// window's ranges and values between them.
const std::vector<qv::TraceParams>& params() {
    static const std::vector<qv::TraceParams> table = {
        {0.0, 0.1, 0},    {0.0, 0.1, 1},    {0.5320, 0.1, 1},   {1.33, 0.1, 1},
        {1.33, 2.0, 200}, {0.2394, 0.7, 5}, {0.9975, 1.58, 13},
    };
    return table;
}

std::vector<Segment> program_segments(const QString& potrace, const cv::Mat& mask,
                                      const qv::TraceParams& tp) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const cv::Mat m = mask.clone();
    qv::write_bmp1(dir.filePath("m.bmp"), m.data, m.cols, m.rows, m.step[0]);
    const auto pr = qv::run_process(
        potrace, qv::potrace_arguments(dir.filePath("m.bmp"), dir.filePath("m.svg"), tp), {});
    EXPECT_EQ(pr.status, qv::ProcessResult::Status::Finished);
    std::vector<Segment> out;
    const auto elements = qv::svg::read_svg_path_data(dir.filePath("m.svg"));
    EXPECT_EQ(elements.size(), 1u);
    for (const QByteArray& d : elements) {
        for (const Segment& s : qv::svg::parse_path_data(std::string_view(d.data(), d.size()))) {
            out.push_back(s);
        }
    }
    return out;
}

bool same(const Segment& a, const Segment& b) {
    if (a.kind() != b.kind() || !(a.end() == b.end())) return false;
    const int n = a.kind() == Segment::Kind::Cubic ? 4 : 2;
    for (int i = 0; i < n; ++i) {
        if (!(a.control(i) == b.control(i))) return false;
    }
    return true;
}

class PotraceLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!qv::potrace_library_available()) GTEST_SKIP() << "built without potrace's library";
        potrace_ = qv::resolve_program("potrace");
        ASSERT_FALSE(potrace_.isEmpty()) << "potrace is not installed";
    }
    QString potrace_;
};

TEST_F(PotraceLibrary, DrawingIsTheProgramsSegmentForSegment) {
    for (const Case& c : masks()) {
        for (const qv::TraceParams& tp : params()) {
            const std::string what = c.name + " alphamax " + std::to_string(tp.alphamax) +
                                     " opttol " + std::to_string(tp.opttol) + " turdsize " +
                                     std::to_string(tp.turdsize);
            const std::vector<Segment> want = program_segments(potrace_, c.mask, tp);
            const qv::PotraceLibOutcome r = qv::potrace_lib_trace(c.mask, tp, 60000, nullptr);
            ASSERT_EQ(r.status, qv::PotraceLibOutcome::Status::Done) << what;
            std::vector<Segment> got;
            r.drawing->for_each_path([&](const std::vector<Segment>& segs) {
                EXPECT_FALSE(segs.empty()) << what;
                // Each path is closed where it started.
                if (!segs.empty()) {
                    EXPECT_EQ(segs.front().start(), segs.back().end()) << what;
                }
                got.insert(got.end(), segs.begin(), segs.end());
            });
            EXPECT_EQ(r.drawing->segment_count(), got.size()) << what;
            ASSERT_EQ(got.size(), want.size()) << what;
            std::size_t differ = 0;
            for (std::size_t i = 0; i < got.size(); ++i) differ += same(got[i], want[i]) ? 0 : 1;
            EXPECT_EQ(differ, 0u) << what;
        }
    }
}

TEST_F(PotraceLibrary, ContoursAreTheProgramsAtEverySetting) {
    const std::vector<Case> all = masks();
    for (const Case& c : {all[6], all[10], all[11], all.back()}) {
        for (const int epsilon : {0, 40, 100}) {
            for (const int smooth : {0, 3, 100}) {
                qv::VectorizeParams p;
                p.epsilon = epsilon;
                p.smooth = smooth;
                p.min_area = epsilon * 3;
                qv::TraceOptions external;
                external.tracer = qv::Tracer::PotraceProgram;
                const qv::TraceResult want = qv::trace(c.mask, p, external);
                const qv::TraceResult got = qv::trace(c.mask, p);
                ASSERT_FALSE(want.fallback) << c.name;
                EXPECT_FALSE(got.fallback) << c.name;
                EXPECT_EQ(got.contours, want.contours)
                    << c.name << " epsilon " << epsilon << " smooth " << smooth;
            }
        }
    }
}

// A mask handed over is let go while potrace traces; what the fallback would
// need of it comes back from potrace's bitmap, every level other than 0 as
// background.
TEST_F(PotraceLibrary, ATakenMaskIsLetGoAndComesBackFromTheBitmap) {
    std::vector<Case> all = masks();
    cv::Mat levels(37, 71, CV_8UC1);
    cv::RNG(9).fill(levels, cv::RNG::UNIFORM, 0, 4);  // 0..3: some ink, other levels
    all.push_back({"levels", levels});
    const qv::TraceParams tp = params()[1];
    const qv::VectorizeParams p;
    for (const Case& c : all) {
        cv::Mat given = c.mask.clone();
        const qv::PotraceLibOutcome r = qv::potrace_lib_trace(std::move(given), tp, 60000, nullptr);
        EXPECT_TRUE(given.empty()) << c.name;
        ASSERT_EQ(r.status, qv::PotraceLibOutcome::Status::Done) << c.name;
        const cv::Mat back = r.drawing->mask();
        ASSERT_EQ(back.size(), c.mask.size()) << c.name;
        EXPECT_EQ(cv::countNonZero(back != ((c.mask != 0) & 255)), 0) << c.name;

        const qv::PotraceLibOutcome kept = qv::potrace_lib_trace(c.mask, tp, 60000, nullptr);
        std::vector<Segment> a, b;
        r.drawing->for_each_path([&](const auto& s) { a.insert(a.end(), s.begin(), s.end()); });
        kept.drawing->for_each_path([&](const auto& s) { b.insert(b.end(), s.begin(), s.end()); });
        ASSERT_EQ(a.size(), b.size()) << c.name;
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(same(a[i], b[i])) << c.name;

        cv::Mat again = c.mask.clone();
        EXPECT_EQ(qv::trace(std::move(again), p).contours, qv::trace(c.mask, p).contours) << c.name;
    }
}

// Large enough that potrace's library works on it for a good while.
cv::Mat slow_mask() {
    return noise(1500, 1500, 5);
}

TEST_F(PotraceLibrary, CancelAndTimeLimitStopTheRun) {
    const cv::Mat m = slow_mask();
    const qv::VectorizeParams p;
    using Clock = std::chrono::steady_clock;

    std::atomic<bool> cancel{true};
    qv::TraceOptions opt;
    opt.cancel = &cancel;
    EXPECT_THROW(qv::trace(m, p, opt), qv::Cancelled);

    cancel = false;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const auto t0 = Clock::now();
    EXPECT_THROW(qv::trace(m, p, opt), qv::Cancelled);
    setter.join();
    // A guard against waiting for the whole run, not a timing figure.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(30));

    qv::TraceOptions limited;
    limited.timeout_ms = 20;
    try {
        qv::trace(m, p, limited);
        ADD_FAILURE() << "no time-out";
    } catch (const qv::Cancelled&) {
        ADD_FAILURE() << "cancelled";
    } catch (const qv::Error& e) {
        EXPECT_NE(std::string(e.what()).find("potrace"), std::string::npos) << e.what();
    }
    // A fresh run after the abandoned ones traces in full.
    EXPECT_FALSE(qv::trace(masks()[10].mask, p).fallback);
}

// A program named other than the default is run as a program.
TEST_F(PotraceLibrary, ANamedProgramIsStillRun) {
    qv::TraceOptions opt;
    opt.potrace_program = QStringLiteral("quorvane-no-such-potrace");
    EXPECT_TRUE(qv::trace(masks()[10].mask, qv::VectorizeParams{}, opt).fallback);
}

}  // namespace
