// Curves: the tracer's segments kept per contour (same index as the sampled
// contours, filtered with them), biarcs within the tolerance with smooth
// joins kept smooth, and arcs through the points of contours without curves.
#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "engine/curves.h"
#include "engine/trace.h"
#include "engine/vectorize.h"

namespace {

using qv::Curve;
using qv::CurveSegment;
using Kind = qv::CurveSegment::Kind;

// Largest distance between a cubic and a chain of segments, both ways, on dense samples.
double max_distance(const CurveSegment& cubic, const Curve& fit) {
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        const cv::Point2d p = qv::curve_point(cubic, i / 2000.0);
        double best = INFINITY;
        for (const CurveSegment& s : fit) best = std::min(best, qv::distance_to_segment(s, p));
        worst = std::max(worst, best);
    }
    for (const CurveSegment& s : fit) {
        for (int i = 0; i <= 200; ++i) {
            worst = std::max(worst, qv::distance_to_segment(cubic, qv::curve_point(s, i / 200.0)));
        }
    }
    return worst;
}

cv::Point2d unit(cv::Point2d v) {
    return v / std::hypot(v.x, v.y);
}

// The direction of travel at t (0 or 1) of a segment.
cv::Point2d tangent_at(const CurveSegment& s, double t) {
    const double h = 1e-7;
    return t == 0 ? unit(qv::curve_point(s, h) - s.a) : unit(s.b - qv::curve_point(s, 1 - h));
}

TEST(Biarcs, StayWithinToleranceAndKeepTangents) {
    const double k = 0.5522847498;  // a quarter circle of radius 100
    const struct {
        const char* name;
        CurveSegment cubic;
    } cases[] = {
        {"quarter circle", CurveSegment::cubic({100, 0}, {100, 100 * k}, {100 * k, 100}, {0, 100})},
        {"s-curve", CurveSegment::cubic({0, 0}, {50, 80}, {50, -80}, {100, 0})},
        {"tight hook", CurveSegment::cubic({0, 0}, {30, 0}, {30, 3}, {0, 3})},
        {"loop-like", CurveSegment::cubic({0, 0}, {100, 100}, {-100, 100}, {10, 0})},
        {"start control on the end point", CurveSegment::cubic({0, 0}, {0, 0}, {40, 30}, {60, 0})},
        {"straight", CurveSegment::cubic({0, 0}, {10, 1e-4}, {20, -1e-4}, {30, 0})},
    };
    for (const auto& c : cases) {
        for (const double tol : {0.5, 0.01, 0.001}) {
            SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol));
            const Curve fit = qv::fit_biarcs({c.cubic}, tol);
            ASSERT_FALSE(fit.empty());
            EXPECT_LE(max_distance(c.cubic, fit), tol);
            // A chain from the cubic's start to its end, smooth at every join.
            EXPECT_EQ(fit.front().a, c.cubic.a);
            EXPECT_EQ(fit.back().b, c.cubic.b);
            for (std::size_t i = 0; i + 1 < fit.size(); ++i) {
                EXPECT_EQ(fit[i].b, fit[i + 1].a);
                const cv::Point2d u = tangent_at(fit[i], 1), v = tangent_at(fit[i + 1], 0);
                EXPECT_GT(u.dot(v), std::cos(1e-3)) << "join " << i;
            }
            for (const CurveSegment& s : fit) EXPECT_NE(s.kind, Kind::Cubic);
        }
    }
}

TEST(Biarcs, CircleOfCubicsBecomesFewArcsAndLinesStay) {
    // A circle of radius 50 as four cubics, then a straight side.
    const double k = 0.5522847498 * 50;
    Curve c = {
        CurveSegment::cubic({50, 0}, {50, k}, {k, 50}, {0, 50}),
        CurveSegment::cubic({0, 50}, {-k, 50}, {-50, k}, {-50, 0}),
        CurveSegment::cubic({-50, 0}, {-50, -k}, {-k, -50}, {0, -50}),
        CurveSegment::cubic({0, -50}, {k, -50}, {50, -k}, {50, 0}),
        CurveSegment::line({50, 0}, {50, 0.0}),
    };
    c.back() = CurveSegment::line({50, 0}, {80, 0});
    const Curve fit = qv::fit_biarcs(c, 0.05);  // the cubics are within 0.014 of the circle
    ASSERT_GE(fit.size(), 2u);
    EXPECT_EQ(fit.back().kind, Kind::Line);
    EXPECT_EQ(fit.back().a, cv::Point2d(50, 0));
    EXPECT_LE(fit.size(), 5u) << "the whole circle spans few arcs";
    for (std::size_t i = 0; i + 1 < fit.size(); ++i) {
        const qv::ArcGeometry g = qv::arc_geometry(fit[i]);
        EXPECT_NEAR(g.radius, 50, 0.1);
        EXPECT_NEAR(cv::norm(g.centre), 0, 0.1);
    }
}

