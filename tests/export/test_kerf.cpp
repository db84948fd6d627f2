// The kerf offset against shapely's round-joined buffer of the even-odd area:
// parts that keep their shape and parts where outlines merge, holes close up
// or split, and parts inside holes that meet their hole.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "export/cut_plan.h"
#include "export/kerf.h"
#include "testutil.h"

namespace {

using qv::MmContour;
using qv::MmContours;

MmContour rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A polygon round (cx, cy) of n points; `wobble` moves every other point in
// and out by that much, as traced outlines do.
MmContour circle(double cx, double cy, double r, int n, bool ccw = true, double wobble = 0.0) {
    MmContour c;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n * (ccw ? 1 : -1);
        const double rr = r + (i % 2 ? wobble : -wobble);
        c.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return c;
}

MmContour star(double cx, double cy, double r_out, double r_in, int tips) {
    MmContour c;
    for (int i = 0; i < 2 * tips; ++i) {
        const double a = std::numbers::pi * i / tips;
        const double r = i % 2 ? r_in : r_out;
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return c;
}

MmContours shifted(MmContours cs, double dx) {
    for (MmContour& c : cs)
        for (qv::MmPoint& p : c) p.x += dx;
    return cs;
}

std::vector<qv::PlanPath> paths_of(const MmContours& c) {
    std::vector<qv::PlanPath> p;
    for (const MmContour& r : c) p.push_back({r, true});
    return p;
}

std::string rings_json(const MmContours& cs) {
    std::ostringstream s;
    s.precision(17);
    s << '[';
    for (std::size_t i = 0; i < cs.size(); ++i) {
        s << (i ? ",[" : "[");
        for (std::size_t k = 0; k < cs[i].size(); ++k)
            s << (k ? ",[" : "[") << cs[i][k].x << ',' << cs[i][k].y << ']';
        s << ']';
    }
    s << ']';
    return s.str();
}

struct Case {
    const char* name;
    MmContours in;
    double kerf;
    qv::Hierarchy nesting = {};  // as a caller gives it; empty: contour_hierarchy's
};

// A ring of many points cut open by a slit 0.15 to 0.19 mm wide: with a
// kerf wider than that its ends meet and it closes round a hole.
MmContour open_ring() {
    const double a = 0.01875;
    MmContour c;
    for (int i = 0; i <= 320; ++i) {
        const double t = a + (2 * std::numbers::pi - 2 * a) * i / 320;
        c.push_back({5 * std::cos(t), 5 * std::sin(t)});
    }
    for (int i = 300; i >= 0; --i) {
        const double t = a + (2 * std::numbers::pi - 2 * a) * i / 300;
        c.push_back({4 * std::cos(t), 4 * std::sin(t)});
    }
    return c;
}

std::vector<Case> cases() {
    // An E: an outline with two notches 1 mm wide.
    const MmContour e = {{0, 0},   {6, 0},     {6, 1.5},   {1.5, 1.5}, {1.5, 2.5}, {5, 2.5},
                         {5, 3.5}, {1.5, 3.5}, {1.5, 4.5}, {6, 4.5},   {6, 6},     {0, 6}};
    // A 6 x 6 outline with a notch 0.15 mm wide, 3 mm deep.
    const MmContour notch = {{0, 0},     {2.925, 0}, {2.925, 3}, {3.075, 3},
                             {3.075, 0}, {6, 0},     {6, 6},     {0, 6}};
    // A hole of two 2 x 2 rooms and a corridor 0.15 mm wide between them.
    const MmContour rooms = {{1, 1}, {1, 3}, {3, 3}, {3, 2.075}, {4, 2.075}, {4, 3},
                             {6, 3}, {6, 1}, {4, 1}, {4, 1.925}, {3, 1.925}, {3, 1}};
    return {
        {"a traced ring",
         {circle(0, 0, 1, 14, true, 0.01), circle(0, 0, 0.6, 10, false, 0.01)},
         0.2},
        {"a star with a round hole", {star(0, 0, 5, 2.5, 5), circle(0, 0, 1, 32, false)}, 0.3},
        {"notches wider than the kerf", {e}, 0.4},
        {"a notch narrower than the kerf", {notch}, 0.4},
        {"outlines that merge", {rect(0, 0, 3, 3), rect(3.15, 0, 6, 3)}, 0.2},
        {"a notched part in a hole with a round one, apart",
         {rect(-1, -1, 13, 7), rect(-0.5, -0.5, 12.5, 6.5), notch, circle(9.5, 3, 2, 32)},
         0.4},
        // Read even-odd: overlaps are empty.
        {"outlines that cross", {rect(0, 0, 3, 3), rect(2, 1, 5, 2)}, 0.2},
        {"a hole that crosses its outline",
         {{{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}}, rect(0.5, 3, 3, 4)},
         0.2},
        // Given as nested in the square, the strip reaches out of it towards
        // the part beside it.
        {"a contour that strays out of its part towards another",
         {rect(0, 0, 4, 4), rect(0.5, 1.5, 4.6, 2.5), rect(4.9, 0, 8, 4)},
         0.4,
         {{-1, 0, -1}, {0, 1, 0}}},
        {"a ring cut open by a slit narrower than the kerf", {open_ring()}, 0.3},
        {"outlines with holes that merge",
         {rect(0, 0, 3, 3), rect(1, 1, 2, 2), rect(3.15, 0, 6, 3),
          circle(4.5, 1.5, 0.5, 16, false)},
         0.2},
        // The hole and the part in it meet all round without any edges crossing.
        {"a part that fills its hole",
         {circle(0, 0, 3, 64), circle(0, 0, 1, 64, false), circle(0, 0, 0.85, 64)},
         0.4},
        {"a slot that closes up beside a hole that stays",
         {rect(0, 0, 8, 4), rect(1, 1, 5, 1.1), circle(6.5, 2, 0.8, 24, false)},
         0.2},
        {"a hole that splits in two", {rect(0, 0, 7, 4), rooms}, 0.2},
        {"a hole that splits in two round a part in each half",
         {rect(0, 0, 7, 4), rooms, circle(2, 2, 0.3, 16), circle(5, 2, 0.3, 16)},
         0.2},
        {"a notched part and a round one that meet it, in a hole",
         {rect(-1, -1, 13, 8), rect(-0.5, -0.5, 12.5, 7.5), notch, circle(8.15, 3, 2, 32)},
         0.4},
        {"parts in a hole, one meeting it",
         {rect(0, 0, 10, 10), rect(1, 1, 9, 9), circle(3, 5, 1, 24), rect(7.1, 4, 8.85, 6),
          rect(7.5, 4.5, 8, 5.5)},
         0.4},
    };
}

void expect_like_shapely(const MmContours& in, double kerf, const qv::Hierarchy& nesting = {}) {
    const qv::KerfResult k = qv::kerf_offset(
        in, kerf, nesting.parent.empty() ? qv::contour_hierarchy(paths_of(in)) : nesting);
    // The nesting returned is the nesting of the outlines returned.
    const qv::Hierarchy h = qv::contour_hierarchy(paths_of(k.paths));
    EXPECT_EQ(k.hierarchy.depth, h.depth);
    EXPECT_EQ(k.hierarchy.parent, h.parent);
    QTemporaryDir dir;
    const QString file = dir.filePath("k.json");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::ostringstream s;
    s << "{\"kerf\":" << kerf << ",\"in\":" << rings_json(in) << ",\"out\":" << rings_json(k.paths)
      << '}';
    f.write(QByteArray::fromStdString(s.str()));
    f.close();
    const auto r = qvtest::python_oracle("shop_output_check.py", {"kerf-rings", file});
    EXPECT_EQ(r.exit_code, 0) << r.out.toStdString() << r.err.toStdString();
}

TEST(Kerf, EachPartAgainstShapelyBuffer) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        expect_like_shapely(c.in, c.kerf, c.nesting);
    }
}

