// Arcs, ellipses and bulges: flattening and transformation, checked against ezdxf.
#include <gtest/gtest.h>

#include <numbers>

#include "oracle_util.h"
#include "platform/error.h"
#include "platform/geom/curves.h"

namespace {

using namespace qv::geom;
using geomtest::build;
using geomtest::Op;
using geomtest::ops_json;
using geomtest::to_json;
using geomtest::vec_from;
using geomtest::vecs_from;

// Arc cases store their angles in degrees and go through rad(). Ellipse cases store start and end
// as parameters in radians, which are used as they are.
constexpr double kPi = std::numbers::pi;
double rad(double deg) {
    return deg * kPi / 180.0;
}

// One transform case. For an arc, start and end are degrees, and major and ratio are ignored. For
// an ellipse, start and end are ellipse parameters, and radius is ignored.
struct EllipseCase {
    const char* name;
    bool is_arc;
    // arc: centre (OCS), radius, start/end in degrees, extrusion
    Vec3 center;
    double radius = 0;
    double start = 0, end = 0;
    Vec3 extrusion = Z_AXIS;
    // ellipse only
    Vec3 major;
    double ratio = 1;
    std::vector<Op> ops;
};

// Builds our own EllipseDef for a case. An arc is converted by arc_to_ellipse, with its angles
// turned into radians. An ellipse copies its fields directly.
EllipseDef ours(const EllipseCase& c) {
    if (c.is_arc) {
        return arc_to_ellipse(c.center, c.radius, rad(c.start), rad(c.end), c.extrusion);
    }
    EllipseDef e;
    e.center = c.center;
    e.major_axis = c.major;
    e.extrusion = c.extrusion;
    e.ratio = c.ratio;
    e.start_param = c.start;
    e.end_param = c.end;
    return e;
}

// Each case is sent to the oracle with its transform chain, then compared with transform_ellipse
// applied to build() of the same chain. The checks cover the centre, ratio, axis length and
// direction, normal, span and end points. The flattened points must also lie on the oracle's
// ellipse.
TEST(GeomEllipse, TransformMatchesEzdxf) {
    const Vec3 n3 = Vec3{1, -1, 1}.normalized();
    const std::vector<EllipseCase> table{
        {"circle, stretched in x",
         true,
         {1, 2, 0},
         2,
         0,
         360,
         Z_AXIS,
         {},
         1,
         {{"scale", {2, 1, 1}}}},
        {"arc, stretched in y", true, {0, 0, 0}, 1, 30, 120, Z_AXIS, {}, 1, {{"scale", {1, 3, 1}}}},
        {"arc with a -Z extrusion, scaled, rotated, moved",
         true,
         {1, 1, 0},
         1.5,
         10,
         200,
         {0, 0, -1},
         {},
         1,
         {{"scale", {2, .5, 1}}, {"z_rotate", {.3}}, {"translate", {5, -2, 0}}}},
        {"ellipse under a shear",
         false,
         {1, 1, 0},
         0,
         1.0,
         5.0,
         Z_AXIS,
         {3, 4, 0},
         .4,
         {{"axes", {1, 0, 0, .5, 1, 0, 0, 0, 1, 2, 3, 0}}}},
        {"arc, mirrored", true, {0, 0, 0}, 1, 0, 90, Z_AXIS, {}, 1, {{"scale", {-1, 1, 1}}}},
        {"arc in a tilted plane, uniform scale",
         true,
         {1, 2, 3},
         2,
         45,
         300,
         {1, 1, 1},
         {},
         1,
         {{"scale", {2, 2, 2}}, {"translate", {1, 1, 1}}}},
        {"full ellipse, rotated and stretched",
         false,
         {0, 0, 0},
         0,
         0,
         2 * kPi,
         Z_AXIS,
         {2, 0, 0},
         .5,
         {{"z_rotate", {.7}}, {"scale", {1, 3, 1}}}},
        {"half circle, stretched",
         true,
         {0, 0, 0},
         1,
         0,
         180,
         Z_AXIS,
         {},
         1,
         {{"scale", {1, 2, 1}}}},
        {"elliptic arc across parameter 0",
         false,
         {0, 0, 0},
         0,
         5.5,
         0.8,
         Z_AXIS,
         {0, 2, 0},
         .3,
         {{"scale", {3, 1, 1}}, {"z_rotate", {-.4}}}},
        {"ellipse in 3D under a skewed frame",
         false,
         {0, 0, 0},
         0,
         .2,
         4.0,
         n3,
         {1, 1, 0},
         .6,
         {{"axes", {1, .2, 0, 0, 1, .3, .1, 0, 1, 0, 0, 0}}}},
    };
    // One job per case, in table order, so out[i] answers table[i].
    QJsonArray in;
    for (const EllipseCase& c : table) {
        // The chain goes in ops_json form, so the oracle multiplies the same matrices. Arc angles
        // are sent in degrees, as stored.
        QJsonObject o{{"matrix", ops_json(c.ops)}};
        if (c.is_arc) {
            o["arc"] =
                QJsonArray{to_json(c.center), c.radius, c.start, c.end, to_json(c.extrusion)};
        } else {
            o["center"] = to_json(c.center);
            o["major_axis"] = to_json(c.major);
            o["extrusion"] = to_json(c.extrusion);
            o["ratio"] = c.ratio;
            o["start"] = c.start;
            o["end"] = c.end;
        }
        in.append(o);
    }
    const QJsonArray out = geomtest::run_oracle({{"ellipses", in}})["ellipses"].toArray();
    ASSERT_EQ(out.size(), static_cast<qsizetype>(table.size()));
    const double tol = 1e-3;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const EllipseCase& c = table[i];
        SCOPED_TRACE(c.name);
        const QJsonObject r = out[static_cast<qsizetype>(i)].toObject();
        const EllipseDef e = transform_ellipse(ours(c), build(c.ops));
        const Vec3 center = vec_from(r["center"]), major = vec_from(r["major_axis"]);
        const Vec3 normal = vec_from(r["extrusion"]);
        const double ratio = r["ratio"].toDouble();
        EXPECT_TRUE(e.center.isclose(center, 1e-9));
        EXPECT_NEAR(e.ratio, ratio, 1e-9);
        // The ratio must stay at most 1, so the major axis is always the longer one.
        EXPECT_LE(e.ratio, 1.0);
        EXPECT_NEAR(e.major_axis.length(), major.length(), 1e-9);
        // A cross product of unit vectors near zero accepts the major axis pointing either way
        // along the same line.
        if (ratio < 1 - 1e-9) {  // a circle has no preferred axis
            EXPECT_LE(e.major_axis.normalized().cross(major.normalized()).length(), 1e-9);
        }
        // A span below 2π is a partial arc, whose normal must match exactly.
        if (e.param_span() < 2 * kPi) {
            EXPECT_TRUE(e.extrusion.isclose(normal, 1e-9));
        } else {
            // ezdxf may turn a full ellipse around; its point set is the same.
            EXPECT_NEAR(std::abs(e.extrusion.dot(normal)), 1.0, 1e-9);
        }
        EXPECT_NEAR(e.param_span(), r["span"].toDouble(), 1e-9);

        const std::vector<Vec3> flat = flatten_ellipse(e, tol);
        ASSERT_GE(flat.size(), 3u);
        // A partial arc must start and end at the oracle's points; a full ellipse must close on
        // itself.
        if (e.param_span() < 2 * kPi) {
            EXPECT_TRUE(flat.front().isclose(vec_from(r["start_point"]), 1e-9));
            EXPECT_TRUE(flat.back().isclose(vec_from(r["end_point"]), 1e-9));
        } else {
            EXPECT_EQ(flat.front(), flat.back());
        }
        // Every point on the oracle's ellipse...
        const Vec3 ux = major.normalized();
        // uy is the in-plane minor direction of the oracle's ellipse. Each flattened point is then
        // held to (x/a)² + (y/b)² = 1, with a the major length and b = a·ratio, and to zero height
        // above the plane.
        const Vec3 uy = normal.cross(ux).normalized();
        const double a = major.length(), b = a * ratio;
        for (const Vec3& q : flat) {
            const Vec3 d = q - center;
            const double x = d.dot(ux) / a, y = d.dot(uy) / b;
            EXPECT_NEAR(x * x + y * y, 1.0, 1e-9);
            EXPECT_NEAR(d.dot(normal), 0.0, 1e-9);
        }
        // ...and the whole oracle arc within tol of the polyline.
        EXPECT_LE(geomtest::max_distance_to_polyline(vecs_from(r["dense"]), flat), tol);
    }
}

