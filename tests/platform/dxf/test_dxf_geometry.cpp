// World geometry of entities and expanded block references, against ezdxf's own results
// on drawings it wrote in every version (and in binary).
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

using qv::dxf::Document;
using qv::dxf::Vec3;

// A comparable summary of a shape: its type name, a few defining points, the closed flag, and for
// inserts the summaries of the expanded entities.
struct Desc {
    std::string type;
    std::vector<Vec3> pts;
    bool closed = false;
    std::vector<Desc> children;
};

// Declared ahead because describe and describe_all call each other through block expansion.
std::vector<Desc> describe_all(const Document& doc, const std::vector<qv::dxf::Shape>& shapes,
                               const std::vector<std::string>& types);

Desc describe(const Document& doc, const qv::dxf::Shape& shape, const std::string& type) {
    using namespace qv::dxf;
    Desc d;
    d.type = type;
    if (auto* l = std::get_if<LineShape>(&shape)) {
        d.type = "LINE";
        d.pts = {l->start, l->end};
    } else if (auto* c = std::get_if<CircleShape>(&shape)) {
        d.type = "CIRCLE";
        // The radius is stored as a point (r, 0, 0), so the point comparison checks it too.
        d.pts = {c->center, {c->radius, 0, 0}};
    } else if (auto* a = std::get_if<ArcShape>(&shape)) {
        d.type = "ARC";
        // Degrees become radians so the ends can be computed: an arc at (1, 1) with radius 2 and
        // start angle 90 gives the point (1, 3, 0).
        const double s = a->start_angle * std::numbers::pi / 180,
                     e = a->end_angle * std::numbers::pi / 180;
        d.pts = {a->center, a->center + Vec3{std::cos(s), std::sin(s), 0} * a->radius,
                 a->center + Vec3{std::cos(e), std::sin(e), 0} * a->radius};
    } else if (auto* el = std::get_if<EllipseShape>(&shape)) {
        d.type = "ELLIPSE";
        d.pts = {el->center, el->point(el->start_param), el->point(el->end_param),
                 el->point((el->start_param + el->end_param) / 2)};
    } else if (auto* p = std::get_if<PolylineShape>(&shape)) {
        d.pts = p->points;
        d.closed = p->closed;
    } else if (auto* sp = std::get_if<SplineShape>(&shape)) {
        d.type = "SPLINE";
        d.pts = sp->def.control_points;
    } else if (auto* in = std::get_if<InsertShape>(&shape)) {
        d.type = "INSERT";
        std::vector<Shape> shapes;
        std::vector<std::string> types;
        // Expansion runs without a budget here, since the drawings come from the oracle and are
        // small.
        for (auto& v : doc.virtual_entities(*in)) {
            shapes.push_back(v.shape);
            types.push_back(v.type);
        }
        d.children = describe_all(doc, shapes, types);
    }
    return d;
}

std::vector<Desc> describe_all(const Document& doc, const std::vector<qv::dxf::Shape>& shapes,
                               const std::vector<std::string>& types) {
    std::vector<Desc> out;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        out.push_back(describe(doc, shapes[i], types[i]));
    return out;
}

// Builds the same summary from the oracle's JSON; a missing "closed" reads as false and a missing
// "children" as none.
Desc from_json(const QJsonObject& o) {
    Desc d;
    d.type = o["type"].toString().toStdString();
    for (const auto& p : o["pts"].toArray()) {
        const auto a = p.toArray();
        d.pts.push_back({a[0].toDouble(), a[1].toDouble(), a[2].toDouble()});
    }
    d.closed = o["closed"].toBool();
    for (const auto& c : o["children"].toArray()) d.children.push_back(from_json(c.toObject()));
    return d;
}

bool near(const Vec3& a, const Vec3& b) {
    // The tolerance grows with distance from the origin: 1e-6 for points within 1 unit, 5e-3 for a
    // point 5000 away.
    return a.isclose(b, 1e-6 * std::max(1.0, a.length()));
}

