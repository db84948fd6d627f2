// Matrices and object coordinate systems, checked against ezdxf.math.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "oracle_util.h"
#include "platform/error.h"
#include "platform/geom/vec.h"

namespace {

using namespace qv::geom;
using geomtest::build;
using geomtest::Op;
using geomtest::ops_json;
using geomtest::to_json;
using geomtest::vec_from;
using geomtest::vecs_from;

// The extrusions go to the oracle in one batch, and the results are expected back in the same
// order. For each extrusion the test checks the three Ocs axes, the standalone x-axis helper, and
// the matrix form. It also checks that from_wcs undoes to_wcs, all to 1e-12.
TEST(GeomOcs, MatchesEzdxfArbitraryAxis) {
    // Both branches of the arbitrary axis rule, its 1/64 boundary, and -Z.
    const std::vector<Vec3> extrusions{{0, 0, 1},     {0, 0, -1},         {1, 0, 0},
                                       {0, -1, 0},    {1, 2, 3},          {-.3, .2, -.9},
                                       {.01, .01, 1}, {.0156, -.0156, 1}, {.0157, 0, 1},
                                       {0, .02, -1},  {5, -7, .001},      {-1e-3, 2e-3, -7}};
    QJsonArray in;
    for (const Vec3& e : extrusions) in.append(to_json(e));
    const QJsonArray out = geomtest::run_oracle({{"ocs", in}})["ocs"].toArray();
    // ASSERT stops the test before the loop below indexes out[i] past a short reply.
    ASSERT_EQ(out.size(), static_cast<qsizetype>(extrusions.size()));
    const std::vector<Vec3> probes{{1, 0, 0}, {0, 1, 0}, {2, -3, 5}};
    for (std::size_t i = 0; i < extrusions.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "extrusion " << i);
        const QJsonObject r = out[static_cast<qsizetype>(i)].toObject();
        // The Ocs is built from the raw extrusion as listed, e.g. {1, 2, 3}, not a normalised
        // copy.
        const Ocs ocs(extrusions[i]);
        EXPECT_TRUE(ocs.ux().isclose(vec_from(r["ux"]), 1e-12));
        EXPECT_TRUE(ocs.uy().isclose(vec_from(r["uy"]), 1e-12));
        EXPECT_TRUE(ocs.uz().isclose(vec_from(r["uz"]), 1e-12));
        EXPECT_TRUE(ocs_x_axis(extrusions[i]).isclose(vec_from(r["ux"]), 1e-12));
        const Matrix44 m = ocs_to_wcs(extrusions[i]);
        for (const Vec3& p : probes) {
            const Vec3 w = ocs.to_wcs(p);
            // The matrix from ocs_to_wcs and Ocs::to_wcs must map each probe to the same world
            // point.
            EXPECT_TRUE(m.transform(p).isclose(w, 1e-12));
            // Round trip: mapping the world point back must return the original probe.
            EXPECT_TRUE(ocs.from_wcs(w).isclose(p, 1e-12));
        }
    }
}

// Each bad extrusion (zero length, a NaN component, an infinite component) must throw qv::Error
// from both the Ocs constructor and ocs_x_axis, and normalising a zero vector must throw too.
TEST(GeomOcs, BadExtrusionFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Vec3& e : {Vec3{0, 0, 0}, Vec3{nan, 0, 1}, Vec3{0, 0, INFINITY}}) {
        EXPECT_THROW(Ocs{e}, qv::Error);
        EXPECT_THROW(ocs_x_axis(e), qv::Error);
    }
    EXPECT_THROW(Vec3{}.normalized(), qv::Error);
}

TEST(GeomMatrix, ChainingMatchesEzdxf) {
    const double pi = std::numbers::pi;
    // The first two chains hold the same three ops in opposite order, so only composition order
    // tells their results apart. Chains with a single negative scale factor (the third and fourth)
    // give a negative determinant for the is_mirroring check.
    const std::vector<std::vector<Op>> table{
        {{"scale", {2, 3, 4}}, {"z_rotate", {0.5}}, {"translate", {1, 2, 3}}},
        {{"translate", {1, 2, 3}}, {"z_rotate", {0.5}}, {"scale", {2, 3, 4}}},
        {{"scale", {-1, 1, 1}}, {"translate", {10, 0, 0}}},
        {{"z_rotate", {pi / 3}}, {"scale", {1, 1, -2}}, {"z_rotate", {-pi / 7}}},
        {{"axes", {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7}}, {"scale", {.5, .5, .5}}},
        {{"axes", {1, 0, 0, .5, 1, 0, 0, 0, 1, 2, 3, 0}}, {"z_rotate", {1.0}}},
    };
    const std::vector<Vec3> pts{{0, 0, 0}, {1, 1, 1}, {-2, 5, 0.25}};
    QJsonArray in;
    for (const auto& ops : table)
        in.append(QJsonObject{{"ops", ops_json(ops)}, {"points", to_json(pts)}});
    // Each chain is built locally with build and sent to the oracle with the same three points.
    // The oracle returns the transformed points, the inverse-transformed points and the
    // determinant.
    const QJsonArray out = geomtest::run_oracle({{"matrices", in}})["matrices"].toArray();
    ASSERT_EQ(out.size(), static_cast<qsizetype>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "chain " << i);
        const QJsonObject r = out[static_cast<qsizetype>(i)].toObject();
        const Matrix44 m = build(table[i]);
        const std::vector<Vec3> ref = vecs_from(r["points"]);
        const std::vector<Vec3> ref_inv = vecs_from(r["inverse_points"]);
        const Matrix44 inv = m.inverse();
        for (std::size_t k = 0; k < pts.size(); ++k) {
            EXPECT_TRUE(m.transform(pts[k]).isclose(ref[k], 1e-12)) << k;
            EXPECT_TRUE(inv.transform(pts[k]).isclose(ref_inv[k], 1e-12)) << k;
            // A direction ignores the translation.
            EXPECT_TRUE(
                m.transform_direction(pts[k]).isclose(ref[k] - m.transform({0, 0, 0}), 1e-12));
        }
        const double det = r["det"].toDouble();
        // The tolerance scales with |det| above 1. For example, scale 2, 3, 4 gives det 24 and a
        // tolerance of 2.4e-11.
        EXPECT_NEAR(m.determinant(), det, 1e-12 * std::max(1.0, std::abs(det)));
        // determinant3 is expected to give the same value as the full determinant for every chain
        // here.
        EXPECT_NEAR(m.determinant3(), det, 1e-12 * std::max(1.0, std::abs(det)));
        EXPECT_EQ(m.is_mirroring(), det < 0);
        EXPECT_TRUE((m * inv).isclose(Matrix44::identity(), 1e-12));
    }
}

TEST(GeomMatrix, SingularInverseFails) {
    // A zero y scale makes the matrix singular, so inverse must throw rather than return a matrix.
    EXPECT_THROW(Matrix44::scale(1, 0, 1).inverse(), qv::Error);
}

}  // namespace
