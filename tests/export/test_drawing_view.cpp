// What the preview draws of an export: cut paths back in pixels where the
// export puts them (after origin, fit and kerf), the order, curves and nodes.
#include <gtest/gtest.h>

#include <algorithm>

#include "export/curve_export.h"
#include "export/drawing_view.h"
#include "export/shop_output.h"

namespace {

struct Box {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
};
Box box_of(const qv::Contour& c) {
    Box b;
    for (const cv::Point2d& p : c) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

qv::Contour square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

TEST(DrawingView, CutPathsLieWhereTheExportCutsThem) {
    // An outline with a hole on a 200 x 100 px image 100 mm wide (0.5 mm per
    // px); a 1 mm kerf moves every edge by 1 px.
    const qv::Contours contours = {square(10, 30, 50, 70), square(20, 40, 40, 60)};
    struct Case {
        const char* name;
        int origin;
        bool inside_first;
        double fit_w;
    };
    const Case cases[] = {
        {"bottom right, traced order", 2, false, 0},
        {"artwork origin, inside first", qv::kOriginArtwork, true, 0},
        {"artwork origin, fitted to 80 mm", qv::kOriginArtwork, true, 80},
        {"centre", 4, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        qv::ExportInput in;
        in.contours = &contours;
        in.img_w = 200;
        in.img_h = 100;
        in.total_width_mm = 100;
        in.output.origin = k.origin;
        in.output.kerf_mm = 1.0;
        in.output.inside_first = k.inside_first;
        in.output.fit_w_mm = k.fit_w;
        const double px = k.fit_w > 0 ? 0.5 * 40 / k.fit_w : 1.0;  // half the kerf in px
        const qv::DrawingView v = qv::drawing_view(*qv::ExportSnapshot::of(in), true);
        ASSERT_TRUE(v.error.empty()) << v.error;
        ASSERT_EQ(v.cut_paths.size(), 2u);
        const std::size_t outer = k.inside_first ? 1 : 0;
        const Box o = box_of(v.cut_paths[outer]);
        const Box h = box_of(v.cut_paths[1 - outer]);
        EXPECT_NEAR(o.x0, 10 - px, 1e-3);
        EXPECT_NEAR(o.y0, 30 - px, 1e-3);
        EXPECT_NEAR(o.x1, 50 + px, 1e-3);
        EXPECT_NEAR(o.y1, 70 + px, 1e-3);
        EXPECT_NEAR(h.x0, 20 + px, 1e-3);
        EXPECT_NEAR(h.y1, 60 - px, 1e-3);
        EXPECT_EQ(v.nodes, 8);
        EXPECT_TRUE(v.curves.empty());
    }
}

TEST(DrawingView, CurvesNodesAndFailures) {
    // A polygon of a circle: arcs through its points, far fewer nodes.
    qv::Contour circle;
    for (int i = 0; i < 360; ++i)
        circle.emplace_back(100 + 40 * std::cos(i * M_PI / 180),
                            50 + 40 * std::sin(i * M_PI / 180));
    const qv::Contours contours = {circle};
    const qv::Contours open = {{{1, 1}, {5, 1}, {9, 3}}};
    qv::CurveExport curve;
    curve.mode = qv::CurveMode::Arcs;
    curve.arc_tol_mm = 0.05;
    qv::ExportInput in;
    in.contours = &contours;
    in.open_paths = &open;
    in.img_w = 200;
    in.img_h = 100;
    in.total_width_mm = 100;
    in.curves = &curve;
    const auto snapshot = qv::ExportSnapshot::of(in);
    const qv::DrawingView v = qv::drawing_view(*snapshot, false);
    ASSERT_EQ(v.curves.size(), 1u);
    EXPECT_LT(v.curves[0].size(), 40u);
    EXPECT_EQ(v.nodes, static_cast<long long>(v.curves[0].size()) + 3);
    EXPECT_TRUE(v.cut_paths.empty());

    // Without open paths and with a kerf, the nodes are those of the curves
    // written after the kerf, and the report says the same.
    const qv::Contours none;
    in.open_paths = &none;
    in.output.kerf_mm = 2.0;
    const qv::DrawingView k = qv::drawing_view(*qv::ExportSnapshot::of(in), false);
    long long written = 0;
    for (const qv::Curve& c : qv::shop_curves(in, false).paths)
        written += static_cast<long long>(c.size());
    EXPECT_EQ(k.nodes, written);
    EXPECT_EQ(k.report.nodes, written);
    EXPECT_LT(k.report.nodes, 40);
    in.output.kerf_mm = 0.0;
    in.open_paths = &open;

    in.curves = nullptr;
    in.total_width_mm = 0;  // no scale: the mapping refuses, nothing is drawn
    const qv::DrawingView bad = qv::drawing_view(*qv::ExportSnapshot::of(in), true);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_TRUE(bad.cut_paths.empty());
    EXPECT_EQ(bad.nodes, 0);
}