// Recursive comparison; path grows as "3/0/2" so the trace shows which nested entity differs.
void compare(const Desc& mine, const Desc& want, const std::string& path) {
    SCOPED_TRACE(path + " " + want.type);
    // A type or child count mismatch returns from this call at once, since the later indices would
    // no longer line up.
    ASSERT_EQ(mine.type, want.type);
    EXPECT_EQ(mine.closed, want.closed);
    ASSERT_EQ(mine.children.size(), want.children.size());
    for (std::size_t i = 0; i < want.children.size(); ++i)
        compare(mine.children[i], want.children[i], path + "/" + std::to_string(i));
    ASSERT_EQ(mine.pts.size(), want.pts.size());
    // For arcs and ellipses the two end points may appear in either order; the centre, and an
    // ellipse's middle point, must match in place.
    const bool unordered_ends = want.type == "ARC" || want.type == "ELLIPSE";
    for (std::size_t i = 0; i < want.pts.size(); ++i) {
        if (unordered_ends && (i == 1 || i == 2)) {
            const Vec3& other = mine.pts[i == 1 ? 2 : 1];
            EXPECT_TRUE(near(mine.pts[i], want.pts[i]) || near(other, want.pts[i]))
                << "end point " << i << ": " << want.pts[i].x << "," << want.pts[i].y;
        } else {
            EXPECT_TRUE(near(mine.pts[i], want.pts[i]))
                << "point " << i << ": got " << mine.pts[i].x << "," << mine.pts[i].y << ","
                << mine.pts[i].z << " want " << want.pts[i].x << "," << want.pts[i].y << ","
                << want.pts[i].z;
        }
    }
}

// A value-parameterised test that shares one temporary folder across the whole suite;
// SetUpTestSuite runs the Python oracle once to write every drawing and its expected JSON.
class DxfGeometry : public ::testing::TestWithParam<const char*> {
  public:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        const auto r = qvtest::python_oracle("dxf_make.py", {dir_->path()});
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    }
    // Dropping the folder deletes the files the oracle wrote.
    static void TearDownTestSuite() { dir_.reset(); }
    static QString path(const QString& name) { return dir_->filePath(name); }

  private:
    static inline std::unique_ptr<QTemporaryDir> dir_;
};

// The JSON array has one object per model-space entity that has a shape, in order, so entities
// without a shape are skipped on both sides.
TEST_P(DxfGeometry, ModelSpaceAndBlockExpansionMatchEzdxf) {
    const QString name = QString("geom_%1.dxf").arg(GetParam());
    const Document doc = Document::read_file(path(name));
    QFile jf(path("expected_" + name + ".json"));
    ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
    const auto expected = QJsonDocument::fromJson(jf.readAll()).array();

    std::vector<Desc> mine;
    std::vector<std::string> layers;
    for (auto e : doc.modelspace()) {
        auto s = doc.shape(e);
        if (!s) continue;
        mine.push_back(describe(doc, *s, doc.type(e)));
        layers.push_back(doc.layer(e));
    }
    ASSERT_EQ(mine.size(), static_cast<std::size_t>(expected.size()));
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const auto o = expected[static_cast<int>(i)].toObject();
        EXPECT_EQ(layers[i], o["layer"].toString().toStdString());
        compare(mine[i], from_json(o), std::to_string(i));
    }
}

// Each parameter picks geom_<name>.dxf: seven text versions and two binary files.
INSTANTIATE_TEST_SUITE_P(Versions, DxfGeometry,
                         ::testing::Values("R12", "R2000", "R2004", "R2007", "R2010", "R2013",
                                           "R2018", "bin", "bin12"));

// Splines flatten within tolerance through the geometry library, from both the model
// space and the sample drawing.
TEST(DxfSpline, SampleSplinesFlattenFromStartToEnd) {
    const Document doc = Document::read_file(qvtest::sample("splines_leaf_R2007.dxf"));
    int splines = 0;
    for (auto e : doc.modelspace()) {
        if (doc.type(e) != "SPLINE") continue;
        ++splines;
        const auto sp = doc.spline(e);
        // {sp.def} builds a SplineShape from the spline's definition alone.
        const auto pts = qv::dxf::flatten_spline({sp.def}, 0.1);
        ASSERT_GE(pts.size(), 2u);
        // The flattened points must start and end on the first and last control points within
        // 1e-9.
        EXPECT_TRUE(pts.front().isclose(sp.def.control_points.front(), 1e-9));
        EXPECT_TRUE(pts.back().isclose(sp.def.control_points.back(), 1e-9));
    }
    // The sample drawing must contain exactly 52 splines.
    EXPECT_EQ(splines, 52);
}

