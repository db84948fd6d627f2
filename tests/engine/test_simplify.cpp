// Polyline thinning and the OpenCV fallback tracer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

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
