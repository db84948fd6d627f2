// Centre-line tracing: strokes of known centre lines drawn at many widths, with
// rough edges, checked against their true centres and ends; the skeleton
// against scikit-image's; auto mode on mixed artwork.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/tracers/centerline.h"
#include "engine/tracers/centerline_graph.h"
#include "engine/vectorize.h"
#include "settings/param_table.h"
#include "testutil.h"

namespace {

using Polyline = std::vector<cv::Point>;

double seg_dist(cv::Point2d p, cv::Point2d a, cv::Point2d b) {
    const cv::Point2d d = b - a;
    const double l2 = d.dot(d);
    const double t = l2 > 0 ? std::clamp((p - a).dot(d) / l2, 0.0, 1.0) : 0.0;
    const cv::Point2d q = a + t * d;
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Distance from p to the nearest of the true centre lines (pixel centres at + 0.5).
double centre_dist(cv::Point2d p, const std::vector<Polyline>& truth) {
    double best = INFINITY;
    for (const Polyline& l : truth)
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            best = std::min(best, seg_dist(p, cv::Point2d(l[i]) + cv::Point2d(0.5, 0.5),
                                           cv::Point2d(l[i + 1]) + cv::Point2d(0.5, 0.5)));
    return best;
}

double path_length(const qv::Contour& c) {
    double len = 0;
    for (std::size_t i = 1; i < c.size(); ++i) len += cv::norm(c[i] - c[i - 1]);
    return len;
}

// Ink 255 on 0 of the strokes at the given width; with noise, the edges are
// made rough the way a scan's are: the drawing blurred, grain added and
// thresholded again.
cv::Mat draw(const std::vector<Polyline>& truth, int width, bool noise, cv::Size size = {240, 200},
             unsigned seed = 1) {
    cv::Mat ink = cv::Mat::zeros(size, CV_8UC1);
    for (const Polyline& l : truth)
        cv::polylines(ink, std::vector<Polyline>{l}, false, cv::Scalar(255), width, cv::LINE_8);
    if (!noise) return ink;
    cv::Mat grey, grain(size, CV_32F);
    ink.convertTo(grey, CV_32F);
    cv::GaussianBlur(grey, grey, {0, 0}, 1.0);
    cv::theRNG().state = seed;
    cv::randn(grain, 0.0, 40.0);
    grey += grain;
    return grey > 127.5;
}

Polyline arc(cv::Point c, double radius, double from_deg, double to_deg) {
    Polyline l;
    for (int i = 0; i <= 60; ++i) {
        const double a = (from_deg + (to_deg - from_deg) * i / 60.0) * CV_PI / 180.0;
        l.emplace_back(static_cast<int>(std::lround(c.x + radius * std::cos(a))),
                       static_cast<int>(std::lround(c.y + radius * std::sin(a))));
    }
    return l;
}

struct Shape {
    const char* name;
    std::vector<Polyline> strokes;   // the true centre lines
    std::size_t paths;               // strokes a good tracing gives
    std::vector<cv::Point> ends;     // where open paths may end
    std::vector<cv::Point> corners;  // corners and crossings of the centre lines
};

std::vector<Shape> shapes() {
    return {
        {"horizontal", {{{30, 100}, {210, 100}}}, 1, {{30, 100}, {210, 100}}, {}},
        {"diagonal", {{{30, 170}, {200, 30}}}, 1, {{30, 170}, {200, 30}}, {}},
        {"steep", {{{100, 20}, {130, 180}}}, 1, {{100, 20}, {130, 180}}, {}},
        {"arc", {arc({120, 110}, 70, 200, 340)}, 1, {}, {}},
        {"letter L", {{{60, 30}, {60, 170}, {190, 170}}}, 1, {{60, 30}, {190, 170}}, {{60, 170}}},
        {"letter V", {{{40, 30}, {120, 170}, {200, 30}}}, 1, {{40, 30}, {200, 30}}, {{120, 170}}},
        {"cross X",
         {{{40, 30}, {200, 170}}, {{40, 170}, {200, 30}}},
         2,
         {{40, 30}, {200, 170}, {40, 170}, {200, 30}},
         {{120, 100}}},
        {"plus",
         {{{30, 100}, {210, 100}}, {{120, 20}, {120, 180}}},
         2,
         {{30, 100}, {210, 100}, {120, 20}, {120, 180}},
         {{120, 100}}},
        // The stem ends on the bar: its top end is a junction.
        {"letter T",
         {{{30, 30}, {210, 30}}, {{120, 30}, {120, 180}}},
         2,
         {{30, 30}, {210, 30}, {120, 30}, {120, 180}},
         {{120, 30}}},
    };
}

double dist_to(cv::Point2d p, const std::vector<cv::Point>& pts) {
    double best = INFINITY;
    for (const cv::Point& q : pts)
        best = std::min(best, cv::norm(p - (cv::Point2d(q) + cv::Point2d(0.5, 0.5))));
    return best;
}

// Every path within a quarter of the stroke width of the true centre lines
// (within half of it where strokes meet or turn: the middle of a corner lies
// off both centre lines), its free ends within a stroke width of true ends,
// one path per stroke and no spur.
TEST(Centerline, StrokesFollowTheirTrueCentresAtEveryWidth) {
    for (const Shape& s : shapes()) {
        for (const int w : {2, 3, 5, 9, 15, 25}) {
            for (const bool noise : {false, true}) {
                if (noise && w < 9) continue;  // rough edges would be a third of the stroke
                SCOPED_TRACE(std::string(s.name) + " width " + std::to_string(w) +
                             (noise ? " noisy" : ""));
                const cv::Mat ink = draw(s.strokes, w, noise);
                const qv::Contours paths = qv::trace_centerlines(ink);
                EXPECT_EQ(paths.size(), s.paths);
                // Below 4 px the drawn stroke itself is off its centre by up to a pixel.
                const double tol = std::max(w / 4.0, 1.0);
                double worst = 0, worst_at_corner = 0;
                for (const qv::Contour& c : paths) {
                    ASSERT_GE(c.size(), 2u);
                    for (std::size_t i = 0; i + 1 < c.size(); ++i)
                        for (int k = 0; k <= 10; ++k) {
                            const cv::Point2d p = c[i] + (c[i + 1] - c[i]) * (k / 10.0);
                            const double d = centre_dist(p, s.strokes);
                            // Near the true ends the end check below applies.
                            if (dist_to(p, s.ends) <= w && dist_to(p, s.corners) > 1.5 * w + 2.0)
                                continue;
                            double& into =
                                dist_to(p, s.corners) <= 1.5 * w + 2.0 ? worst_at_corner : worst;
                            into = std::max(into, d);
                        }
                    EXPECT_GT(path_length(c), w);  // no spur survives as a path
                    if (c.front() == c.back() || s.ends.empty()) continue;
                    for (const cv::Point2d& end : {c.front(), c.back()})
                        EXPECT_LE(dist_to(end, s.ends), (noise ? 1.25 * w : w) + 1.5) << end;
                }
                EXPECT_LE(worst, tol);
                EXPECT_LE(worst_at_corner, std::max(w / 2.0, 1.5));
            }
        }
    }
}

TEST(Centerline, ArcEndsNearTrueEnds) {
    const Polyline a = arc({120, 110}, 70, 200, 340);
    for (const int w : {3, 9, 21}) {
        const qv::Contours paths = qv::trace_centerlines(draw({a}, w, false));
        ASSERT_EQ(paths.size(), 1u) << w;
        const cv::Point2d e0 = cv::Point2d(a.front()) + cv::Point2d(0.5, 0.5);
        const cv::Point2d e1 = cv::Point2d(a.back()) + cv::Point2d(0.5, 0.5);
        const qv::Contour& c = paths[0];
        const double d = std::min(std::max(cv::norm(c.front() - e0), cv::norm(c.back() - e1)),
                                  std::max(cv::norm(c.front() - e1), cv::norm(c.back() - e0)));
        EXPECT_LE(d, w) << w;
    }
}

TEST(Centerline, RingIsOneClosedPathAndSmallGapsAreBridged) {
    cv::Mat ring = cv::Mat::zeros(200, 200, CV_8UC1);
    cv::circle(ring, {100, 100}, 60, cv::Scalar(255), 7);
    qv::Contours paths = qv::trace_centerlines(ring);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].front(), paths[0].back());
    for (const cv::Point2d& p : paths[0])
        EXPECT_NEAR(cv::norm(p - cv::Point2d(100.5, 100.5)), 60.0, 1.75);

