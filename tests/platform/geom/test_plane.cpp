// The plane's shared pieces: boxes, areas and distances (held against
// shapely), the pixel-to-millimetre mapping, disjoint sets and the edge grid.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "platform/geom/edge_grid.h"
#include "platform/geom/plane.h"
#include "platform/geom/union_find.h"
#include "testutil.h"

namespace {

using qv::geom::Box2;
using qv::geom::Edge;
using qv::geom::EdgeGrid;
using qv::geom::Point2;
using Poly = std::vector<Point2>;

QJsonArray to_json(const Point2& p) {
    return QJsonArray{p.x, p.y};
}
QJsonArray to_json(const Poly& pts) {
    QJsonArray a;
    for (const Point2& p : pts) a.append(to_json(p));
    return a;
}

QJsonObject run_shapely(const QJsonObject& job) {
    const qvtest::ProcResult r =
        qvtest::run(QStringLiteral(QV_PYTHON3), {qvtest::oracle("plane_shapely.py")}, 120000,
                    QJsonDocument(job).toJson(QJsonDocument::Compact));
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

TEST(GeomPlane, BoxGrowsByPointsAndSkipsNaN) {
    Box2 b;
    EXPECT_TRUE(b.empty());
    b.add(NAN, 3.0);  // an x of NaN leaves x empty
    EXPECT_TRUE(b.empty());
    b.add(Point2{2.0, -1.0});
    b.add(-4.0, 5.0);
    b.add(1.0, 0.0);
    EXPECT_FALSE(b.empty());
    EXPECT_EQ(b.x0, -4.0);
    EXPECT_EQ(b.y0, -1.0);
    EXPECT_EQ(b.x1, 2.0);
    EXPECT_EQ(b.y1, 5.0);
    EXPECT_TRUE(b.contains(Point2{2.0, 5.0}));
    EXPECT_FALSE(b.contains(Point2{2.0 + 1e-12, 0.0}));
    const Box2 right = qv::geom::box_of(Poly{{3.0, 0.0}, {4.0, 1.0}});
    EXPECT_FALSE(b.near(right));
    EXPECT_TRUE(b.near(right, 1.0));  // touching once grown
    Box2 both = b;
    both.add(right);
    both.add(Box2{});  // an empty box adds nothing
    EXPECT_EQ(both.x1, 4.0);
    EXPECT_EQ(both.width(), 8.0);
    EXPECT_EQ(both.height(), 6.0);
}

TEST(GeomPlane, AreasAndDistancesMatchShapely) {
    const std::vector<Poly> polys{
        {{0, 0}, {4, 0}, {4, 3}, {0, 3}},                               // counter-clockwise
        {{0, 0}, {0, 3}, {4, 3}, {4, 0}},                               // clockwise
        {{0, 0}, {6, 0}, {6, 6}, {3, 2}, {0, 6}},                       // concave
        {{1e6, 1e6}, {1e6 + 0.5, 1e6}, {1e6 + 0.5, 1e6 + 0.25}},        // far from the origin
        {{0, 0}, {2, 2}, {4, 4}},                                       // no area
        {{-3.5, 1.25}, {2.75, -4}, {7.125, 3.5}, {0.5, 9}, {-6, 6.5}},  // irregular
    };
    struct Dist {
        Point2 p, a, b;
    };
    const std::vector<Dist> dists{
        {{1, 1}, {0, 0}, {2, 0}},                                  // above the middle
        {{-3, 4}, {0, 0}, {2, 0}},                                 // beyond the start
        {{5, -4}, {0, 0}, {2, 0}},                                 // beyond the end
        {{3, 4}, {1, 1}, {1, 1}},                                  // the segment is a point
        {{0.3, 0.7}, {-1, -2}, {4, 5}}, {{1, 1}, {0, 0}, {2, 2}},  // on it
    };
    QJsonArray areas, cases;
    for (const Poly& p : polys) areas.append(to_json(p));
    for (const Dist& d : dists) cases.append(QJsonArray{to_json(d.p), to_json(d.a), to_json(d.b)});
    const QJsonObject out = run_shapely({{"areas", areas}, {"distances", cases}});
    const QJsonArray want_areas = out["areas"].toArray(), want_dists = out["distances"].toArray();
    ASSERT_EQ(want_areas.size(), static_cast<qsizetype>(polys.size()));
    ASSERT_EQ(want_dists.size(), static_cast<qsizetype>(dists.size()));
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const double want = want_areas[static_cast<qsizetype>(i)].toDouble();
        EXPECT_NEAR(qv::geom::signed_area(polys[i]), want, 1e-9 * (1.0 + std::abs(want)))
            << "polygon " << i;
        EXPECT_NEAR(qv::geom::twice_signed_area(polys[i]), 2.0 * want,
                    2e-9 * (1.0 + std::abs(want)));
    }
    EXPECT_EQ(qv::geom::twice_signed_area(Poly{{0, 0}, {5, 5}}), 0.0);
    for (std::size_t i = 0; i < dists.size(); ++i) {
        const Dist& d = dists[i];
        EXPECT_NEAR(qv::geom::point_segment_distance(d.p, d.a, d.b),
                    want_dists[static_cast<qsizetype>(i)].toDouble(), 1e-12)
            << "case " << i;
    }
}

TEST(GeomPlane, PixelsMapToMillimetresWithYUp) {
    const qv::geom::PixelToMm m{{100.0, 50.0}, 0.5};
    EXPECT_EQ(m(Point2{100.0, 50.0}), (Point2{0.0, 0.0}));
    EXPECT_EQ(m(Point2{140.0, 10.0}), (Point2{20.0, 20.0}));
    EXPECT_EQ(m(Point2{0.0, 250.0}), (Point2{-50.0, -100.0}));
    // The difference is taken before the product, as every writer did.
    const qv::geom::PixelToMm f{{0.1, 0.3}, 3.0};
    const Point2 q = f(Point2{0.7, 0.2});
    EXPECT_EQ(q.x, (0.7 - 0.1) * 3.0);
    EXPECT_EQ(q.y, -(0.2 - 0.3) * 3.0);
}

TEST(GeomUnionFind, JoinsUnderTheChosenRoot) {
    qv::geom::UnionFind u(8);
    EXPECT_EQ(u.find(5), 5);
    u.unite(1, 4);  // under b's root
    EXPECT_EQ(u.find(1), 4);
    u.unite_to_smaller(6, 4);
    EXPECT_EQ(u.find(6), 4);
    u.unite_to_smaller(7, 2);
    u.unite_to_smaller(4, 7);  // {1, 4, 6} with {2, 7}: the least root wins
    for (int x : {1, 2, 4, 6, 7}) EXPECT_EQ(u.find(x), 2) << x;
    u.unite_to_smaller(1, 6);  // already one set
    EXPECT_EQ(u.find(6), 2);
    u.attach(3, 0);
    EXPECT_EQ(u.find(3), 0);
    EXPECT_EQ(u.find(5), 5);
    // A long chain is followed to its end.
    qv::geom::UnionFind chain(1000);
    for (int i = 1; i < 1000; ++i) chain.unite(i - 1, i);
    EXPECT_EQ(chain.find(0), 999);
    EXPECT_EQ(chain.find(500), 999);
}

// Each edge is listed in every cell a horizontal line through it meets it in:
// checked against the edges' own crossings of lines across the grid.
TEST(GeomEdgeGrid, ListsEachEdgeWhereLinesMeetIt) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-50.0, 50.0), len(-8.0, 8.0);
    std::vector<Edge> edges;
    for (int k = 0; k < 300; ++k) {
        const Point2 a{coord(rng), coord(rng)};
        edges.push_back({a, {a.x + len(rng), a.y + len(rng)}, k});
    }
    edges.push_back({{-60, 10}, {60, 10}, 300});  // horizontal, across everything
    edges.push_back({{5, -70}, {5, 70}, 301});    // vertical
    const EdgeGrid grid(edges);
    ASSERT_FALSE(grid.empty());
    int checked = 0;
    for (double y = -69.5; y < 70.0; y += 0.37) {
        if (!grid.covers_y(y)) continue;
        const int r = grid.row(y);
        for (const Edge& e : edges) {
            const double lo = std::min(e.a.y, e.b.y), hi = std::max(e.a.y, e.b.y);
            if (y < lo || y > hi) continue;
            const double x = e.a.y == e.b.y ? e.a.x : qv::geom::x_at(e, y);
            const std::span<const std::uint32_t> ids = grid.cell(r, grid.col(x));
            bool listed = false;
            for (std::uint32_t id : ids) listed = listed || grid.edge(id).path == e.path;
            EXPECT_TRUE(listed) << "edge " << e.path << " at y " << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_TRUE(EdgeGrid({}).empty());
    // One point as the whole extent: one cell holding it.
    const EdgeGrid dot({{{1, 1}, {1, 1}, 0}});
    EXPECT_EQ(dot.cols(), 1);
    EXPECT_EQ(dot.cell(0, 0).size(), 1u);
}

}  // namespace