// Closed periodic splines stored without knots (as GDAL and ezdxf write them) are the
// clamped uniform curve that ezdxf draws and that passes through the stored fit points
// (this flattening is the one behind both the picture and the spline conversion).
TEST(DxfSpline, KnotlessClosedSplinesAreClamped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("closed.dxf");
    // The oracle writes the drawing to path and prints JSON with a curve and fit points for each
    // of three splines.
    const auto r = qvtest::python_oracle("dxf_closed_splines.py", {path});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QJsonArray want = QJsonDocument::fromJson(r.out).object()["splines"].toArray();
    ASSERT_EQ(want.size(), 3);
    auto points = [](const QJsonValue& v) {
        std::vector<Vec3> out;
        for (const auto& p : v.toArray()) {
            const auto a = p.toArray();
            out.push_back({a[0].toDouble(), a[1].toDouble(), a[2].toDouble()});
        }
        return out;
    };
    // Largest distance from a point of `a` to the polyline `b`.
    auto farthest = [](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        double worst = 0;
        for (const Vec3& p : a) {
            // If b has fewer than two points, best stays infinite and the checks below fail.
            double best = INFINITY;
            for (std::size_t i = 0; i + 1 < b.size(); ++i)
                best = std::min(best, qv::geom::distance_to_segment(p, b[i], b[i + 1]));
            worst = std::max(worst, best);
        }
        return worst;
    };
    constexpr double tol = 0.001;
    Document doc = Document::read_file(path);
    std::vector<qv::dxf::EntityRef> splines;
    for (auto e : doc.modelspace())
        if (doc.type(e) == "SPLINE") splines.push_back(e);
    ASSERT_EQ(splines.size(), 3u);
    for (std::size_t i = 0; i < splines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto shape = doc.shape(splines[i]);
        ASSERT_TRUE(shape && std::holds_alternative<qv::dxf::SplineShape>(*shape));
        const auto flat = qv::dxf::flatten_spline(std::get<qv::dxf::SplineShape>(*shape), tol);
        const auto curve = points(want[static_cast<qsizetype>(i)].toObject()["curve"]);
        const auto fit = points(want[static_cast<qsizetype>(i)].toObject()["fit_points"]);
        // Checking distances both ways keeps the two curves within 2 × tol of each other, and the
        // fit points must lie on the flattening too.
        EXPECT_LE(farthest(curve, flat), 2 * tol);
        EXPECT_LE(farthest(flat, curve), 2 * tol);
        EXPECT_LE(farthest(fit, flat), 2 * tol);
        EXPECT_TRUE(flat.front().isclose(flat.back(), 1e-9));  // closed
    }
}

// A block that inserts itself, directly or through another block, fails with a message
// instead of recursing; an unknown block names itself.
TEST(DxfBlocks, SelfInsertionAndUnknownBlocksRaise) {
    auto make = [](const std::string& blocks) {
        // Model space holds an INSERT of A and an INSERT of NOPE, a block never defined.
        return "0\nSECTION\n2\nBLOCKS\n" + blocks +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n0\nINSERT"
               "\n"
               "8\n0\n2\nNOPE\n0\nENDSEC\n0\nEOF\n";
    };
    // Block A contains an INSERT of A.
    const std::string direct = "0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nA\n0\nENDBLK\n";
    // A inserts B, and B draws a line and inserts "a"; the test expects "a" to resolve to A, so
    // block names must match regardless of case.
    const std::string indirect =
        "0\nBLOCK\n2\nA\n0\nINSERT\n2\nB\n0\nENDBLK\n0\nBLOCK\n2\nB\n0\nLINE\n10\n0\n20\n0\n11\n1\n"
        "21\n1\n0\nINSERT\n2\na\n0\nENDBLK\n";
    for (const auto& blocks : {direct, indirect}) {
        const Document doc = Document::read_bytes(make(blocks));
        const auto ms = doc.modelspace();
        ASSERT_EQ(ms.size(), 2u);
        // Expand as a consumer would, until the error.
        std::function<void(const qv::dxf::InsertShape&)> expand = [&](const auto& in) {
            for (const auto& v : doc.virtual_entities(in))
                if (auto* nested = std::get_if<qv::dxf::InsertShape>(&v.shape)) expand(*nested);
        };
        try {
            expand(std::get<qv::dxf::InsertShape>(*doc.shape(ms[0])));
            FAIL() << "no error";
        } catch (const qv::Error& e) {
            EXPECT_NE(std::string(e.what()).find("inserts itself"), std::string::npos) << e.what();
        }
        try {
            // The unknown block is only reported when the reference is expanded, not when the
            // drawing is read.
            doc.virtual_entities(ms[1]);
            FAIL() << "no error";
        } catch (const qv::Error& e) {
            EXPECT_NE(std::string(e.what()).find("'NOPE'"), std::string::npos) << e.what();
        }
    }
}

