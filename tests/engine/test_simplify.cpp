// Polyline thinning and the OpenCV fallback tracer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/rdp_kept.h"
#include "engine/trace.h"

namespace {

using qv::Contour;

TEST(RdpSimplify, EdgeCases) {
    struct Case {
        const char* name;
        Contour in;
        double eps;
        Contour want;
    };
    const Case cases[] = {
        {"empty", {}, 0.025, {}},
        {"one point", {{1, 2}}, 0.025, {{1, 2}}},
        {"two points", {{1, 2}, {1, 2}}, 0.025, {{1, 2}, {1, 2}}},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0.025, {{0, 0}, {4, 4}}},
        {"exactly epsilon is dropped", {{0, 0}, {1, 0.5}, {2, 0}}, 0.5, {{0, 0}, {2, 0}}},
        {"above epsilon survives", {{0, 0}, {1, 0.5}, {2, 0}}, 0.4999, {{0, 0}, {1, 0.5}, {2, 0}}},
        {"0.03 off survives", {{0, 0}, {5, 0.03}, {10, 0}}, 0.025, {{0, 0}, {5, 0.03}, {10, 0}}},
        {"0.02 off is dropped", {{0, 0}, {5, 0.02}, {10, 0}}, 0.025, {{0, 0}, {10, 0}}},
        // beyond the segment, on its line: distance 0 to the infinite line
        {"beyond the segment", {{0, 0}, {15, 0}, {10, 0}}, 0.025, {{0, 0}, {10, 0}}},
        // coincident ends: plain distance from the end point, the farthest
        // splits; (1,0) then lies on the chord to (3,0)
        {"coincident ends",
         {{0, 0}, {1, 0}, {3, 0}, {1, 1}, {0, 0}},
         0.5,
         {{0, 0}, {3, 0}, {1, 1}, {0, 0}}},
        // ties: (12,1) and (13,1) are equally far from the chord; splitting
        // at the lower one keeps both, at the higher one would drop (12,1)
        {"tie lowest index",
         {{0, 0}, {12, 1}, {13, 1}, {17, -0.6}, {18, -0.6}, {20, 0}},
         0.3,
         {{0, 0}, {12, 1}, {13, 1}, {17, -0.6}, {20, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::rdp_simplify(c.in, c.eps), c.want) << c.name;
    }
}

TEST(RdpSimplify, LongContourRunsWithoutRecursion) {
    // A dense zigzag spiral of 200,000 points: every point is a corner, so
    // a recursive split would go about as deep as the contour is long.
    Contour in;
    const int n = 200000;
    in.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.001, r = 10 + i * 0.01 + ((i % 2) ? 0.5 : -0.5);
        in.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    const Contour out = qv::rdp_simplify(in, 0.025);
    EXPECT_GT(out.size(), in.size() * 99 / 100);
    EXPECT_EQ(out.front(), in.front());
    EXPECT_EQ(out.back(), in.back());
    // a smooth spiral thins but keeps its ends
    Contour smooth;
    for (int i = 0; i < n; ++i) smooth.emplace_back(i * 0.001, std::sin(i * 0.0001) * 50);
    const Contour s = qv::rdp_simplify(smooth, 0.025);
    EXPECT_LT(s.size(), 1000u);
    EXPECT_EQ(s.front(), smooth.front());
    EXPECT_EQ(s.back(), smooth.back());
}

// Ramer-Douglas-Peucker written plainly: the distance of every interior
// point through its square root, the first farthest point splitting.
Contour plain_rdp(const Contour& pts, double eps) {
    if (pts.size() < 3) return pts;
    std::vector<bool> keep(pts.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, pts.size() - 1}};
    while (!stack.empty()) {
        const auto [s, e] = stack.back();
        stack.pop_back();
        if (e <= s + 1) continue;
        const double x1 = pts[s].x, y1 = pts[s].y;
        const double dx = pts[e].x - x1, dy = pts[e].y - y1, l2 = dx * dx + dy * dy;
        double dmax = -1;
        std::size_t idx = 0;
        for (std::size_t i = s + 1; i < e; ++i) {
            double ex = pts[i].x - x1, ey = pts[i].y - y1;
            if (l2 != 0.0) {
                const double t = (ex * dx + ey * dy) / l2;
                ex = pts[i].x - (x1 + t * dx);
                ey = pts[i].y - (y1 + t * dy);
            }
            const double d = std::sqrt(ex * ex + ey * ey);
            if (d > dmax) {
                dmax = d;
                idx = i;
            }
        }
        if (dmax > eps) {
            keep[idx] = true;
            stack.emplace_back(s, idx);
            stack.emplace_back(idx, e);
        }
    }
    Contour out;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (keep[i]) out.push_back(pts[i]);
    }
    return out;
}

