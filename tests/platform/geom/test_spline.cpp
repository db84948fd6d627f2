// Spline evaluation, fit-point interpolation and flattening, checked against ezdxf.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "oracle_util.h"
#include "platform/error.h"
#include "platform/geom/spline.h"

namespace {

using namespace qv::geom;
using geomtest::to_json;
using geomtest::vec_from;
using geomtest::vecs_from;

// Control point sets of 6, 7 and 8 points. kP7 and kP8 leave the z = 0 plane.
const std::vector<Vec3> kP6{{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {4, 1, 0}, {6, 0, 0}, {7, 3, 0}};
const std::vector<Vec3> kP7{{0, 0, 0}, {1, 2, 1}, {3, 3, -1}, {4, 1, 2},
                            {6, 0, 0}, {7, 3, 1}, {9, 2, 0}};
const std::vector<Vec3> kP8{{0, 0, 0},  {1, 3, 0}, {2, -1, 1}, {4, 2, 0},
                            {5, 0, -1}, {6, 4, 0}, {8, 1, 0},  {9, 3, 2}};
// A closed polygon; the wrapped form repeats its first points.
const std::vector<Vec3> kRing{{0, 0, 0}, {4, -1, 0}, {6, 3, 0}, {3, 6, 0}, {-1, 4, 0}};
// Fit point sets: 7 points in the plane and 6 in 3D.
const std::vector<Vec3> kFit7{{0, 0, 0}, {2, 1, 0}, {3, 4, 0}, {5, 4, 0},
                              {7, 1, 0}, {9, 2, 0}, {10, 5, 0}};
const std::vector<Vec3> kFit6_3d{{0, 0, 0}, {1, 1, 1}, {3, 1, 2}, {4, 3, 1}, {6, 2, 0}, {8, 4, 2}};

// Appends the first p points again; kRing with p = 3 gives 8 points. p must not exceed the number
// of points.
std::vector<Vec3> wrapped(std::vector<Vec3> pts, int p) {
    for (int i = 0; i < p; ++i) pts.push_back(pts[i]);
    return pts;
}

// count knots spaced by 1 from first. iota_knots(10, 5.0) gives 5 to 14, which is the n + p + 1 =
// 10 knots of a degree-3 curve on 6 points.
std::vector<double> iota_knots(int count, double first = 0.0) {
    std::vector<double> k;
    for (int i = 0; i < count; ++i) k.push_back(first + i);
    return k;
}

// Control-point form. The spline is rational exactly when weights are given. Empty knots leave the
// choice to the library, as in the default-knot cases.
SplineDef cv(int degree, std::vector<Vec3> pts, std::vector<double> knots = {},
             std::vector<double> weights = {}) {
    SplineDef s;
    s.degree = degree;
    s.control_points = std::move(pts);
    s.knots = std::move(knots);
    s.weights = std::move(weights);
    s.rational = !s.weights.empty();
    return s;
}

// Fit-point form: only the points and optional end tangents are set, and the degree stays at
// SplineDef's default.
SplineDef fit(std::vector<Vec3> pts, std::optional<Vec3> st = {}, std::optional<Vec3> et = {}) {
    SplineDef s;
    s.fit_points = std::move(pts);
    s.start_tangent = st;
    s.end_tangent = et;
    return s;
}

// Marks the spline both closed and periodic.
SplineDef periodic(SplineDef s) {
    s.closed = s.periodic = true;
    return s;
}

// Moves only the control points; knots and weights stay, so the curve is the same one scaled by f
// and then shifted.
SplineDef scaled(SplineDef s, double f, Vec3 offset) {
    for (Vec3& p : s.control_points) p = p * f + offset;
    return s;
}

// One spline case. tol is the flattening tolerance, and also the bound on the oracle's measured
// deviation.
struct Case {
    std::string name;
    SplineDef def;
    double tol;
    // How the oracle builds its curve: "cv" from the same data, "closed_uniform"
    // from the unwrapped polygon, "fit" from the fit points.
    std::string kind = "cv";
    // Used for the closed_uniform case, which gets the unwrapped ring, and for the case with a
    // repeated fit point, which gets the points with the repeat removed.
    std::vector<Vec3> oracle_points = {};  // control or fit points for the oracle, if different
};

std::vector<Case> cases() {
    // The quadratic rational circle: 9 control points around a square, weight √2/2 at the corners,
    // and double interior knots. That gives 9 + 2 + 1 = 12 knots.
    const double h = std::numbers::sqrt2 / 2;
    const std::vector<Vec3> circle{{1, 0, 0},   {1, 1, 0},  {0, 1, 0},  {-1, 1, 0}, {-1, 0, 0},
                                   {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    const std::vector<double> circle_w{1, h, 1, h, 1, h, 1, h, 1};
    const std::vector<double> circle_k{0, 0, 0, .25, .25, .5, .5, .75, .75, 1, 1, 1};
    // Has both control points and fit points; the case checks that the control points win.
    SplineDef both = cv(3, kP6);
    both.fit_points = kFit7;
    return {
        {"degree 1, default knots", cv(1, kP6), 0.01},
        {"degree 2, clamped with a double knot", cv(2, kP6, {0, 0, 0, 1, 1, 3, 4, 4, 4}), 0.01},
        {"degree 3, default knots, 3D", cv(3, kP7), 0.001},
        {"degree 3, unclamped uniform from 5", cv(3, kP6, iota_knots(10, 5.0)), 0.01},
        {"degree 4, clamped non-uniform", cv(4, kP7, {0, 0, 0, 0, 0, .3, .5, 1, 1, 1, 1, 1}),
         0.001},
        {"degree 5, unclamped non-uniform",
         cv(5, kP8, {0, .5, 1, 2, 2.5, 3, 4, 4.5, 5, 6, 7, 7.5, 8, 9}), 0.001},
        {"degree 3, periodic, wrapped polygon", periodic(cv(3, wrapped(kRing, 3), iota_knots(12))),
         0.01},
        {"degree 2, rational full circle", cv(2, circle, circle_k, circle_w), 1e-4},
        {"degree 3, rational, periodic, wrapped",
         periodic(cv(3, wrapped(kRing, 3), iota_knots(12), {1, 3, .5, 2, 1, 1, 3, .5})), 0.01},
        // Without knots a periodic spline is the clamped uniform one, as with its knots.
        {"degree 3, periodic without knots", periodic(cv(3, wrapped(kRing, 1))), 0.01},
        {"degree 3, periodic with clamped uniform knots",
         periodic(cv(3, wrapped(kRing, 1), {0, 0, 0, 0, 1 / 3., 2 / 3., 1, 1, 1, 1})), 0.01},
        {"degree 2, periodic, one knot per point", periodic(cv(2, kRing, iota_knots(6))), 0.01,
         "closed_uniform", kRing},
        {"control points take precedence over fit points", both, 0.01},
        {"large coordinates at the conversion tolerance",
         scaled(cv(3, kP6, {0, 0, 0, 0, .2, .7, 1, 1, 1, 1}), 1000, {25000, -12000, 0}), 0.1},
        {"fit points, 3 points", fit({{0, 0, 0}, {2, 3, 0}, {5, 1, 0}}), 0.001, "fit"},
        {"fit points, both tangents", fit(kFit7, Vec3{1, 0, 0}, Vec3{0, 1, 0}), 0.001, "fit"},
        {"fit points, 3D without tangents", fit(kFit6_3d), 0.001, "fit"},
        {"fit points, start tangent only", fit(kFit7, Vec3{0, -2, 0}), 0.001, "fit"},
        {"fit points, end tangent only", fit(kFit7, {}, Vec3{-1, 1, 0}), 0.001, "fit"},
        {"fit points, zero tangents count as missing", fit(kFit7, Vec3{}, Vec3{}), 0.001, "fit"},
        {"fit points, repeated point counts once",
         fit({{0, 0, 0}, {2, 1, 0}, {2, 1, 0}, {3, 4, 0}, {5, 4, 0}}),
         0.001,
         "fit",
         {{0, 0, 0}, {2, 1, 0}, {3, 4, 0}, {5, 4, 0}}},
    };
}

// Builds one oracle job. Fit cases send fit points and tangents; the others send control points,
// knots and weights. The parameters and the polyline are sent too, so the oracle can evaluate at
// the same t values and measure our polyline against its own curve.
QJsonObject oracle_case(const Case& c, const std::vector<Vec3>& flat,
                        const std::vector<double>& params) {
    const SplineDef& d = c.def;
    QJsonObject o{{"kind", QString::fromStdString(c.kind)}, {"degree", d.degree}};
    if (c.kind == "fit") {
        o["fit_points"] = to_json(c.oracle_points.empty() ? d.fit_points : c.oracle_points);
        // A zero tangent means "not given".
        auto tangent = [](const std::optional<Vec3>& t) {
            // A missing or zero-length tangent becomes JSON null.
            return t && t->length() > 0 ? QJsonValue(to_json(*t)) : QJsonValue();
        };
        o["tangents"] = QJsonArray{tangent(d.start_tangent), tangent(d.end_tangent)};
    } else {
        o["control_points"] = to_json(c.oracle_points.empty() ? d.control_points : c.oracle_points);
        // closed_uniform sends no knots, so the oracle builds its own closed uniform curve from
        // the unwrapped ring.
        o["knots"] = c.kind == "cv" ? to_json(d.knots) : QJsonArray{};
        o["weights"] = to_json(d.weights);
    }
    o["params"] = to_json(params);
    o["flat"] = to_json(flat);
    return o;
}

// The largest absolute coordinate, at least 1, so eps grows with the data. In the large-coordinate
// case, 7·1000 + 25000 = 32000 gives eps = 3.2e-5.
double coord_scale(const std::vector<Vec3>& pts) {
    double s = 1.0;
    for (const Vec3& p : pts) s = std::max({s, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    return s;
}

// Builds every curve and flattening first, sends them all to the oracle in one run, then compares
// case by case. The worst relative values are reported at the end.
TEST(GeomSpline, MatchesEzdxfAndFlattensWithinTolerance) {
    const std::vector<Case> table = cases();
    std::vector<NurbsCurve> curves;
    std::vector<std::vector<Vec3>> flats;
    std::vector<std::vector<double>> params;
    QJsonArray input;
    for (const Case& c : table) {
        curves.push_back(make_curve(c.def));
        // Flattening starts again from the definition, not from the curve built above. The
        // oracle's start and end points therefore check both paths.
        flats.push_back(flatten_spline(c.def, c.tol));
        const auto [t0, t1] = curves.back().domain();
        // The parameters are the span breaks, where the pieces meet, plus 101 evenly spaced values
        // across the domain.
        std::vector<double> ts = curves.back().span_breaks();
        for (int i = 0; i <= 100; ++i) ts.push_back(t0 + (t1 - t0) * i / 100.0);
        params.push_back(ts);
        input.append(oracle_case(c, flats.back(), ts));
    }
    // When QV_GEOM_DUMP names a file, the job is written there for inspection. If the file cannot
    // be opened, the dump is skipped.
    if (qEnvironmentVariableIsSet("QV_GEOM_DUMP")) {
        QFile f(qEnvironmentVariable("QV_GEOM_DUMP"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QJsonDocument(QJsonObject{{"splines", input}}).toJson());
    }
    const QJsonObject out = geomtest::run_oracle({{"splines", input}});
    const QJsonArray results = out["splines"].toArray();
    // Stops if the oracle failed, since results would then be empty.
    ASSERT_EQ(results.size(), static_cast<qsizetype>(table.size()));

    // Kept only for the report at the end; they never decide a check.
    double worst_eval = 0, worst_point = 0, worst_dev_ratio = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Case& c = table[i];
        SCOPED_TRACE(c.name);
        const QJsonObject r = results[static_cast<qsizetype>(i)].toObject();
        const NurbsCurve& curve = curves[i];
        const std::vector<Vec3>& flat = flats[i];
        // Point checks use a tolerance relative to the coordinate size, not a fixed one.
        const double eps = 1e-9 * coord_scale(curve.control_points());

        // Same curve at the same parameters.
        const std::vector<Vec3> ref = vecs_from(r["points"]);
        ASSERT_EQ(ref.size(), params[i].size());
        for (std::size_t k = 0; k < ref.size(); ++k) {
            const double d = distance(curve.evaluate(params[i][k]), ref[k]);
            // d / eps · 1e-9 equals d / coord_scale, a relative error.
            worst_eval = std::max(worst_eval, d / eps * 1e-9);
            EXPECT_LE(d, eps) << "t = " << params[i][k];
        }
        // For fit points, the control points we solved for must match the oracle's, both in number
        // and in position.
        if (c.kind == "fit") {
            const std::vector<Vec3> ref_cp = vecs_from(r["control_points"]);
            ASSERT_EQ(ref_cp.size(), curve.control_points().size());
            for (std::size_t k = 0; k < ref_cp.size(); ++k) {
                EXPECT_LE(distance(curve.control_points()[k], ref_cp[k]), eps) << "cv " << k;
            }
        }

        // The polyline: from the curve's start to its end, on the curve, within tol.
        ASSERT_GE(flat.size(), 2u);
        EXPECT_LE(distance(flat.front(), vec_from(r["start"])), eps);
        EXPECT_LE(distance(flat.back(), vec_from(r["end"])), eps);
        // No two consecutive points may be equal.
        for (std::size_t k = 1; k < flat.size(); ++k) EXPECT_NE(flat[k], flat[k - 1]) << k;
        const double point_dist = r["max_point_dist"].toDouble();
        worst_point = std::max(worst_point, point_dist / eps * 1e-9);
        // max_point_dist is the oracle's measure of how far the polyline's own points lie from its
        // curve.
        EXPECT_LE(point_dist, eps);
        const double dev = r["max_dev"].toDouble();
        worst_dev_ratio = std::max(worst_dev_ratio, dev / c.tol);
        // max_dev is the oracle's measure of the curve's largest distance from the polyline, which
        // must stay within the case's tolerance.
        EXPECT_LE(dev, c.tol);
        // In order along the curve: chords are never longer than the arcs they
        // cut off, so any back-and-forth would make the polyline too long.
        const double len = geomtest::polyline_length(flat);
        const double curve_len = r["length"].toDouble();
        EXPECT_LE(len, curve_len * (1 + 1e-9) + eps);
        EXPECT_GE(len, curve_len * 0.99);
    }
    // Written as properties of the test in its report, and printed to standard output.
    RecordProperty("max_eval_diff_rel", std::to_string(worst_eval));
    RecordProperty("max_point_dist_rel", std::to_string(worst_point));
    RecordProperty("max_dev_over_tol", std::to_string(worst_dev_ratio));
    std::printf("max eval diff %.3g, max point distance %.3g (relative), max deviation %.3f tol\n",
                worst_eval, worst_point, worst_dev_ratio);
}

// The parameters are normalised chord lengths: t_k is the running distance divided by the total.
// For the collinear set, the steps 1, 2, 1, 3 give 0, 1/7, 3/7, 4/7 and 1. The check relies on the
// curve's domain being [0, 1].
TEST(GeomSpline, FitPointCurvesPassThroughTheirPoints) {
    // The curve passes every (distinct) fit point at its chord-length parameter,
    // also where the oracle has no answer: two points, collinear points.
    std::vector<Vec3> wave;  // a long banded system
    // 20000 fit points, which build a long banded system of equations.
    for (int i = 0; i < 20000; ++i) wave.push_back({i * 0.1, std::sin(i * 0.05) * 3, i % 3 * 0.01});
    const std::vector<std::vector<Vec3>> sets{
        {{1, 1, 0}, {4, 5, 0}},
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, {7, 0, 0}},
        kFit7,
        kFit6_3d,
        wave,
    };
    for (const auto& pts : sets) {
        SCOPED_TRACE(pts.size());
        const NurbsCurve c = make_curve(fit(pts));
        double total = 0;
        std::vector<double> t{0.0};
        for (std::size_t k = 1; k < pts.size(); ++k)
            t.push_back(total += distance(pts[k - 1], pts[k]));
        for (std::size_t k = 0; k < pts.size(); ++k) {
            EXPECT_LE(distance(c.evaluate(t[k] / total), pts[k]), 1e-9) << k;
        }
    }
    // Straight input gives a straight curve.
    for (const auto& pts : {sets[0], sets[1]}) {
        const Vec3 a = pts.front(), b = pts.back();
        // The two-point and collinear sets must flatten onto the segment joining their ends, here
        // at a fine 1e-6 tolerance.
        for (const Vec3& p : flatten_spline(fit(pts), 1e-6)) {
            EXPECT_LE(distance_to_segment(p, a, b), 1e-9);
        }
    }
}

// Largest distance of the curve (densely sampled per knot span) to the polyline,
// searching the polyline near where the previous sample was closest.
double max_deviation(const NurbsCurve& c, const std::vector<Vec3>& poly) {
    // Walks the curve in 401 samples per knot span. Each sample is measured only against segments
    // j-3 to j+59 around the last best segment, which keeps the search short. Searching a subset
    // can only overstate the distance, never hide a deviation.
    const std::vector<double> br = c.span_breaks();
    double worst = 0;
    std::size_t j = 0;
    for (std::size_t s = 0; s + 1 < br.size(); ++s) {
        for (int k = 0; k <= 400; ++k) {
            const Vec3 p = c.evaluate(br[s] + (br[s + 1] - br[s]) * k / 400.0);
            double best = INFINITY;
            std::size_t best_j = j;
            const std::size_t lo = j > 3 ? j - 3 : 0;
            for (std::size_t i = lo; i + 1 < poly.size() && i < j + 60; ++i) {
                const double d = distance_to_segment(p, poly[i], poly[i + 1]);
                if (d < best) best = d, best_j = i;
            }
            // The window follows the closest segment, so the samples must advance along the
            // polyline.
            j = best_j;
            worst = std::max(worst, best);
        }
    }
    return worst;
}

TEST(GeomSpline, RandomCurvesStayWithinTolerance) {
    // Seeded random splines with the hard parts: cusps from repeated control
    // points, corners and jumps from repeated knots, sharp rational peaks.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coord(-50, 50);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // The degree cycles through 1 to 5, and n runs from p + 1 to p + 9.
        const int p = 1 + round % 5;
        const int n = p + 1 + static_cast<int>(rng() % 9);
        SplineDef s = cv(p, {});
        for (int i = 0; i < n; ++i)
            s.control_points.push_back({coord(rng), coord(rng), coord(rng) / 10});
        // Every fourth round from round 1 repeats a control point, which makes a cusp.
        if (round % 4 == 1 && n > 2) s.control_points[2] = s.control_points[1];  // cusp
        std::vector<double> inner;
        // n - p - 1 inner knots; with p + 1 clamped knots at each end, the total is n + p + 1.
        for (int i = 0; i < n - p - 1; ++i)
            inner.push_back(std::uniform_real_distribution<double>(0, 1)(rng));
        std::sort(inner.begin(), inner.end());
        // Every fourth round from round 2 gives the first inner knot multiplicity p + 1, which
        // breaks the curve.
        if (round % 4 == 2 && inner.size() >= static_cast<std::size_t>(p + 1)) {
            for (int i = 1; i <= p; ++i) inner[i] = inner[0];  // multiplicity p + 1: a jump
        }
        // Unclamped knots are i plus 0 or 0.5, so each knot is at least 0.5 above the one before
        // and the vector stays increasing.
        if (round % 3 != 0) {  // clamped, else unclamped
            s.knots.assign(p + 1, 0.0);
            s.knots.insert(s.knots.end(), inner.begin(), inner.end());
            s.knots.insert(s.knots.end(), p + 1, 1.0);
        } else {
            for (int i = 0; i < n + p + 1; ++i) s.knots.push_back(i + (rng() % 2) * 0.5);
        }
        // Odd rounds are rational, with one weight of 60 that pulls the curve into a sharp peak.
        if (round % 2 == 1) {
            for (int i = 0; i < n; ++i)
                s.weights.push_back(std::uniform_real_distribution<double>(0.2, 3)(rng));
            s.weights[n / 2] = 60.0;  // a sharp peak
        }
        const double tol = round % 2 ? 0.01 : 0.1;
        const NurbsCurve c = make_curve(s);
        const std::vector<Vec3> flat = flatten_curve(c, tol);
        // The ends must be exactly the curve's end points, not merely close to them.
        EXPECT_EQ(flat.front(), c.evaluate(c.t_min()));
        EXPECT_EQ(flat.back(), c.evaluate(c.t_max()));
        EXPECT_LE(max_deviation(c, flat), tol);
    }
}

// third - 1e-15 lies just below the knot before it. make_curve must accept it and treat it as a
// double knot, so both curves agree within 1e-12 at every test parameter.
TEST(GeomSpline, KnotsSteppingBackByRoundingCountAsRepeated) {
    const double third = 1.0 / 3.0;
    const NurbsCurve exact = make_curve(cv(3, kP6, {0, 0, 0, 0, third, third, 1, 1, 1, 1}));
    const NurbsCurve rounded =
        make_curve(cv(3, kP6, {0, 0, 0, 0, third, third - 1e-15, 1, 1, 1, 1}));
    for (double t : {0.0, 0.2, third, 0.5, 1.0}) {
        EXPECT_TRUE(rounded.evaluate(t).isclose(exact.evaluate(t), 1e-12)) << t;
    }
}

// The 5-point ring with 6 non-uniform knots must close into a seamless loop whose domain runs from
// 0 to 7.5.
TEST(GeomSpline, PeriodicFormWithOneKnotPerPointClosesSmoothly) {
    // Non-uniform knots: the curve must close with matching first and second
    // derivatives at the seam.
    for (int p : {2, 3, 4}) {
        SCOPED_TRACE(p);
        const NurbsCurve c = make_curve(periodic(cv(p, kRing, {0, 1, 3, 4, 6, 7.5})));
        const auto [t0, t1] = c.domain();
        EXPECT_NEAR(t1 - t0, 7.5, 1e-12);
        EXPECT_TRUE(c.evaluate(t0).isclose(c.evaluate(t1), 1e-12));
        // Finite differences with h = 1e-4: one-sided first derivatives and three-point second
        // derivatives at each side of the seam, held to 1% and 5%.
        const double h = 1e-4;
        const Vec3 d_start = (c.evaluate(t0 + h) - c.evaluate(t0)) / h;
        const Vec3 d_end = (c.evaluate(t1) - c.evaluate(t1 - h)) / h;
        const Vec3 dd_start =
            (c.evaluate(t0 + 2 * h) - c.evaluate(t0 + h) * 2 + c.evaluate(t0)) / (h * h);
        const Vec3 dd_end =
            (c.evaluate(t1) - c.evaluate(t1 - h) * 2 + c.evaluate(t1 - 2 * h)) / (h * h);
        EXPECT_LE(distance(d_start, d_end), 1e-2 * d_start.length());
        // Degree 2 is only continuous in its first derivative at simple knots, so second
        // derivatives are checked from degree 3 on.
        if (p >= 3) {
            EXPECT_LE(distance(dd_start, dd_end), 5e-2 * std::max(1.0, dd_start.length()));
        }
    }
}

// Five copies of one point describe a curve with no extent. The flattening must be that single
// point.
TEST(GeomSpline, DegenerateCurveGivesOnePoint) {
    const std::vector<Vec3> same(5, Vec3{2, 3, 4});
    const std::vector<Vec3> pts = flatten_spline(cv(3, same), 0.1);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0], (Vec3{2, 3, 4}));
}

// Each case must throw qv::Error whose message contains the expected fragment. Returning without
// an exception is a failure.
TEST(GeomSpline, BadSplinesFailWithAClearMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Vec3> p30(30);
    for (int i = 0; i < 30; ++i) p30[i] = {double(i), double(i % 3), 0};
    std::vector<Vec3> nan_pt = kP6;
    nan_pt[2].y = nan;
    // Neither control points nor fit points are set.
    SplineDef no_points;
    struct Bad {
        const char* name;
        SplineDef def;
        double tol;
        const char* expect;  // part of the message
    };
    // In the empty-domain case, degree 1 with knots 0, 1, 1, 1, 1, 1, 1, 2 has the domain [knot 1,
    // knot 6] = [1, 1]. The knot-count case gives 8 knots where 6 points of degree 3 need 10.
    const std::vector<Bad> table{
        {"degree 0", cv(0, kP6), 0.1, "stopień 0"},
        {"degree above the limit", cv(kMaxSplineDegree + 1, p30), 0.1, "stopień 26"},
        {"too few control points", cv(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), 0.1, "co najmniej 4"},
        {"knot count", cv(3, kP6, {0, 0, 0, 0, 1, 1, 1, 1}), 0.1, "8 węzłów zamiast 10"},
        {"decreasing knots", cv(3, kP6, {0, 0, 0, 0, .6, .4, 1, 1, 1, 1}), 0.1, "niemalejące"},
        {"empty domain", cv(1, kP6, {0, 1, 1, 1, 1, 1, 1, 2}), 0.1, "dziedzina"},
        {"infinite knot", cv(3, kP6, {0, 0, 0, 0, .5, inf, 1, 1, 1, 1}), 0.1, "węzeł"},
        {"NaN control point", cv(3, nan_pt), 0.1, "punkt kontrolny"},
        {"weight count", cv(3, kP6, {}, {1, 2, 1}), 0.1, "3 wag dla 6"},
        {"zero weight", cv(3, kP6, {}, {1, 1, 0, 1, 1, 1}), 0.1, "waga"},
        {"negative weight", cv(3, kP6, {}, {1, 1, -2, 1, 1, 1}), 0.1, "waga"},
        {"no points", no_points, 0.1, "brak punktów"},
        {"one fit point", fit({{1, 1, 0}}), 0.1, "dwóch różnych"},
        {"fit points in one place", fit({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}), 0.1, "dwóch różnych"},
        {"NaN fit point", fit({{0, 0, 0}, {nan, 1, 0}, {2, 0, 0}}), 0.1, "dopasowania"},
        {"NaN tangent", fit(kFit7, Vec3{nan, 0, 0}), 0.1, "styczna"},
        {"zero tolerance", cv(3, kP6), 0.0, "tolerancja"},
        {"negative tolerance", cv(3, kP6), -1.0, "tolerancja"},
        {"NaN tolerance", cv(3, kP6), nan, "tolerancja"},
        {"too many points", cv(3, kP6), 1e-300, "1000000"},
    };
    for (const Bad& b : table) {
        SCOPED_TRACE(b.name);
        try {
            // Only qv::Error is caught; any other exception escapes and fails the test.
            flatten_spline(b.def, b.tol);
            ADD_FAILURE() << "no error";
        } catch (const qv::Error& e) {
            EXPECT_NE(std::string(e.what()).find(b.expect), std::string::npos) << e.what();
        }
    }
}

}  // namespace