// Non-uniformly scaled bulges cannot stay arcs: the polyline follows the true curve with
// points (a semicircle scaled 2:1 in x passes through (±2, 0) and (0, 1)).
TEST(DxfBlocks, BulgesUnderNonUniformScaleFollowTheCurve) {
    // Block S holds a two-vertex LWPOLYLINE from (1, 0) to (-1, 0) with bulge 1, a semicircle; the
    // INSERT scales it by 2 in x and by 1 in y.
    const std::string dxf =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nS\n10\n0\n20\n0\n0\nLWPOLYLINE\n90\n2\n70\n0\n10\n1\n"
        "20\n0\n42\n1\n10\n-1\n20\n0\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n"
        "S\n10\n0\n20\n0\n41\n2\n42\n1\n0\nENDSEC\n0\nEOF\n";
    const Document doc = Document::read_bytes(dxf);
    const auto v = doc.virtual_entities(doc.modelspace().at(0));
    ASSERT_EQ(v.size(), 1u);
    const auto& p = std::get<qv::dxf::PolylineShape>(v[0].shape);
    ASSERT_GT(p.points.size(), 20u);
    EXPECT_TRUE(p.points.front().isclose({2, 0, 0}, 1e-12));
    EXPECT_TRUE(p.points.back().isclose({-2, 0, 0}, 1e-12));
    double top = 0;
    for (const auto& q : p.points) {
        // Every point must lie on x²/4 + y² = 1, the semicircle stretched 2:1, and every bulge
        // must be 0 so the points are joined by straight segments.
        EXPECT_NEAR(q.x * q.x / 4 + q.y * q.y, 1.0, 1e-9);
        top = std::max(top, q.y);
        // The bulge index comes from the pointer difference of q within points.
        EXPECT_EQ(p.bulges[&q - p.points.data()], 0.0);
    }
    // The looser 1e-3 allows for sampling that misses the exact top at (0, 1).
    EXPECT_NEAR(top, 1.0, 1e-3);
}