// The thinning keeps exactly the points of the plain form on outlines like
// the tracer's (dense samples of lines and curves), on exact ties and
// repeated points, near-collinear runs whose distances differ in the last
// bits, far from the origin, and with distances around the tolerance.
TEST(RdpSimplify, SameAsThePlainFormOnGeneratedOutlines) {
    cv::RNG rng(2024);
    std::vector<std::pair<std::string, Contour>> inputs;
    for (int k = 0; k < 40; ++k) {
        Contour c;
        const double ox = rng.uniform(0.0, k % 4 == 3 ? 1e5 : 4000.0),
                     oy = rng.uniform(0.0, 3000.0);
        const int corners = rng.uniform(3, 12);
        for (int j = 0; j < corners; ++j) {
            // straight runs sampled every 0.3 px, as the tracer's segments are
            const double ax = ox + rng.uniform(-300.0, 300.0), ay = oy + rng.uniform(-300.0, 300.0);
            const double bx = ox + rng.uniform(-300.0, 300.0), by = oy + rng.uniform(-300.0, 300.0);
            const int n = std::max(3, static_cast<int>(std::hypot(bx - ax, by - ay) / 0.3));
            for (int i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / n;
                c.emplace_back(ax + t * (bx - ax), ay + t * (by - ay));
            }
        }
        if (k % 5 == 1) {  // the ring closes where it started
            c.push_back(c.front());
        }
        inputs.emplace_back("lines " + std::to_string(k), std::move(c));
    }
    for (int k = 0; k < 10; ++k) {
        Contour c;
        const double r = rng.uniform(0.5, 400.0), cx = rng.uniform(0.0, 4000.0);
        const int n = std::max(8, static_cast<int>(2 * std::numbers::pi * r / 0.3));
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            c.emplace_back(cx + r * std::cos(a), 100 + r * std::sin(a));
        }
        inputs.emplace_back("circle " + std::to_string(k), std::move(c));
    }
    {
        // equal distances and repeated points
        Contour c;
        for (int i = 0; i < 400; ++i) c.emplace_back(i * 0.25, (i / 7) % 2 ? 0.5 : -0.5);
        for (int i = 0; i < 50; ++i) c.emplace_back(100, 3);
        inputs.emplace_back("ties and repeats", std::move(c));
        // distances that differ only in their last bits
        Contour d;
        for (int i = 0; i < 2000; ++i) {
            d.emplace_back(1000.0 + i * 0.1, 2000.0 + i * 0.1 + (i % 3) * 1e-13 + 1e-9 * (i % 2));
        }
        inputs.emplace_back("last bits", std::move(d));
    }
    for (const double eps : {0.025, 0.1, 0.5, 1.0}) {
        for (const auto& [name, c] : inputs) {
            Contour jittered = c;
            for (auto& p : jittered) p.y += rng.uniform(-eps, eps) * 0.6;
            EXPECT_EQ(qv::rdp_simplify(c, eps), plain_rdp(c, eps)) << name << " eps " << eps;
            EXPECT_EQ(qv::rdp_simplify(jittered, eps), plain_rdp(jittered, eps))
                << name << " jittered, eps " << eps;
        }
    }
}

// Contours sampled from drawings of straight and curved segments, as the
// tracer samples potrace's drawing, with the runs of each segment's samples.
struct Sampled {
    std::string name;
    Contour points;
    std::vector<qv::SampleRun> runs;
};

Sampled sampled(std::string name, const std::vector<qv::svg::Segment>& segs, double height) {
    Sampled out{std::move(name), {}, {}};
    for (const qv::svg::Segment& seg : segs) {
        out.runs.push_back({out.points.size(), seg.kind() == qv::svg::Segment::Kind::Line});
        const int n = qv::sample_count(seg.length());
        for (int j = 0; j < n; ++j) {
            const qv::svg::Point q = seg.point(static_cast<double>(j) / n);
            out.points.emplace_back(q.x / 10.0, height - q.y / 10.0);
        }
    }
    return out;
}