    // A line broken by a two-pixel gap stays one stroke.
    cv::Mat broken = draw({{{20, 100}, {220, 100}}}, 7, false);
    broken.colRange(110, 112).setTo(0);
    paths = qv::trace_centerlines(broken);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_GT(path_length(paths[0]), 180.0);
    // Two separate strokes far apart stay two.
    cv::Mat apart = draw({{{20, 100}, {100, 100}}, {{140, 100}, {220, 100}}}, 7, false);
    EXPECT_EQ(qv::trace_centerlines(apart).size(), 2u);
}

TEST(Centerline, EmptyInkAndCancel) {
    EXPECT_TRUE(qv::trace_centerlines(cv::Mat::zeros(50, 50, CV_8UC1)).empty());
    // Ink touching the image's edges is traced to the edge.
    cv::Mat full = cv::Mat::zeros(40, 100, CV_8UC1);
    full.rowRange(15, 24).setTo(255);
    const qv::Contours edge = qv::trace_centerlines(full);
    ASSERT_EQ(edge.size(), 1u);
    std::atomic<bool> cancel{true};
    qv::CenterlineOptions opt;
    opt.cancel = &cancel;
    EXPECT_THROW(qv::trace_centerlines(full, opt), qv::Cancelled);
}

// A run on a noise picture (every step busy: thousands of junctions, spurs and
// gap candidates) is stopped from another thread wherever it is: at a point
// early, in the middle and late in the run, the cancel set by the other thread
// is seen at the very next look at the flag, and Cancelled comes out instead of
// a result. The looks come every few thousand units of work, so a noise picture
// of a third of a megapixel passes many of them.
TEST(Centerline, NoisePictureIsCancelledFromAnotherThreadWhereverItIs) {
    cv::Mat ink(600, 600, CV_8UC1);
    cv::RNG rng(7);
    rng.fill(ink, cv::RNG::UNIFORM, 0, 2);
    ink *= 255;

    int total = 0;
    qv::CenterlineOptions counting;
    counting.checkpoint = [&] { ++total; };
    const qv::Contours full = qv::trace_centerlines(ink, counting);
    ASSERT_FALSE(full.empty());
    ASSERT_GT(total, 100);

    for (const int stop_at : {1, total / 4, total / 2, total - total / 8}) {
        std::atomic<bool> cancel{false};
        std::promise<void> reached;
        std::future<void> reached_f = reached.get_future();
        std::promise<void> set;
        std::future<void> set_f = set.get_future();
        // The other thread sets the flag once the run has come to stop_at.
        std::thread canceller([&] {
            reached_f.wait();
            cancel.store(true);
            set.set_value();
        });
        int seen = 0, after_cancel = 0;
        qv::CenterlineOptions opt;
        opt.cancel = &cancel;
        opt.checkpoint = [&] {
            ++seen;
            if (cancel.load()) ++after_cancel;
            if (seen == stop_at) {
                reached.set_value();
                set_f.wait();
            }
        };
        bool cancelled = false;
        try {
            qv::trace_centerlines(ink, opt);
        } catch (const qv::Cancelled&) {
            cancelled = true;
        }
        canceller.join();
        EXPECT_TRUE(cancelled) << "stop at " << stop_at << " of " << total;
        EXPECT_EQ(seen, stop_at) << "went on after the cancel";
        EXPECT_EQ(after_cancel, 0);
    }
}