// In plan view a block collapses under a zero X or Y scale, or X or Y scales whose
// product through nesting is zero; a zero Z scale (how LibreCAD writes 2D references), or
// Z scales multiplying to zero, leave it as drawn. Scales that differ in their last
// digits only keep circles and bulges round.
TEST(DxfBlocks, WhichScalesCollapseAReferenceAndWhichKeepCirclesRound) {
    struct Case {
        const char* outer;  // groups 41..43 of the model-space reference
        const char* inner;  // of the reference inside block OUTER
        std::size_t entities;
    };
    // Zero X or Y scales drop both entities, and so do nested scales of 1e-200, whose product of
    // 1e-400 underflows to 0 in a double; zero or underflowing Z scales keep both. X and Y scales
    // differing only in their last digits keep the circle and the bulge.
    const Case cases[] = {
        {"41\n1\n42\n1\n43\n0\n", "41\n1\n42\n1\n43\n0\n", 2},
        {"43\n1e-200\n", "43\n1e-200\n", 2},
        {"41\n0\n", "", 0},
        {"42\n0\n", "", 0},
        {"41\n1e-200\n", "41\n1e-200\n", 0},
        {"42\n1e-200\n", "42\n1e-200\n", 0},
        {"41\n0.0202500021\n42\n0.0202499968\n", "", 2},
    };
    for (const Case& c : cases) {
        // PART holds a circle of radius 100 and a semicircle polyline from (100, 0) to (-100, 0);
        // OUTER inserts PART with the inner scales, and model space inserts OUTER with the outer
        // scales.
        const std::string dxf =
            std::string(
                "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPART\n10\n0\n20\n0\n"
                "0\nCIRCLE\n10\n0\n20\n0\n40\n100\n"
                "0\nLWPOLYLINE\n90\n2\n70\n0\n10\n100\n20\n0\n42\n1\n10\n-100\n20\n0\n"
                "0\nENDBLK\n0\nBLOCK\n2\nOUTER\n10\n0\n20\n0\n0\nINSERT\n2\nPART\n") +
            c.inner + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nOUTER\n" +
            c.outer + "0\nENDSEC\n0\nEOF\n";
        const Document doc = Document::read_bytes(dxf);
        std::vector<qv::dxf::VirtualEntity> got;
        // Two expansion levels: OUTER yields the PART reference, and expanding that yields PART's
        // entities.
        for (auto& v : doc.virtual_entities(doc.modelspace().at(0)))
            for (auto& w : doc.virtual_entities(std::get<qv::dxf::InsertShape>(v.shape)))
                got.push_back(std::move(w));
        ASSERT_EQ(got.size(), c.entities) << c.outer << c.inner;
        if (got.empty()) continue;
        // The circle stays a circle and the bulge an arc.
        const auto* circle = std::get_if<qv::dxf::CircleShape>(&got[0].shape);
        ASSERT_NE(circle, nullptr) << c.outer << c.inner;
        const auto& half = std::get<qv::dxf::PolylineShape>(got[1].shape);
        EXPECT_EQ(half.points.size(), 2u) << c.outer << c.inner;
        EXPECT_NEAR(half.bulges.at(0), 1.0, 1e-12) << c.outer << c.inner;
        // The circle radius must equal the scaled polyline's start x, as both are 100 times the
        // same scale.
        EXPECT_NEAR(circle->radius, half.points[0].x, 1e-6 * circle->radius);
    }
}

}  // namespace

namespace {

// Arc angles as the rasteriser reads them: counter-clockwise seen from +Z, the end never
// below the start, a full turn kept as 360 degrees.
TEST(DxfShapes, ArcAnglesSeenFromAbove) {
    struct Case {
        double start, end, nz;
        double want_start, want_end;
    };
    const Case cases[] = {
        {350, 10, 1, 350, 370}, {0, 360, 1, 0, 360},    {30, 30, 1, 30, 30},
        {20, 100, -1, 80, 160}, {-90, 90, 1, 270, 450}, {0, 360, -1, 180, 540},
    };
    for (const auto& c : cases) {
        // std::to_string prints doubles with six decimals, e.g. "350.000000", which the reader
        // must accept.
        const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nARC\n10\n1\n20\n2\n40\n3\n50\n" +
                                std::to_string(c.start) + "\n51\n" + std::to_string(c.end) +
                                "\n230\n" + std::to_string(c.nz) + "\n0\nENDSEC\n0\nEOF\n";
        const Document doc = Document::read_bytes(dxf);
        const auto s = doc.shape(doc.modelspace().at(0));
        const auto& a = std::get<qv::dxf::ArcShape>(*s);
        // 350 to 10 becomes 350 to 370 because the end may not lie below the start; with extrusion
        // -1, 20 to 100 mirrors to 180 − 100 = 80 and 180 − 20 = 160; -90 to 90 becomes 270 to
        // 450.
        EXPECT_NEAR(a.start_angle, c.want_start, 1e-9) << c.start << " " << c.end << " " << c.nz;
        EXPECT_NEAR(a.end_angle, c.want_end, 1e-9) << c.start << " " << c.end << " " << c.nz;
        // A negative extrusion also mirrors the centre's x, so (1, 2) becomes (-1, 2).
        EXPECT_TRUE(a.center.isclose({c.nz * 1, 2, 0}, 1e-12));
    }
}

}  // namespace