// Each bulge segment is compared with the oracle's arc (centre, radius, angles). Its flattening
// must run from start to end on that circle, in order, within tol.
TEST(GeomBulge, ArcMatchesEzdxfAndFlattensWithinTolerance) {
    struct B {
        Vec3 s, e;
        double bulge;
    };
    const std::vector<B> table{
        {{0, 0, 0}, {1, 0, 0}, 1.0}, {{0, 0, 0}, {1, 0, 0}, -0.5},
        {{0, 0, 0}, {1, 0, 0}, 2.5}, {{1, 2, 3}, {-3, 5, 3}, 0.1},
        {{1, 2, 0}, {-3, 5, 0}, -3}, {{10, 10, 0}, {10, 12, 0}, 1e-3},
    };
    QJsonArray in;
    for (const B& b : table) {
        // Only x and y are sent, so the oracle answers in 2D. The flattened points must instead
        // keep the start point's z, which is 3 in the fourth case.
        in.append(QJsonArray{QJsonArray{b.s.x, b.s.y}, QJsonArray{b.e.x, b.e.y}, b.bulge});
    }
    const QJsonArray out = geomtest::run_oracle({{"bulges", in}})["bulges"].toArray();
    ASSERT_EQ(out.size(), static_cast<qsizetype>(table.size()));
    const double tol = 1e-3;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const B& b = table[i];
        SCOPED_TRACE(::testing::Message() << "bulge " << b.bulge);
        const QJsonObject r = out[static_cast<qsizetype>(i)].toObject();
        const Vec3 c = vec_from(r["center"]);
        const double radius = r["radius"].toDouble();
        const double sa = r["start_angle"].toDouble(), ea = r["end_angle"].toDouble();
        const BulgeArc arc = bulge_to_arc(b.s, b.e, b.bulge);
        EXPECT_NEAR(arc.center.x, c.x, 1e-9);
        EXPECT_NEAR(arc.center.y, c.y, 1e-9);
        EXPECT_NEAR(arc.radius, radius, 1e-9);
        // Angles are compared modulo 2π. For example, -π/2 against 3π/2 gives remainder(-2π, 2π) =
        // 0.
        EXPECT_NEAR(std::remainder(arc.start_angle - sa, 2 * kPi), 0.0, 1e-9);
        EXPECT_NEAR(std::remainder(arc.end_angle - ea, 2 * kPi), 0.0, 1e-9);

        const std::vector<Vec3> flat = flatten_bulge(b.s, b.e, b.bulge, tol);
        EXPECT_EQ(flat.front(), b.s);
        EXPECT_EQ(flat.back(), b.e);
        for (const Vec3& q : flat) {
            EXPECT_NEAR(std::hypot(q.x - c.x, q.y - c.y), radius, 1e-9);
            EXPECT_EQ(q.z, b.s.z);
        }
        // The oracle's arc, counter-clockwise from its start to its end angle.
        double span = ea - sa;
        while (span <= 0) span += 2 * kPi;
        // span was first pushed into (0, 2π], so the samples run counter-clockwise. For example,
        // sa = 3 and ea = 1 give 1 - 3 + 2π ≈ 4.28. The 2001 samples stand in for the exact arc.
        std::vector<Vec3> dense;
        for (int k = 0; k <= 2000; ++k) {
            const double t = sa + span * k / 2000.0;
            dense.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t), b.s.z});
        }
        EXPECT_LE(geomtest::max_distance_to_polyline(dense, flat), tol);
        const double len = geomtest::polyline_length(flat);
        EXPECT_LE(len, radius * span + 1e-9);  // in order: no back and forth
        // The chords' total can only fall short of the arc length. The 0.99 bound catches a
        // polyline that skips part of the arc.
        EXPECT_GE(len, radius * span * 0.99);
    }
    // A straight segment stays straight.
    EXPECT_EQ(flatten_bulge({0, 0, 0}, {3, 4, 0}, 0.0, tol).size(), 2u);
}