TEST(Kerf, PartsSideBySideAgainstShapelyBuffer) {
    // All of them on one page, each part with its own treatment.
    MmContours page;
    double x = 0;
    for (const Case& c : cases()) {
        for (MmContour& r : shifted(c.in, x)) page.push_back(std::move(r));
        x += 20;
    }
    expect_like_shapely(page, 0.4);
}

TEST(Kerf, RandomPartsAgainstShapelyBuffer) {
    // Wobbly star-shaped parts of 3 to 40 points, with a hole and a part in it.
    std::mt19937 rng(20261217);
    const auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    const auto blob = [&](double cx, double cy, double r, bool ccw) {
        const int n = std::uniform_int_distribution<int>(3, 40)(rng);
        const double wave = uniform(0, 0.3), phase = uniform(0, 6.3);
        const int lobes = std::uniform_int_distribution<int>(2, 6)(rng);
        MmContour c;
        double least = r;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n * (ccw ? 1 : -1);
            const double rr =
                r * (1 - wave * (0.5 + 0.5 * std::sin(lobes * a + phase))) * uniform(0.97, 1.0);
            least = std::min(least, rr);
            c.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        // The radius of a circle round the centre that the blob holds.
        return std::pair{c, least * std::cos(std::numbers::pi / n)};
    };
    // With a kerf of 0.5, parts stay 0.6 apart; a hole either holds a circle
    // well wider than the kerf or lies in one narrower, and a part in a hole
    // keeps 0.6 from it, so that no gap is near the kerf (where a neck closes
    // or stays open on the arcs' tolerance).
    const double kerf = 0.5;
    MmContours page;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const double cx = x * 8.0 + uniform(-0.3, 0.3), cy = y * 8.0 + uniform(-0.3, 0.3);
            const auto [outline, room] = blob(cx, cy, uniform(2.5, 3.4), true);
            page.push_back(outline);
            const double pick = uniform(0, 1);
            if (pick < 0.2) continue;
            if (pick < 0.35) {  // a hole that closes up
                page.push_back(blob(cx, cy, uniform(0.05, 0.2), false).first);
                continue;
            }
            const auto [hole, hole_room] = blob(cx, cy, room * uniform(0.3, 0.95), false);
            if (hole_room < kerf / 2 + 0.1) continue;
            page.push_back(hole);
            const double island = hole_room - kerf - 0.1;
            if (island > 0.1 && uniform(0, 1) < 0.6)
                page.push_back(blob(cx, cy, island * uniform(0.3, 1.0), true).first);
        }
    expect_like_shapely(page, kerf);
}

}  // namespace
