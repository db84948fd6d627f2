// Mapping of pixel contours to millimetres.
#include <gtest/gtest.h>

#include "export/mm_mapping.h"
#include "platform/error.h"

namespace {

using qv::Contour;
using qv::Contours;
using qv::MmContours;
using qv::MmPoint;

// map_to_mm drops contours of fewer than two points, so the point is given twice; the size check
// reports a dropped contour, and at() throws instead of reading an empty result.
MmPoint map_one(double x, double y, int w, int h, double mm, int origin) {
    const MmContours m = qv::map_to_mm(Contours{Contour{{x, y}, {x, y}}}, w, h, mm, origin);
    EXPECT_EQ(m.size(), 1u);
    return m.at(0).at(0);
}

TEST(MmMapping, PointsForEveryOriginMatchTable) {
    struct Case {
        int w, h;
        double mm;
        int origin;
        double x, y;
        MmPoint want;
    };
    // Worked example for origin 2 (bottom right): scale = 100 mm / 200 px = 0.5, so (20, 10) gives
    // x = (20 - 200) * 0.5 = -90 and y = (100 - 10) * 0.5 = 45. Origin 1 keeps x = 10 and gives y
    // = -10 * 0.5 = -5.
    const Case cases[] = {
        // W = 200, H = 100, 100 mm: scale 0.5.
        {200, 100, 100.0, 2, 20, 10, {-90.0, 45.0}},
        {200, 100, 100.0, 2, 0, 0, {-100.0, 50.0}},
        {200, 100, 100.0, 2, 100, 50, {-50.0, 25.0}},
        {200, 100, 100.0, 2, 200, 100, {0.0, 0.0}},
        {200, 100, 100.0, 0, 20, 10, {10.0, 45.0}},
        {200, 100, 100.0, 1, 20, 10, {10.0, -5.0}},
        {200, 100, 100.0, 3, 20, 10, {-90.0, -5.0}},
        // Centre of an odd-sized image: halves are kept, not truncated.
        {201, 101, 201.0, 4, 0, 0, {-100.5, 50.5}},
        // Difference, negation, then product (a product first rounds differently).
        {3, 7, 0.1, 2, 1, 2, {-0x1.1111111111111p-4, 0x1.5555555555555p-3}},
        {3, 7, 0.1, 4, 2.7, 6.3, {0x1.47ae147ae147cp-5, -0x1.7e4b17e4b17e4p-4}},
        {3, 7, 0.1, 0, 0.1, 0.3, {0x1.b4e81b4e81b4fp-9, 0x1.c962fc962fc96p-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "W=" << c.w << " H=" << c.h << " mm=" << c.mm << " origin=" << c.origin
                     << " p=(" << c.x << "," << c.y << ")");
        const MmPoint got = map_one(c.x, c.y, c.w, c.h, c.mm, c.origin);
        // Exact equality, not a tolerance: the expected values pin the order of the arithmetic, so
        // they must match bit for bit.
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
    }
}

TEST(MmMapping, SkipsShortContoursAndKeepsOrder) {
    const Contours in = {
        {{1, 1}, {2, 2}, {3, 1}},
        {},
        {{5, 5}},
        {{10, 0}, {0, 10}},
    };
    // A 10 px width at 10 mm is a scale of 1, and origin 1 only negates y, so (1, 1) becomes (1,
    // -1). The empty and one-point contours are dropped, and the rest keep their input order.
    const MmContours out = qv::map_to_mm(in, 10, 10, 10.0, 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (qv::MmContour{{1, -1}, {2, -2}, {3, -1}}));
    EXPECT_EQ(out[1], (qv::MmContour{{10, 0}, {0, -10}}));
    // When every contour is dropped, the result is empty rather than an error.
    EXPECT_TRUE(qv::map_to_mm({{{1, 1}}, {}}, 10, 10, 10.0, 2).empty());
}

// The scale is proportional to the total width in mm, so the origin offsets double too;
// EXPECT_DOUBLE_EQ allows for rounding.
TEST(MmMapping, DoublingWidthDoublesEveryCoordinate) {
    const Contours in = {{{0.3, 7.1}, {13.25, 2.0}, {99.0, 49.5}}};
    const MmContours a = qv::map_to_mm(in, 100, 50, 123.4, 2);
    const MmContours b = qv::map_to_mm(in, 100, 50, 246.8, 2);
    ASSERT_EQ(a.size(), 1u);
    for (std::size_t i = 0; i < a[0].size(); ++i) {
        EXPECT_DOUBLE_EQ(b[0][i].x, 2 * a[0][i].x);
        EXPECT_DOUBLE_EQ(b[0][i].y, 2 * a[0][i].y);
    }
}

TEST(MmMapping, InvalidInputGivesError) {
    const Contours in = {{{0, 0}, {1, 1}}};
    // A zero width or height, and an origin outside 0 to 4, each throw qv::Error.
    EXPECT_THROW(qv::map_to_mm(in, 0, 10, 10.0, 2), qv::Error);
    EXPECT_THROW(qv::map_to_mm(in, 10, 0, 10.0, 2), qv::Error);
    EXPECT_THROW(qv::map_to_mm(in, 10, 10, 10.0, 5), qv::Error);
    EXPECT_THROW(qv::map_to_mm(in, 10, 10, 10.0, -1), qv::Error);
}

}  // namespace