// angle_span must turn equal angles into 0 and two distinct angles that are a full turn apart,
// such as π and -π, into 2π. The last row wraps across 0: 5.5 to 0.8 gives 0.8 + 2π - 5.5 ≈ 1.58.
TEST(GeomArc, SpansAndFullCircles) {
    struct S {
        double start, end, span;
    };
    for (const S& s : std::vector<S>{{0, 0, 0},
                                     {0, 2 * kPi, 2 * kPi},
                                     {kPi, -kPi, 2 * kPi},
                                     {1.5 * kPi, .5 * kPi, kPi},
                                     {-.5 * kPi, .5 * kPi, kPi},
                                     {5.5, .8, .8 + 2 * kPi - 5.5}}) {
        EXPECT_NEAR(angle_span(s.start, s.end), s.span, 1e-12) << s.start << " " << s.end;
    }
    // A circle closes exactly; its chords stay within tol of it.
    const std::vector<Vec3> circle = flatten_arc({3, 4, 0}, 10, 0, 2 * kPi, 0.01);
    EXPECT_EQ(circle.front(), circle.back());
    // The midpoint of each chord lies farthest inside the circle. Its depth 10 - |mid - centre| is
    // the chord's deviation and must not pass the tolerance.
    for (std::size_t k = 0; k + 1 < circle.size(); ++k) {
        const Vec3 mid = (circle[k] + circle[k + 1]) * 0.5;
        EXPECT_LE(10 - distance(mid, {3, 4, 0}), 0.01);
    }
    // A zero span is a single point; bad input is refused.
    EXPECT_EQ(flatten_arc({0, 0, 0}, 1, 1, 1, 0.1).size(), 1u);
    // Each call must throw qv::Error. The inputs are a negative radius, a zero tolerance, a radius
    // and tolerance pair that would need an enormous number of points, and a NaN bulge.
    EXPECT_THROW(flatten_arc({0, 0, 0}, -1, 0, 1, 0.1), qv::Error);
    EXPECT_THROW(flatten_arc({0, 0, 0}, 1, 0, 1, 0.0), qv::Error);
    EXPECT_THROW(flatten_arc({0, 0, 0}, 1e300, 0, 1, 1e-300), qv::Error);
    EXPECT_THROW(flatten_bulge({0, 0, 0}, {1, 0, 0}, NAN, 0.1), qv::Error);
}

}  // namespace