// Points are in tenths of a pixel, as in potrace's drawings.
std::vector<Sampled> sampled_drawings() {
    using qv::svg::Segment;
    std::vector<Sampled> out;
    cv::RNG rng(21);
    const auto polygon = [](const std::vector<qv::svg::Point>& v, bool curve_every_third) {
        std::vector<Segment> segs;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const qv::svg::Point a = v[i], b = v[(i + 1) % v.size()];
            if (curve_every_third && i % 3 == 2) {
                segs.push_back(Segment::cubic(a, {a.x + 40, a.y - 30}, {b.x - 20, b.y + 50}, b));
            } else {
                segs.push_back(Segment::line(a, b));
            }
        }
        return segs;
    };
    for (int k = 0; k < 12; ++k) {
        // Random polygons of many sizes, some far from the origin.
        const double offset = k % 4 == 3 ? 3e7 : rng.uniform(0.0, 40000.0);
        std::vector<qv::svg::Point> v;
        const int n = rng.uniform(3, 60);
        for (int i = 0; i < n; ++i) {
            v.push_back({offset + rng.uniform(0.0, 3000.0), offset + rng.uniform(0.0, 3000.0)});
        }
        out.push_back(sampled("polygon " + std::to_string(k), polygon(v, k % 2 == 1), 5000));
    }
    // Stair steps along pixel edges (potrace's polygons at corner threshold 0),
    // axis-parallel sides and equal distances everywhere.
    std::vector<qv::svg::Point> stairs;
    for (int i = 0; i < 40; ++i) {
        stairs.push_back({i * 10.0, i * 10.0});
        stairs.push_back({i * 10.0 + 10, i * 10.0});
    }
    stairs.push_back({400, 0});
    out.push_back(sampled("stairs", polygon(stairs, false), 400));
    // A square and a long thin sliver: ties between corners, runs almost on the chord.
    out.push_back(
        sampled("square", polygon({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, false), 100));
    out.push_back(sampled("sliver", polygon({{0, 0}, {90000, 1}, {90000, 2}, {0, 1}}, false), 100));
    // Nearly collinear segments, bent by a fraction of a unit in the last place.
    std::vector<qv::svg::Point> bent;
    for (int i = 0; i < 30; ++i) bent.push_back({i * 333.3, i * 111.1 + (i % 2) * 1e-11});
    bent.push_back({0, 5000});
    out.push_back(sampled("bent", polygon(bent, false), 9000));
    // Open paths whose middle segment runs parallel to the chord between the
    // ends, askew: its samples are all equally far from it but for rounding,
    // so the farthest is one inside the segment.
    for (int k = 0; k < 8; ++k) {
        const double dx = rng.uniform(100.0, 5000.0), dy = rng.uniform(-3000.0, 3000.0);
        const double ox = rng.uniform(-800.0, 800.0), oy = rng.uniform(200.0, 900.0);
        const qv::svg::Point a{0, 0}, b{dx * 0.2 + ox, dy * 0.2 + oy},
            c{dx * 0.8 + ox, dy * 0.8 + oy}, d{dx, dy};
        Sampled open =
            sampled("parallel " + std::to_string(k),
                    {Segment::line(a, b), Segment::line(b, c), Segment::line(c, d)}, 3000);
        open.runs.push_back({open.points.size(), false});
        open.points.emplace_back(d.x / 10.0, 3000 - d.y / 10.0);
        out.push_back(std::move(open));
    }
    return out;
}

TEST(RdpSimplify, StraightRunsAreThinnedAsPointByPoint) {
    for (const Sampled& c : sampled_drawings()) {
        ASSERT_GE(c.points.size(), 3u) << c.name;
        for (const double eps : {0.025, 0.1, 0.175, 1.0, 30.0}) {
            const std::vector<std::size_t> kept = qv::rdp_kept_runs(c.points, c.runs, eps, nullptr);
            Contour got;
            for (std::size_t i : kept) got.push_back(c.points[i]);
            EXPECT_EQ(got, qv::rdp_simplify(c.points, eps)) << c.name << " eps " << eps;
        }
    }
}

TEST(Fallback, AreaFilterHolesAndApproximation) {
    cv::Mat m(60, 80, CV_8UC1, cv::Scalar(0));
    m.at<uchar>(2, 2) = 255;                                    // area 0: dropped
    cv::rectangle(m, {10, 10}, {40, 40}, cv::Scalar(255), -1);  // 30x30 outline
    cv::rectangle(m, {20, 20}, {25, 25}, cv::Scalar(0), -1);    // hole
    cv::rectangle(m, {50, 10}, {52, 12}, cv::Scalar(255), -1);  // 2x2 area 4
    const cv::Mat before = m.clone();
    qv::VectorizeParams p;
    p.min_area = 0;
    const auto all = qv::findcontours_fallback(m, p);
    EXPECT_EQ(cv::norm(m, before, cv::NORM_INF), 0.0);  // mask unchanged
    ASSERT_EQ(all.size(), 3u);  // square, hole, small square; the lone pixel is dropped
    for (const auto& c : all) {
        for (const auto& q : c) {
            EXPECT_EQ(q.x, std::round(q.x));
            EXPECT_EQ(q.y, std::round(q.y));
        }
    }
    p.min_area = 4;  // equal to the small square's area: dropped
    EXPECT_EQ(qv::findcontours_fallback(m, p).size(), 2u);
    p.min_area = 3;
    EXPECT_EQ(qv::findcontours_fallback(m, p).size(), 3u);

    // epsilon 100: approxPolyDP with 5 % of the perimeter, closed
    cv::Mat disc(100, 100, CV_8UC1, cv::Scalar(0));
    cv::circle(disc, {50, 50}, 40, cv::Scalar(255), -1);
    p.min_area = 0;
    p.epsilon = 100;
    const auto approx = qv::findcontours_fallback(disc, p);
    std::vector<std::vector<cv::Point>> raw;
    cv::findContours(disc.clone(), raw, cv::RETR_CCOMP, cv::CHAIN_APPROX_TC89_KCOS);
    ASSERT_EQ(approx.size(), 1u);
    std::vector<cv::Point> want;
    cv::approxPolyDP(raw[0], want, 0.05 * cv::arcLength(raw[0], true), true);
    ASSERT_EQ(approx[0].size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(approx[0][i], cv::Point2d(want[i]));
    EXPECT_TRUE(qv::findcontours_fallback(cv::Mat(10, 10, CV_8UC1, cv::Scalar(0)), p).empty());
}

}  // namespace