TEST(ArcsThroughPoints, CirclePolygonGivesArcsStaircaseStaysLines) {
    qv::Contour circle;
    for (int i = 0; i < 720; ++i) {  // sides of 0.87: within 0.001 of the circle
        const double a = 2 * std::numbers::pi * i / 720;
        circle.emplace_back(200 + 100 * std::cos(a), 200 + 100 * std::sin(a));
    }
    const Curve arcs = qv::fit_arcs_to_points(circle, 0.01);
    EXPECT_LT(arcs.size(), 10u);
    for (const CurveSegment& s : arcs) EXPECT_EQ(s.kind, Kind::Arc);
    for (const cv::Point2d& p : circle) {
        double best = INFINITY;
        for (const CurveSegment& s : arcs) best = std::min(best, qv::distance_to_segment(s, p));
        EXPECT_LE(best, 0.01);
    }
    // A closed chain: each piece starts where the one before ends.
    for (std::size_t i = 0; i < arcs.size(); ++i)
        EXPECT_EQ(arcs[i].b, arcs[(i + 1) % arcs.size()].a);

    const qv::Contour stairs = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}};
    const Curve lines = qv::fit_arcs_to_points(stairs, 0.01);
    ASSERT_EQ(lines.size(), 6u);
    for (const CurveSegment& s : lines) EXPECT_EQ(s.kind, Kind::Line);
    // Collinear points merge into one line within the tolerance.
    const qv::Contour square = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(qv::fit_arcs_to_points(square, 0.01).size(), 4u);
}

// Largest distance between two closed chains of segments, both ways, on dense samples.
double chain_distance(const Curve& x, const Curve& y) {
    const auto one_way = [](const Curve& from, const Curve& to) {
        double worst = 0;
        for (const CurveSegment& s : from) {
            for (int i = 0; i <= 400; ++i) {
                const cv::Point2d p = qv::curve_point(s, i / 400.0);
                double best = INFINITY;
                for (const CurveSegment& t : to)
                    best = std::min(best, qv::distance_to_segment(t, p));
                worst = std::max(worst, best);
            }
        }
        return worst;
    };
    return std::max(one_way(x, y), one_way(y, x));
}

TEST(ArcsOverRuns, TracedCircleBecomesFewArcsAndCornersKeepTheirNodes) {
    // A circle of radius 100 as the tracer draws it without curves: a polygon
    // of 90 sides whose corners wobble by up to 0.05 (sides within 0.11 of the
    // circle); and as four cubics.
    Curve polygon;
    const auto at = [](int i) {
        const double a = 2 * std::numbers::pi * (i % 90) / 90;
        const double r = 100 + 0.05 * std::sin(7.0 * (i % 90));
        return cv::Point2d(200 + r * std::cos(a), 200 + r * std::sin(a));
    };
    for (int i = 0; i < 90; ++i) polygon.push_back(CurveSegment::line(at(i), at(i + 1)));
    const double k = 0.5522847498 * 100;
    const Curve cubics = {
        CurveSegment::cubic({100, 0}, {100, k}, {k, 100}, {0, 100}),
        CurveSegment::cubic({0, 100}, {-k, 100}, {-100, k}, {-100, 0}),
        CurveSegment::cubic({-100, 0}, {-100, -k}, {-k, -100}, {0, -100}),
        CurveSegment::cubic({0, -100}, {k, -100}, {100, -k}, {100, 0}),
    };
    // A "D": a half circle of two cubics closed by a straight side; the
    // side's ends are corners.
    const Curve d_shape = {
        CurveSegment::cubic({0, -100}, {k, -100}, {100, -k}, {100, 0}),
        CurveSegment::cubic({100, 0}, {100, k}, {k, 100}, {0, 100}),
        CurveSegment::line({0, 100}, {0, -100}),
    };
    const struct {
        const char* name;
        const Curve& curve;
        double tol;
        std::size_t most;
    } cases[] = {
        {"polygon", polygon, 0.25, 3}, {"polygon, fine", polygon, 0.02, 90},
        {"cubics", cubics, 0.05, 3},   {"cubics, fine", cubics, 0.001, 32},
        {"D", d_shape, 0.05, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(c.tol));
        const Curve fit = qv::fit_arcs(c.curve, c.tol);
        ASSERT_FALSE(fit.empty());
        EXPECT_LE(fit.size(), c.most);
        EXPECT_LE(chain_distance(c.curve, fit), c.tol);
        for (std::size_t i = 0; i < fit.size(); ++i) {
            EXPECT_NE(fit[i].kind, Kind::Cubic);
            EXPECT_LE(cv::norm(fit[i].b - fit[(i + 1) % fit.size()].a), 1e-9) << "join " << i;
        }
    }
    const Curve d = qv::fit_arcs(d_shape, 0.05);
    int corners = 0;
    for (const CurveSegment& s : d)
        corners += s.a == cv::Point2d(0, 100) || s.a == cv::Point2d(0, -100);
    EXPECT_EQ(corners, 2);
    EXPECT_TRUE(std::any_of(d.begin(), d.end(), [](const CurveSegment& s) {
        return s.kind == Kind::Line && s.a == cv::Point2d(0, 100) && s.b == cv::Point2d(0, -100);
    }));
}

