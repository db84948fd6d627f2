// Exports with curves, checked against potrace's own drawing of the same mask
// (sampled densely by the oracle): DXF bulges read by ezdxf, SVG arcs and
// Béziers, JSON curves; SVG rendered by rsvg-convert, HP-GL arcs by hp2xx.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/preprocess.h"
#include "engine/vectorize.h"
#include "export/curve_export.h"
#include "export/export_formats.h"
#include "testutil.h"

namespace {

// Width of the whole drawing in mm; with the 400 px wide artwork one pixel is 0.25 mm, and 1 mm is
// 4 px.
constexpr double kWidthMm = 100.0;

// Black on white: a disc of radius 80 with a hole of radius 25, and an ellipse turned by 30
// degrees with a square hole inside it, so the trace has two outer outlines and two holes, with
// round and straight edges.
cv::Mat artwork() {
    cv::Mat img(300, 400, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {120, 150}, 80, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::ellipse(img, {300, 150}, {70, 110}, 30, 0, 360, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::rectangle(img, {270, 120}, {320, 170}, cv::Scalar(255, 255, 255), cv::FILLED);
    cv::circle(img, {120, 150}, 25, cv::Scalar(255, 255, 255), cv::FILLED);
    return img;
}

// mm_width is the same kWidthMm the exports and the oracle use, so pixels map to the same
// millimetres everywhere.
qv::VectorizeParams params() {
    qv::VectorizeParams p;
    p.epsilon = 75;  // potrace's curves, not polygons
    p.mm_width = kWidthMm;
    return p;
}

// Paths of the four files written from one export.
struct Written {
    QString dxf, svg, json, plt;
};

// Writes one vectorized result in the four formats, with file names built from the tag so several
// exports can share a directory. A null curves pointer gives the plain chord export, and fallback
// is passed on so the writers know the contours did not come from potrace.
Written write_all(const QTemporaryDir& dir, const qv::VectorizeResult& r, qv::CurveExport* curves,
                  const QString& tag) {
    qv::ExportInput in;
    in.contours = &r.contours;
    in.img_w = r.size.width;
    in.img_h = r.size.height;
    in.total_width_mm = kWidthMm;
    in.fallback = r.fallback;
    in.curves = curves;
    Written w{dir.filePath(tag + ".dxf"), dir.filePath(tag + ".svg"), dir.filePath(tag + ".json"),
              dir.filePath(tag + ".plt")};
    EXPECT_TRUE(qv::export_format(qv::ExportKind::Dxf).write(in, w.dxf));
    EXPECT_TRUE(qv::export_format(qv::ExportKind::Svg).write(in, w.svg));
    EXPECT_TRUE(qv::export_format(qv::ExportKind::Json).write(in, w.json));
    EXPECT_TRUE(qv::export_format(qv::ExportKind::Plt).write(in, w.plt));
    return w;
}

// Runs the Python oracle on the mask and the written files and returns its JSON report of
// deviations and counts. A non-zero exit is recorded as a failure, but the object is still
// returned, and it is empty if stdout is not JSON.
QJsonObject deviation(const QString& mask, const Written& w, int epsilon = 75) {
    const auto r = qvtest::python_oracle(
        "curves_deviation.py", {mask, w.dxf, "--svg", w.svg, "--json", w.json, "--width-mm",
                                QString::number(kWidthMm), "--epsilon", QString::number(epsilon)});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

class CurveExports : public ::testing::Test {
  protected:
    // The mask is made from the same artwork and parameters the tests vectorize, so the oracle
    // traces the very pixels the exporter saw.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        mask_ = dir_.filePath("mask.png");
        ASSERT_TRUE(cv::imwrite(mask_.toStdString(), qv::make_mask(artwork(), params())));
    }
    QTemporaryDir dir_;
    QString mask_;
};

// The artwork traced with arcs, and an export of it with the plain settings.
struct ArcsExport {
    qv::VectorizeResult r;
    qv::CurveExport ce;
    qv::ExportInput in;
    // ce points into r and in points into ce, so the members must be set in this order and the
    // object must stay where it is built.
    ArcsExport() {
        qv::VectorizeParams p = params();
        p.curves = qv::CurveMode::Arcs;
        r = qv::vectorize(artwork(), p);
        ce.curves = &r.curves;
        in.contours = &r.contours;
        in.img_w = r.size.width;
        in.img_h = r.size.height;
        in.total_width_mm = kWidthMm;
        in.curves = &ce;
    }
    // Copying would leave the copy's pointers aimed at the original's members; with copying
    // deleted no move is declared either.
    ArcsExport(const ArcsExport&) = delete;
    ArcsExport& operator=(const ArcsExport&) = delete;
};

TEST_F(CurveExports, ArcsStayWithinTheToleranceOfPotracesCurves) {
    // Edge accuracy 1: the tracer keeps nearly every corner and draws
    // polygons, and the arcs follow them (0 with curves takes its own corners).
    const struct {
        int epsilon;
        double tol;
    } cases[] = {{75, 0.01}, {75, 0.002}, {75, 0.1}, {1, 0.05}, {1, 0.3}};
    for (const auto [epsilon, tol] : cases) {
        SCOPED_TRACE("edge accuracy " + std::to_string(epsilon) + ", tolerance " +
                     std::to_string(tol));
        qv::VectorizeParams p = params();
        p.epsilon = epsilon;
        p.curves = qv::CurveMode::Arcs;
        const qv::VectorizeResult r = qv::vectorize(artwork(), p);
        // The oracle compares against potrace's drawing, so a fallback trace would make the
        // deviations meaningless.
        ASSERT_FALSE(r.fallback) << "potrace is needed";
        qv::CurveExport ce;
        ce.mode = qv::CurveMode::Arcs;
        ce.curves = &r.curves;
        ce.arc_tol_mm = tol;
        // Each case writes its own files, named by its tolerance; the five tolerances are
        // distinct, so no case overwrites another.
        const Written w = write_all(dir_, r, &ce, QString::number(tol));
        const QJsonObject rep = deviation(mask_, w, epsilon);
        // One DXF polyline per contour, and the oracle keeps as many subpaths: no contour is
        // dropped, split or merged by the arc fitting.
        EXPECT_EQ(rep["dxf_polylines"].toInt(), static_cast<int>(r.contours.size()));
        EXPECT_EQ(rep["kept_subpaths"].toInt(), static_cast<int>(r.contours.size()));
        EXPECT_GT(rep["dxf_arcs"].toInt(), 0);
        // The deviations are checked both ways, from the export to the exact curves and back, so
        // neither stray nor missing geometry passes.
        for (const char* key : {"dxf_to_exact", "exact_to_dxf", "json_to_exact", "exact_to_json"})
            EXPECT_LE(rep[key].toDouble(), tol) << key;
        // The SVG's numbers have 4 decimals.
        for (const char* key : {"svg_to_exact", "exact_to_svg"})
            EXPECT_LE(rep[key].toDouble(), tol + 1e-4) << key;
    }
}

TEST_F(CurveExports, BeziersAreThoseOfPotraceAndChordsStayAsBefore) {
    qv::VectorizeParams p = params();
    p.curves = qv::CurveMode::Beziers;
    const qv::VectorizeResult r = qv::vectorize(artwork(), p);
    qv::CurveExport ce;
    ce.mode = qv::CurveMode::Beziers;
    ce.curves = &r.curves;
    const Written w = write_all(dir_, r, &ce, "bez");
    const QJsonObject rep = deviation(mask_, w);
    // The JSON carries potrace's own Béziers, so it matches the exact drawing to rounding.
    EXPECT_LE(rep["json_to_exact"].toDouble(), 1e-5);
    EXPECT_LE(rep["exact_to_json"].toDouble(), 1e-5);
    // The SVG: one command per segment of the tracer, cubics as C.
    const QByteArray svg = qvtest::read_all(w.svg);
    // Counts taken from the tracer's curves, the reference for the SVG commands.
    int cubics = 0, segments = 0;
    for (const qv::Curve& c : r.curves) {
        segments += static_cast<int>(c.size());
        for (const qv::CurveSegment& s : c) cubics += s.kind == qv::CurveSegment::Kind::Cubic;
    }
    EXPECT_GT(cubics, 0);
    // Each cubic becomes exactly one C command, and no segment is turned into an SVG arc in this
    // mode.
    EXPECT_EQ(svg.count(" C "), cubics);
    EXPECT_EQ(rep["svg_segments"].toInt(), segments);
    EXPECT_FALSE(svg.contains(" A "));
    // The DXF has no Béziers: arcs within the tolerance.
    EXPECT_LE(rep["dxf_to_exact"].toDouble(), 0.01);

    // HP-GL without --plt-arcs: the chords, byte for byte those of no curves.
    const Written plain = write_all(dir_, r, nullptr, "plain");
    EXPECT_EQ(qvtest::read_all(w.plt), qvtest::read_all(plain.plt));
    // Without curves the JSON has no curves key at all.
    EXPECT_FALSE(qvtest::read_all(plain.json).contains("curves"));
}

// Twice the signed area of a closed curve, on samples (positive: counter-clockwise, y up).
double signed_area(const qv::Curve& c) {
    // 16 samples per segment at t = 0 to 15/16; t = 1 is left out because it is the next segment's
    // start.
    std::vector<cv::Point2d> pts;
    for (const qv::CurveSegment& s : c)
        for (int i = 0; i < 16; ++i) pts.push_back(qv::curve_point(s, i / 16.0));
    double a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The modulo closes the polygon from the last sample back to the first.
        const cv::Point2d p = pts[i], q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

TEST_F(CurveExports, ShopSettingsPlaceOrderAndDirectTheCurves) {
    ArcsExport x;
    const qv::VectorizeResult& r = x.r;
    qv::CurveExport& ce = x.ce;
    qv::ExportInput& in = x.in;
    ce.arc_tol_mm = 0.01;
    // The laser profile (R12, artwork origin, role layers), fitted to 80 mm,
    // holes first.
    in.output.origin = qv::kOriginArtwork;
    in.output.fit_w_mm = 80.0;
    in.output.dxf_version = qv::DxfVersion::R12;
    in.output.role_layers = true;
    in.output.inside_first = true;
    const QString dxf = dir_.filePath("shop.dxf");
    ASSERT_TRUE(qv::export_format(qv::ExportKind::Dxf).write(in, dxf));
    // shop_curves fills m with the scale and origin that place pixels in the shop drawing, which
    // the oracle needs to map the mask onto the DXF.
    qv::ShopMapping m;
    const qv::ShopCurves sc = qv::shop_curves(in, false, &m);

    // Seventeen significant digits let the doubles reach the oracle without rounding.
    const auto rep =
        qvtest::python_oracle("curves_deviation.py", {mask_, dxf, "--epsilon", "75", "--map",
                                                      QString("%1,%2,%3")
                                                          .arg(m.scale, 0, 'g', 17)
                                                          .arg(m.origin.x, 0, 'g', 17)
                                                          .arg(m.origin.y, 0, 'g', 17)});
    ASSERT_EQ(rep.exit_code, 0) << rep.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(rep.out).object();
    EXPECT_EQ(o["dxf_polylines"].toInt(), static_cast<int>(r.contours.size()));
    EXPECT_EQ(o["kept_subpaths"].toInt(), static_cast<int>(r.contours.size()));
    EXPECT_GT(o["dxf_arcs"].toInt(), 0) << "R12 vertices carry bulges";
    EXPECT_LE(o["dxf_to_exact"].toDouble(), 0.01);
    EXPECT_LE(o["exact_to_dxf"].toDouble(), 0.01);
    const QJsonArray box = o["dxf_box"].toArray();
    // The artwork origin puts the lowest corner of the drawing, arcs included, at (0, 0); the
    // width in mm is the 80 the fit asked for.
    EXPECT_NEAR(box[0].toDouble(), 0.0, 2e-5);  // the oracle samples arcs within 1e-5
    EXPECT_NEAR(box[1].toDouble(), 0.0, 2e-5);
    EXPECT_NEAR(box[2].toDouble() - box[0].toDouble(), 80.0, 1e-3);
    // The header's extents hold the arcs (not only their vertices).
    const QJsonArray ext = o["dxf_extents"].toArray();
    // Extents within the same 2e-5 as the sampled box show the header bounds include arcs that
    // bulge past their vertices.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(ext[k].toDouble(), box[k].toDouble(), 2e-5) << k;
    // Role layers put the holes on a layer named HOLES.
    EXPECT_TRUE(qvtest::read_all(dxf).contains("HOLES"));

    // Holes before the outlines around them; outer outlines counter-clockwise,
    // holes clockwise; the first cut starts at the node nearest the home.
    ASSERT_EQ(sc.paths.size(), r.contours.size());
    // Inside first: the first path has odd depth (a hole) and the last even depth (an outer
    // outline).
    EXPECT_EQ(sc.depth.front() % 2, 1);
    EXPECT_EQ(sc.depth.back() % 2, 0);
    for (std::size_t i = 0; i < sc.paths.size(); ++i) {
        // Even depth must turn counter-clockwise and odd depth clockwise.
        EXPECT_EQ(signed_area(sc.paths[i]) > 0, sc.depth[i] % 2 == 0) << "path " << i;
        // Each segment ends where the next one starts, the last meeting the first, so every path
        // is closed without gaps.
        for (std::size_t k = 0; k < sc.paths[i].size(); ++k)
            EXPECT_LE(cv::norm(sc.paths[i][k].b - sc.paths[i][(k + 1) % sc.paths[i].size()].a),
                      1e-9);
    }
    const qv::Curve& first = sc.paths.front();
    // The home is (0, 0), so the first path's start must be its node nearest the origin.
    for (const qv::CurveSegment& s : first) EXPECT_GE(cv::norm(s.a), cv::norm(first.front().a));

    // With a kerf the arcs follow the offset outlines within the tolerance.
    in.output.kerf_mm = 0.4;
    const qv::ShopCurves kerf = qv::shop_curves(in, false);
    const qv::ShopDrawing chords = qv::export_drawing(in);
    ASSERT_EQ(kerf.paths.size(), chords.paths.size());
    int arcs = 0;
    for (std::size_t i = 0; i < kerf.paths.size(); ++i) {
        // Every chord point must lie within 0.01 mm of some segment of the matching curve; arcs is
        // counted once per point and segment, only to prove that arcs exist.
        for (const qv::MmPoint& q : chords.paths[i]) {
            double best = INFINITY;
            for (const qv::CurveSegment& s : kerf.paths[i]) {
                best = std::min(best, qv::distance_to_segment(s, {q.x, q.y}));
                arcs += s.kind == qv::CurveSegment::Kind::Arc;
            }
            EXPECT_LE(best, 0.01);
        }
    }
    EXPECT_GT(arcs, 0);
}

TEST_F(CurveExports, OrderedJsonCurvesFollowTheirContours) {
    ArcsExport x;
    qv::ExportInput& in = x.in;
    // Inside-first order and roles reorder the JSON, and the curves must be reordered with their
    // contours.
    in.output.inside_first = true;
    in.output.json_roles = true;
    const QString path = dir_.filePath("ordered.json");
    ASSERT_TRUE(qv::export_format(qv::ExportKind::Json).write(in, path));
    const QJsonObject o = QJsonDocument::fromJson(qvtest::read_all(path)).object();
    const QJsonArray contours = o["contours"].toArray(), curves = o["curves"].toArray();
    // curves and contour_info run parallel to contours, one entry each.
    ASSERT_EQ(curves.size(), contours.size());
    ASSERT_EQ(o["contour_info"].toArray().size(), contours.size());
    const auto pt = [](const QJsonValue& v) {
        return cv::Point2d(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
    };
    for (qsizetype i = 0; i < contours.size(); ++i) {
        // Each curve starts at its node nearest its contour's first point and
        // turns the same way.
        const QJsonArray c = contours[i].toArray(), segs = curves[i].toArray();
        ASSERT_FALSE(segs.isEmpty());
        const auto node = [&](qsizetype k) {
            return pt(segs[k].toObject()["points"].toArray()[0]);
        };
        // node(0) is at least as near the contour's first point as any other node.
        for (qsizetype k = 1; k < segs.size(); ++k)
            EXPECT_LE(cv::norm(node(0) - pt(c[0])), cv::norm(node(k) - pt(c[0])));
        double area_c = 0, area_s = 0;
        // Twice the contour's signed area by the shoelace sum; only its sign is used.
        for (qsizetype k = 0; k < c.size(); ++k) {
            const cv::Point2d a = pt(c[k]), b = pt(c[(k + 1) % c.size()]);
            area_c += a.x * b.y - b.x * a.y;
        }
        // The shoelace sum over the nodes covers the chords; each arc then adds the area between
        // it and its chord.
        for (qsizetype k = 0; k < segs.size(); ++k) {
            const cv::Point2d a = node(k), b = node((k + 1) % segs.size());
            area_s += a.x * b.y - b.x * a.y;
            // and twice the area between an arc and its chord, signed by its bulge
            const double bulge = segs[k].toObject()["bulge"].toDouble();
            if (bulge != 0) {
                // The bulge is the tangent of a quarter of the sweep, and the radius follows from
                // the chord; for bulge 1 the sweep is pi and r is half the chord, a half circle,
                // and r squared times (sweep minus sin sweep) is twice that segment's area, with
                // the sign of the bulge.
                const double sweep = 4 * std::atan(bulge);
                const double r = cv::norm(b - a) * (1 + bulge * bulge) / (4 * std::abs(bulge));
                area_s += r * r * (sweep - std::sin(sweep));
            }
        }
        // Only the turning direction is compared, not the size of the areas.
        EXPECT_EQ(area_c > 0, area_s > 0) << "contour " << i;
    }
}

TEST(CurvePlotter, PenAndOvercutFollowTheArcs) {
    // A circle of radius 10 mm as two half arcs from (10, 0); an overcut of
    // 5 mm goes on along the first arc for 5 / 10 radians.
    const qv::Curves mm = {{qv::CurveSegment::arc({10, 0}, {-10, 0}, 1.0),
                            qv::CurveSegment::arc({-10, 0}, {10, 0}, 1.0)}};
    // Pen 2 and an overcut of 5 mm.
    const std::string text = qv::plt_text_curves(mm, qv::PltStyle{2, 5.0});
    EXPECT_NE(text.find("SP2;"), std::string::npos);
    const std::size_t last = text.rfind("AA");
    ASSERT_NE(last, std::string::npos);
    // The last AA is the overcut: centre (0, 0) and a sweep of 0.5 rad, which is 28.6479 degrees.
    EXPECT_EQ(text.substr(last, text.find(';', last) - last), "AA0,0,28.6479");
    // Only the requested pen is selected, never pen 1.
    EXPECT_EQ(text.find("SP1;"), std::string::npos);
}

TEST_F(CurveExports, ThirdPartyReadersTakeTheFiles) {
    qv::VectorizeParams p = params();
    p.curves = qv::CurveMode::Arcs;
    const qv::VectorizeResult r = qv::vectorize(artwork(), p);
    qv::CurveExport ce;
    ce.curves = &r.curves;
    // plt_arcs makes the HP-GL draw arcs as AA commands instead of chords.
    ce.plt_arcs = true;
    const Written w = write_all(dir_, r, &ce, "arcs");
    const QByteArray plt = qvtest::read_all(w.plt);
    EXPECT_TRUE(plt.contains("AA"));

    const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
    // GTEST_SKIP ends the test here, so the HP-GL reader is also not run when rsvg-convert is
    // missing; the checks above have already run.
    if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
    const QString png = dir_.filePath("arcs.png");
    const auto rendered = qvtest::run(rsvg, {w.svg, "-o", png});
    EXPECT_EQ(rendered.exit_code, 0) << rendered.err.toStdString();
    const cv::Mat img = cv::imread(png.toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(img.empty());
    std::vector<cv::Mat> ch;
    // IMREAD_UNCHANGED keeps the alpha channel, the last channel of an RGBA image, so non-zero
    // pixels there are the drawn outlines on a transparent background.
    cv::split(img, ch);
    EXPECT_GT(cv::countNonZero(ch.back()), 500) << "the outlines are drawn";

    const QString hp2xx = QStandardPaths::findExecutable("hp2xx");
    if (hp2xx.isEmpty()) GTEST_SKIP() << "hp2xx is not installed";
    const auto plotted =
        qvtest::run(hp2xx, {"-q", "-m", "png", "-f", dir_.filePath("plot.png"), w.plt});
    EXPECT_EQ(plotted.exit_code, 0) << plotted.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir_.filePath("plot.png")));
}

TEST_F(CurveExports, FallbackContoursKeepTheirPointsWithinTheTolerance) {
    qv::VectorizeParams p = params();
    p.curves = qv::CurveMode::Arcs;
    qv::VectorizeOptions opt;
    // The contour tracer gives no potrace curves, so the result is a fallback and the arcs are
    // fitted to the pixel contours.
    opt.trace.tracer = qv::Tracer::Contours;
    const qv::VectorizeResult r = qv::vectorize(artwork(), p, opt);
    ASSERT_TRUE(r.fallback);
    qv::CurveExport ce;
    ce.arc_tol_mm = 0.3;  // a little over a pixel's diagonal: the staircase rounds
    qv::ExportInput in;
    in.contours = &r.contours;
    in.img_w = r.size.width;
    in.img_h = r.size.height;
    in.total_width_mm = kWidthMm;
    in.curves = &ce;
    // The curves are compared with the pixel contours below, so they are in pixel units.
    const qv::Curves px = qv::export_curves(in, true);
    ASSERT_EQ(px.size(), r.contours.size());
    std::size_t points = 0;
    // 0.3 mm at 4 px per mm is 1.2 px.
    const double tol_px = 0.3 * r.size.width / kWidthMm;
    for (std::size_t i = 0; i < px.size(); ++i) {
        points += r.contours[i].size();
        for (const cv::Point2d& q : r.contours[i]) {
            double best = INFINITY;
            for (const qv::CurveSegment& s : px[i])
                best = std::min(best, qv::distance_to_segment(s, q));
            EXPECT_LE(best, tol_px);
        }
    }
    std::size_t segments = 0;
    for (const auto& c : px) segments += c.size();
    // The fit never has more segments than the contours had points, and it yields some.
    EXPECT_LE(segments, points);
    EXPECT_GT(segments, 0u);
}

}  // namespace