// A step that cannot look at the flag itself (OpenCV's) is watched from the
// running thread: a cancel set while it runs comes out as Cancelled while the
// step is still busy; without a cancel its result or its exception comes out,
// and without a flag it runs in the calling thread.
TEST(Centerline, CancelIsSeenWhileAnOpenCvStepRuns) {
    std::atomic<bool> cancel{false};
    qv::CenterlineOptions opt;
    opt.cancel = &cancel;
    qv::centerline::Checkpoints cp(opt);
    EXPECT_EQ(cp.watched([] { return 42; }), 42);
    EXPECT_THROW(cp.watched([]() -> int { throw std::runtime_error("step failed"); }),
                 std::runtime_error);
    const std::thread::id caller = std::this_thread::get_id();
    qv::CenterlineOptions no_flag;
    qv::centerline::Checkpoints plain(no_flag);
    EXPECT_EQ(plain.watched([] { return std::this_thread::get_id(); }), caller);

    // The step waits (at most a minute, against a hang) until the test lets it go.
    auto release = std::make_shared<std::promise<void>>();
    auto running = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::future<void> started = running->get_future();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread canceller([&] {
        started.wait();
        cancel.store(true);
    });
    EXPECT_THROW(cp.watched([released, running, finished] {
        running->set_value();
        released.wait_for(std::chrono::minutes(1));
        finished->store(true);
        return 0;
    }),
                 qv::Cancelled);
    EXPECT_FALSE(finished->load()) << "the cancel waited for the step";
    canceller.join();
    release->set_value();
}