TEST(TracerCurves, OnePerKeptContourInPixels) {
    // Two subpaths in one path element: a large square with a curved side,
    // and a tiny one that the area filter drops.
    const QByteArray d =
        "M 100 100 L 900 100 C 1000 300 1000 700 900 900 L 100 900 Z "
        "M 2000 2000 L 2010 2000 L 2010 2010 L 2000 2010 Z";
    qv::VectorizeParams p;
    p.min_area = 100;
    qv::Curves curves;
    const qv::Contours contours = qv::sample_path_data({d}, 300, p, {}, nullptr, &curves);
    ASSERT_EQ(contours.size(), 1u);
    ASSERT_EQ(curves.size(), 1u);
    const Curve& c = curves[0];
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, Kind::Line);
    EXPECT_EQ(c[0].a, cv::Point2d(10, 290));  // x / 10, height - y / 10
    EXPECT_EQ(c[1].kind, Kind::Cubic);
    EXPECT_EQ(c[1].c1, cv::Point2d(100, 270));
    EXPECT_EQ(c[1].b, cv::Point2d(90, 210));
    EXPECT_EQ(c[3].b, c[0].a);  // closed
    // Without the request the contours are the same.
    EXPECT_EQ(qv::sample_path_data({d}, 300, p), contours);

    qv::Contours kept = {qv::Contour(3), qv::Contour(8), qv::Contour(2), qv::Contour(6)};
    qv::Curves with = {Curve(1), Curve(2), Curve(3), Curve(4)};
    qv::keep_with_curves(kept, with, qv::kMinContourPoints);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].size(), 8u);
    EXPECT_EQ(with[0].size(), 2u);
    EXPECT_EQ(with[1].size(), 4u);
}

TEST(TracerCurves, VectorizeCarriesThemOnlyWhenAskedFor) {
    cv::Mat img(300, 400, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {120, 150}, 80, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {250, 60}, {360, 240}, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::circle(img, {305, 150}, 30, cv::Scalar(255, 255, 255), cv::FILLED);
    cv::circle(img, {30, 30}, 1, cv::Scalar(0, 0, 0), cv::FILLED);  // a speck
    qv::VectorizeParams p;
    p.epsilon = 75;
    const qv::VectorizeResult chords = qv::vectorize(img, p);
    ASSERT_FALSE(chords.fallback) << "potrace is needed";
    EXPECT_TRUE(chords.curves.empty());
    p.curves = qv::CurveMode::Arcs;
    const qv::VectorizeResult r = qv::vectorize(img, p);
    EXPECT_EQ(r.contours, chords.contours);
    ASSERT_EQ(r.curves.size(), r.contours.size());
    for (std::size_t i = 0; i < r.curves.size(); ++i) {
        // Each curve runs along its own contour.
        ASSERT_FALSE(r.curves[i].empty());
        for (const cv::Point2d& q : r.contours[i]) {
            double best = INFINITY;
            for (const CurveSegment& s : r.curves[i])
                best = std::min(best, qv::distance_to_segment(s, q));
            EXPECT_LT(best, 0.2) << "contour " << i;
        }
    }
    // The fallback tracer has no curves.
    qv::VectorizeOptions contours;
    contours.trace.tracer = qv::Tracer::Contours;
    EXPECT_TRUE(qv::vectorize(img, p, contours).curves.empty());
}

}  // namespace