namespace {

// Each block inserting the next one twice: 2^40 lines in the end. A walk sharing one
// budget stops with an error instead of running for ever.
TEST(DxfBlocks, ExponentialNestingStopsAtTheBudget) {
    // Block Bi inserts B(i+1) twice for i from 0 to 39, and B40 holds one line, so full expansion
    // reaches 2^40 lines.
    std::string blocks;
    for (int i = 0; i < 40; ++i) {
        blocks += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n";
        for (int k = 0; k < 2; ++k) blocks += "0\nINSERT\n2\nB" + std::to_string(i + 1) + "\n";
        blocks += "0\nENDBLK\n";
    }
    blocks += "0\nBLOCK\n2\nB40\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    const Document doc = Document::read_bytes("0\nSECTION\n2\nBLOCKS\n" + blocks +
                                              "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n"
                                              "B0\n0\nENDSEC\n0\nEOF\n");
    // One budget of 100000 is shared by every nested call through the reference, so the walk stops
    // after at most that many entities.
    std::size_t budget = 100000, lines = 0;
    std::function<void(const qv::dxf::InsertShape&)> walk = [&](const auto& in) {
        for (const auto& v : doc.virtual_entities(in, &budget)) {
            if (auto* nested = std::get_if<qv::dxf::InsertShape>(&v.shape)) walk(*nested);
            // The bool adds 1 for each line.
            lines += std::holds_alternative<qv::dxf::LineShape>(v.shape);
        }
    };
    try {
        walk(std::get<qv::dxf::InsertShape>(*doc.shape(doc.modelspace().at(0))));
        FAIL() << "no error";
    } catch (const qv::Error& e) {
        EXPECT_NE(std::string(e.what()).find("too many entities"), std::string::npos) << e.what();
    }
    EXPECT_GT(lines, 1000u);
    // More than 1000 lines must come out before the error, and never more than the budget.
    EXPECT_LE(lines, 100000u);
}

}  // namespace