// scikit-image's skeletonize on the same mask agrees within a pixel away from
// the ends and junctions.
TEST(Centerline, SkeletonAgreesWithScikitImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<Shape> all = shapes();
    for (const Shape& s : all) {
        for (const int w : {3, 9, 17}) {
            SCOPED_TRACE(std::string(s.name) + " width " + std::to_string(w));
            const cv::Mat ink = draw(s.strokes, w, false);
            const QString in = dir.filePath("ink.png"), out = dir.filePath("skel.png");
            ASSERT_TRUE(cv::imwrite(in.toStdString(), ink));
            const auto r = qvtest::python_oracle("skeleton_oracle.py", {in, out});
            ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
            const cv::Mat theirs = cv::imread(out.toStdString(), cv::IMREAD_GRAYSCALE);
            const cv::Mat ours = qv::skeleton_of(ink);
            ASSERT_EQ(theirs.size(), ours.size());
            // Distances to the nearest pixel of each skeleton.
            cv::Mat to_theirs, to_ours;
            cv::distanceTransform(theirs == 0, to_theirs, cv::DIST_L2, cv::DIST_MASK_PRECISE);
            cv::distanceTransform(ours == 0, to_ours, cv::DIST_L2, cv::DIST_MASK_PRECISE);
            // Away from ends, corners and crossings (by a stroke width and a half).
            cv::Mat near_nodes = cv::Mat::zeros(ink.size(), CV_8UC1);
            for (const Polyline& l : s.strokes)
                for (const cv::Point& p : {l.front(), l.back()})
                    cv::circle(near_nodes, p, w * 3 / 2 + 3, 255, -1);
            for (const cv::Point& p : s.corners) cv::circle(near_nodes, p, 2 * w + 4, 255, -1);
            int counted = 0, off = 0;
            for (int y = 0; y < ink.rows; ++y)
                for (int x = 0; x < ink.cols; ++x) {
                    if (near_nodes.at<uchar>(y, x)) continue;
                    if (ours.at<uchar>(y, x)) {
                        ++counted;
                        off += to_theirs.at<float>(y, x) > 1.5f;
                    }
                    if (theirs.at<uchar>(y, x)) off += to_ours.at<float>(y, x) > 1.5f;
                }
            EXPECT_GT(counted, 20);
            EXPECT_EQ(off, 0);
        }
    }
}

TEST(Centerline, AutoModeKeepsFilledPartsAsOutlinesAndThinTextAsLines) {
    // A filled disc and thin text beside it, dark on white.
    cv::Mat img(300, 600, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Point centre(110, 150);
    const int radius = 80;
    cv::circle(img, centre, radius, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::putText(img, "Tekst", {230, 180}, cv::FONT_HERSHEY_SIMPLEX, 2.5, cv::Scalar(0, 0, 0), 5);
    qv::VectorizeParams p;
    p.mode = qv::TraceMode::Auto;
    p.mm_width = 600;      // 1 mm per pixel
    p.max_stroke_mm = 12;  // the text's strokes are about 5 px, the disc 161
    for (const bool use_potrace : {true, false}) {
        SCOPED_TRACE(use_potrace ? "potrace" : "fallback");
        qv::VectorizeOptions opt;
        opt.trace.tracer = use_potrace ? qv::Tracer::Potrace : qv::Tracer::Contours;
        const qv::VectorizeResult r = qv::vectorize(img, p, opt);
        ASSERT_FALSE(r.contours.empty());
        ASSERT_GE(r.open_paths.size(), 4u);  // at least one per letter
        for (const qv::Contour& c : r.contours)
            for (const cv::Point2d& q : c)
                EXPECT_NEAR(cv::norm(q - cv::Point2d(centre)), radius, 3.0);
        for (const qv::Contour& c : r.open_paths) {
            ASSERT_GE(c.size(), 2u);
            for (const cv::Point2d& q : c) EXPECT_GT(q.x, 220.0);
        }
    }
    // Mode outline (the default) makes no open paths, centerline no outlines.
    p.mode = qv::TraceMode::Outline;
    const qv::VectorizeResult outline = qv::vectorize(img, p);
    EXPECT_TRUE(outline.open_paths.empty());
    EXPECT_FALSE(outline.contours.empty());
    p.mode = qv::TraceMode::Centerline;
    const qv::VectorizeResult centre_lines = qv::vectorize(img, p);
    EXPECT_TRUE(centre_lines.contours.empty());
    EXPECT_GE(centre_lines.open_paths.size(), 5u);
}

TEST(Centerline, ModeRowsInTheParameterTable) {
    const qv::ParamRow* mode = qv::find_param_flag("--mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->kind, qv::ParamKind::Choice);
    ASSERT_EQ(mode->choices.size(), 3u);
    EXPECT_STREQ(mode->choices[1].cli_name, "centerline");
    EXPECT_EQ(qv::param_default(*mode), 0.0);
    qv::VectorizeParams p;
    qv::set_param_value(p, *mode, 2);
    EXPECT_EQ(p.mode, qv::TraceMode::Auto);
    const qv::ParamRow* stroke = qv::find_param_flag("--max-stroke");
    ASSERT_NE(stroke, nullptr);
    EXPECT_STREQ(stroke->shown_by, "mode");
}

// Our thinning visits only the ink's edge, pass after pass; it must give
// exactly OpenCV contrib's whole-image Zhang-Suen thinning.
TEST(Centerline, ThinningEqualsOpenCvContrib) {
    cv::RNG rng(17);
    struct Case {
        const char* name;
        cv::Mat ink;
    };
    std::vector<Case> cases;
    cv::Mat blobs = cv::Mat::zeros(240, 320, CV_8UC1);
    for (int i = 0; i < 25; ++i)
        cv::circle(blobs, {rng.uniform(0, 320), rng.uniform(0, 240)}, rng.uniform(2, 40), 255, -1);
    cases.push_back({"blobs", blobs});
    cv::Mat strokes = cv::Mat::zeros(200, 200, CV_8UC1);
    for (int i = 0; i < 12; ++i)
        cv::line(strokes, {rng.uniform(0, 200), rng.uniform(0, 200)},
                 {rng.uniform(0, 200), rng.uniform(0, 200)}, 255, rng.uniform(1, 15));
    cases.push_back({"strokes", strokes});
    cv::Mat noise(120, 150, CV_8UC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 2);
    cases.push_back({"noise", noise * 255});
    cases.push_back({"full", cv::Mat(60, 80, CV_8UC1, cv::Scalar(255))});
    cases.push_back({"empty", cv::Mat::zeros(30, 30, CV_8UC1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat padded, theirs;
        cv::copyMakeBorder(c.ink, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, 0);
        cv::ximgproc::thinning(padded, theirs, cv::ximgproc::THINNING_ZHANGSUEN);
        const cv::Mat ours = qv::skeleton_of(c.ink);
        EXPECT_EQ(cv::countNonZero(ours != theirs(cv::Rect(1, 1, c.ink.cols, c.ink.rows))), 0);
    }
}

}  // namespace