namespace {

using Edge = std::pair<std::uint32_t, std::uint32_t>;

// Each edge is stored as (min, max), so direction and duplicates are ignored when comparing.
std::set<Edge> undirected(const std::vector<Edge>& edges) {
    std::set<Edge> out;
    for (auto [a, b] : edges) out.insert({std::min(a, b), std::max(a, b)});
    return out;
}

// Writes one VERTEX with flags in group 70 and face indices in groups 71, 72, … in order.
std::string vertex(double x, double y, int flags, std::vector<int> face = {}) {
    std::string s = "0\nVERTEX\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
                    "\n30\n0\n70\n" + std::to_string(flags) + "\n";
    for (std::size_t k = 0; k < face.size(); ++k)
        s += std::to_string(71 + k) + "\n" + std::to_string(face[k]) + "\n";
    return s;
}

std::string mesh_dxf(int flags, int m, int n, const std::string& vertices) {
    // Group 66 set to 1 says vertices follow, 70 holds the mesh flags, and 71 and 72 hold the m
    // and n counts; handle 2A is what the error messages must name.
    return "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n5\n2A\n8\n0\n66\n1\n70\n" +
           std::to_string(flags) + "\n71\n" + std::to_string(m) + "\n72\n" + std::to_string(n) +
           "\n" + vertices + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
}

// Polygon meshes give their grid lines (the closing ones when closed in that direction);
// polyface meshes the edges of their faces that are not hidden by a negative vertex number.
TEST(DxfMeshes, EdgesOfGridsAndFaces) {
    std::string grid;
    // A 2×3 grid in which vertex i*3 + j sits at (j, i).
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) grid += vertex(j, i, 64);
    struct Case {
        int flags;
        std::set<Edge> want;
    } cases[] = {
        {16, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}}},
        {16 | 32, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {0, 3}, {1, 4}, {2, 5}}},
        // Closed in m with two rows joins the rows once more: the same column edges.
        {16 | 1, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}}},
    };
    for (const auto& c : cases) {
        const Document doc = Document::read_bytes(mesh_dxf(c.flags, 2, 3, grid));
        const auto s = doc.shape(doc.modelspace().at(0));
        ASSERT_TRUE(s && std::holds_alternative<qv::dxf::MeshShape>(*s)) << c.flags;
        const auto& mesh = std::get<qv::dxf::MeshShape>(*s);
        EXPECT_EQ(mesh.vertices.size(), 6u);
        EXPECT_EQ(undirected(mesh.edges), c.want) << c.flags;
    }

    // A quad with the edge from its third vertex hidden, a two-vertex face (one edge) and
    // a triangle whose first edge is hidden.
    const std::string faces = vertex(0, 0, 192) + vertex(1, 0, 192) + vertex(1, 1, 192) +
                              vertex(0, 1, 192) + vertex(0, 0, 128, {1, 2, -3, 4}) +
                              vertex(0, 0, 128, {2, 4, 0, 0}) + vertex(0, 0, 128, {-1, 3, 4});
    const Document doc = Document::read_bytes(mesh_dxf(64, 4, 3, faces));
    const auto s = doc.shape(doc.modelspace().at(0));
    ASSERT_TRUE(s && std::holds_alternative<qv::dxf::MeshShape>(*s));
    const auto& mesh = std::get<qv::dxf::MeshShape>(*s);
    EXPECT_EQ(undirected(mesh.edges), (std::set<Edge>{{0, 1}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(mesh.vertices.at(2).isclose({1, 1, 0}));

    // Broken meshes fail naming the entity.
    const std::pair<std::string, std::string> bad[] = {
        {mesh_dxf(16, 3, 3, grid), "has only 6 vertices"},
        {mesh_dxf(64, 4, 1, vertex(0, 0, 192) + vertex(0, 0, 128, {1, 9, 0, 0})),
         "refers to vertex 9"},
    };
    for (const auto& [text, what] : bad) {
        const Document d = Document::read_bytes(text);
        try {
            d.shape(d.modelspace().at(0));
            ADD_FAILURE() << "no error for " << what;
        } catch (const qv::Error& e) {
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
            // The message must name the entity by type and handle.
            EXPECT_NE(std::string(e.what()).find("POLYLINE #2A"), std::string::npos) << e.what();
        }
    }
}

// A bulge of 1e15 (a writer's tan of a quarter turn) is no arc: shapes take the segment as
// straight, in place and under a non-uniform scale alike, while the stored value stays.
TEST(DxfBlocks, AbsurdBulgesAreStraightSegments) {
    // Model space holds an LWPOLYLINE with bulge -1e15 and an INSERT of block S, whose polyline
    // has bulge 1e15, scaled by 2 in x.
    const std::string dxf =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nS\n10\n0\n20\n0\n0\nLWPOLYLINE\n90\n2\n70\n0\n10\n1\n"
        "20\n0\n42\n1e15\n10\n-1\n20\n0\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\n"
        "LWPOLYLINE\n90\n2\n70\n0\n10\n1\n20\n0\n42\n-1e15\n10\n-1\n20\n0\n0\nINSERT\n2\nS\n10\n0\n"
        "20\n0\n41\n2\n42\n1\n0\nENDSEC\n0\nEOF\n";
    const Document doc = Document::read_bytes(dxf);
    const auto ms = doc.modelspace();
    // The raw polyline keeps the stored bulge, while its shape reports both bulges as 0.
    EXPECT_EQ(doc.lwpolyline(ms.at(0)).bulges.at(0), -1e15);
    const auto shape = doc.shape(ms.at(0));
    ASSERT_TRUE(shape.has_value());
    const auto& in_place = std::get<qv::dxf::PolylineShape>(*shape);
    EXPECT_EQ(in_place.bulges, (std::vector<double>{0, 0}));
    const auto v = doc.virtual_entities(ms.at(1));
    ASSERT_EQ(v.size(), 1u);
    const auto& scaled = std::get<qv::dxf::PolylineShape>(v[0].shape);
    ASSERT_EQ(scaled.points.size(), 2u);
    // Under the 2:1 scale the straight segment stays two points, and the end (-1, 0) maps to (-2,
    // 0).
    EXPECT_TRUE(scaled.points[1].isclose({-2, 0, 0}));
}

}  // namespace
