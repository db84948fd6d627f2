// Output for the shop: holes by nesting depth, the inside-first order, kerf,
// placement and sizing, and the writers' styles.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "export/cut_plan.h"
#include "export/dxf_writer.h"
#include "export/export_formats.h"
#include "export/kerf.h"
#include "export/plt_writer.h"
#include "export/shop_output.h"
#include "export/svg_writer.h"
#include "export/text_file.h"
#include "platform/dxf/dxf.h"
#include "testutil.h"

namespace {

using qv::MmContour;
using qv::MmContours;
using qv::MmPoint;

MmContour rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

MmContour reversed(MmContour c) {
    std::reverse(c.begin(), c.end());
    return c;
}

double area(const MmContour& c) {
    double a = 0;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        a += c[j].x * c[i].y - c[i].x * c[j].y;
    return a / 2;
}

std::vector<qv::PlanPath> paths_of(const MmContours& c, const std::vector<bool>& open = {}) {
    std::vector<qv::PlanPath> p;
    for (std::size_t i = 0; i < c.size(); ++i) p.push_back({c[i], !(i < open.size() && open[i])});
    return p;
}

TEST(ShopHierarchy, DepthAndParentOfNestedTouchingAndOpenPaths) {
    struct Case {
        const char* name;
        MmContours contours;
        std::vector<bool> open;
        std::vector<int> depth;
        std::vector<int> parent;
    };
    const Case cases[] = {
        {"four nested squares, listed inside out",
         {rect(3, 3, 7, 7), rect(2, 2, 8, 8), rect(1, 1, 9, 9), rect(0, 0, 10, 10)},
         {},
         {3, 2, 1, 0},
         {1, 2, 3, -1}},
        {"two holes side by side, a part in one of them",
         {rect(0, 0, 20, 10), rect(1, 1, 9, 9), rect(11, 1, 19, 9), rect(3, 3, 5, 5)},
         {},
         {0, 1, 1, 2},
         {-1, 0, 0, 1}},
        {"a hole sharing part of the outline's left edge, a square touching outside",
         {rect(0, 0, 10, 10), rect(0, 2, 5, 8), rect(10, 0, 20, 10)},
         {},
         {0, 1, 0},
         {-1, 0, -1}},
        {"a hole touching the outline at one corner from inside",
         {rect(0, 0, 10, 10), {{0, 0}, {4, 2}, {2, 4}}},
         {},
         {0, 1},
         {-1, 0}},
        {"the same outline twice over: neither contains the other's inside",
         {rect(0, 0, 4, 4), rect(10, 0, 14, 4)},
         {},
         {0, 0},
         {-1, -1}},
        {"open paths take the depth of where they lie",
         {rect(0, 0, 10, 10),
          rect(2, 2, 8, 8),
          {{3, 5}, {7, 5}},
          {{1, 1}, {1, 9}},
          {{12, 0}, {15, 3}}},
         {false, false, true, true, true},
         {0, 1, 2, 1, 0},
         {-1, 0, 1, 0, -1}},
        {"degenerate paths contain nothing",
         {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}, {20, 0}}, {{5, 0}, {6, 0}, {6, 1}}},
         {},
         {0, 0, 0},
         {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto h = qv::contour_hierarchy(paths_of(c.contours, c.open));
        EXPECT_EQ(h.depth, c.depth);
        EXPECT_EQ(h.parent, c.parent);
    }
}

// Concentric rings: every ring contains all inner ones.
TEST(ShopHierarchy, DeepNestingAndManyContours) {
    MmContours rings;
    for (int k = 0; k < 300; ++k) rings.push_back(rect(k, k, 1000 - k, 1000 - k));
    auto h = qv::contour_hierarchy(paths_of(rings));
    for (int k = 0; k < 300; ++k) {
        ASSERT_EQ(h.depth[k], k);
        ASSERT_EQ(h.parent[k], k - 1);
    }
    // A page of 40 000 squares, each with a hole.
    MmContours page;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            page.push_back(rect(x * 3, y * 3, x * 3 + 2, y * 3 + 2));
            page.push_back(reversed(rect(x * 3 + 0.5, y * 3 + 0.5, x * 3 + 1.5, y * 3 + 1.5)));
        }
    h = qv::contour_hierarchy(paths_of(page));
    for (std::size_t i = 0; i < page.size(); ++i) {
        ASSERT_EQ(h.depth[i], static_cast<int>(i % 2)) << i;
        ASSERT_EQ(h.parent[i], i % 2 ? static_cast<int>(i - 1) : -1) << i;
    }
}

// Finely divided circles (containers of many edges), small diamonds on them
// and between them, and a long thin sliver across the page: the depth follows
// from where each diamond lies.
TEST(ShopHierarchy, ManyEdgedContainersAndLongEdges) {
    const double pi = std::numbers::pi;
    const auto circle = [&](double r, int n) {
        MmContour c;
        for (int k = 0; k < n; ++k)
            c.push_back({r * std::cos(2 * pi * k / n), r * std::sin(2 * pi * k / n)});
        return c;
    };
    MmContours c = {circle(100, 3000),
                    circle(80, 2000),
                    {{-400, -300}, {400, -150}, {400, -149}, {-400, -299}}};
    std::vector<int> want = {0, 1, 0};
    for (int k = 0; k < 360; k += 5) {
        for (const double r : {40.0, 90.0, 99.0, 120.0}) {
            const double x = r * std::cos(k * pi / 180), y = r * std::sin(k * pi / 180);
            c.push_back({{x - 0.4, y}, {x, y - 0.4}, {x + 0.4, y}, {x, y + 0.4}});
            want.push_back(r < 80 ? 2 : r < 100 ? 1 : 0);
        }
    }
    const auto h = qv::contour_hierarchy(paths_of(c));
    for (std::size_t i = 3; i < c.size(); ++i) {
        ASSERT_EQ(h.depth[i], want[i]) << i;
        ASSERT_EQ(h.parent[i], want[i] == 2 ? 1 : want[i] == 1 ? 0 : -1) << i;
    }
    EXPECT_EQ(h.depth[1], 1);
    EXPECT_EQ(h.depth[2], 0);
}

// Outlines spread along a line but barely any height: the index of their
// boxes stays small (it once asked for billions of cells).
TEST(ShopHierarchy, FlatSpreadOfThinOutlines) {
    MmContours c;
    for (int k = 0; k < 2000; ++k) {
        c.push_back(rect(10.0 * k, 0, 10.0 * k + 8, 1e-9));
        c.push_back(rect(10.0 * k + 1, 2e-10, 10.0 * k + 7, 8e-10));
    }
    const auto h = qv::contour_hierarchy(paths_of(c));
    for (std::size_t i = 0; i < c.size(); ++i) ASSERT_EQ(h.depth[i], static_cast<int>(i % 2)) << i;
}

TEST(ShopOrder, InsideFirstNearestStartsAndDirections) {
    // Two parts, far one listed first; the near one has a hole with a part in it.
    const MmContours c = {rect(100, 0, 110, 10),
                          rect(0, 0, 30, 30),
                          rect(5, 5, 25, 25),
                          reversed(rect(10, 10, 20, 20)),
                          {{40, 40}, {50, 50}}};
    const auto paths = paths_of(c, {false, false, false, false, true});
    const auto h = qv::contour_hierarchy(paths);
    ASSERT_EQ(h.depth, (std::vector<int>{0, 0, 1, 2, 0}));
    for (const bool climb : {false, true}) {
        SCOPED_TRACE(climb ? "climb" : "conventional");
        const auto order = qv::inside_first_order(paths, h, {0, 0}, climb);
        ASSERT_EQ(order.size(), c.size());
        std::vector<int> seq;
        for (const auto& s : order) seq.push_back(s.index);
        // The innermost part, its hole, the part around; then the open path, then the far part.
        EXPECT_EQ(seq, (std::vector<int>{3, 2, 1, 4, 0}));
        MmPoint head{0, 0};
        for (const auto& s : order) {
            const MmContour cut = qv::apply_step(c[s.index], s);
            if (paths[s.index].closed) {
                // The start is the vertex nearest to where the head was.
                for (const MmPoint& p : c[s.index])
                    EXPECT_LE(std::hypot(cut[0].x - head.x, cut[0].y - head.y),
                              std::hypot(p.x - head.x, p.y - head.y) + 1e-12);
                const bool ccw = area(cut) > 0;
                EXPECT_EQ(ccw, (h.depth[s.index] % 2 == 0) != climb) << s.index;
            } else {
                // The nearer end first.
                EXPECT_EQ(cut.front().x, 40);
            }
            head = qv::step_end(c[s.index], paths[s.index].closed, s);
        }
        EXPECT_LT(qv::travel_length(paths, order, {0, 0}),
                  qv::travel_length(paths, qv::traced_order(c.size()), {0, 0}));
    }
}

TEST(ShopOrder, ApplyStepRotatesAndReverses) {
    const std::vector<int> v{0, 1, 2, 3, 4};
    EXPECT_EQ(qv::apply_step(v, {0, 2, false}), (std::vector<int>{2, 3, 4, 0, 1}));
    EXPECT_EQ(qv::apply_step(v, {0, 2, true}), (std::vector<int>{2, 1, 0, 4, 3}));
    EXPECT_EQ(qv::apply_step(v, {0, 4, true}), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(qv::apply_step(std::vector<int>{}, {0, 0, true}).empty());
}

TEST(ShopKerf, GrowsOutlinesShrinksHolesDropsAndMerges) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        MmContours in;
        double kerf;
        std::size_t contours;
        double area;
    };
    const Case cases[] = {
        // 10 x 10 grows by 0.5 with rounded corners; the 4 x 4 hole shrinks to 3 x 3.
        {"square with hole",
         {rect(0, 0, 10, 10), reversed(rect(3, 3, 7, 7))},
         1.0,
         2,
         100 + 4 * 10 * 0.5 + pi * 0.25 - 9},
        // The hole's direction does not matter: the drawing is read even-odd.
        {"hole in the outline's direction",
         {rect(0, 0, 10, 10), rect(3, 3, 7, 7)},
         1.0,
         2,
         100 + 4 * 10 * 0.5 + pi * 0.25 - 9},
        {"a hole that closes up",
         {rect(0, 0, 10, 10), rect(4, 4, 4.8, 4.8)},
         1.0,
         1,
         100 + 4 * 10 * 0.5 + pi * 0.25},
        {"a part inside a hole",
         {rect(0, 0, 30, 30), rect(5, 5, 25, 25), rect(10, 10, 20, 20)},
         1.0,
         3,
         900 + 4 * 30 * 0.5 + pi * 0.25 - 19 * 19 + 100 + 4 * 10 * 0.5 + pi * 0.25},
        {"two parts that meet",
         {rect(0, 0, 10, 10), rect(10.2, 0, 20.2, 10)},
         0.4,
         1,
         20.2 * 10 + 2 * 20.2 * 0.2 + 2 * 10 * 0.2 + pi * 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MmContours out = qv::kerf_offset(c.in, c.kerf);
        ASSERT_EQ(out.size(), c.contours);
        double a = 0;
        for (const auto& o : out) a += area(o);  // holes come back clockwise
        EXPECT_NEAR(a, c.area, 0.01);
        // Given the nesting of its input, it tells the nesting of its output.
        const qv::KerfResult k =
            qv::kerf_offset(c.in, c.kerf, qv::contour_hierarchy(paths_of(c.in)));
        ASSERT_EQ(k.paths.size(), out.size());
        const auto h = qv::contour_hierarchy(paths_of(k.paths));
        EXPECT_EQ(k.hierarchy.depth, h.depth);
        EXPECT_EQ(k.hierarchy.parent, h.parent);
    }
    EXPECT_EQ(qv::kerf_offset({rect(0, 0, 1, 1), {{0, 0}, {1, 1}}}, 0.0).size(), 1u);
    EXPECT_FALSE(
        qvtest::error_of<qv::Error>([] { qv::kerf_offset({rect(0, 0, 1e12, 1)}, 0.1); }).empty());
}

qv::ExportInput input_of(const qv::Contours& c, int w, int h) {
    qv::ExportInput in;
    in.contours = &c;
    in.img_w = w;
    in.img_h = h;
    in.total_width_mm = 100;
    return in;
}

TEST(ShopMapping, OriginsFitAndKeptScale) {
    // A 40 x 20 px artwork at (10..50, 30..50) on a 200 x 100 px image.
    const qv::Contours c = {{{10, 30}, {50, 30}, {50, 50}, {10, 50}}};
    struct Case {
        const char* name;
        int origin;
        double fit_w, fit_h;
        bool keep;
        int ref_w;
        double x0, y0, x1, y1;  // the box in mm
    };
    const Case cases[] = {
        {"bottom left", 0, 0, 0, false, 0, 5, 25, 25, 35},
        {"bottom right", 2, 0, 0, false, 0, -95, 25, -75, 35},
        {"top left", 1, 0, 0, false, 0, 5, -25, 25, -15},
        {"centre", 4, 0, 0, false, 0, -45, 0, -25, 10},
        {"artwork", qv::kOriginArtwork, 0, 0, false, 0, 0, 0, 20, 10},
        {"fit width", qv::kOriginArtwork, 120, 0, false, 0, 0, 0, 120, 60},
        {"fit in a box, height limits", qv::kOriginArtwork, 120, 30, false, 0, 0, 0, 60, 30},
        {"fit height only", qv::kOriginArtwork, 0, 30, false, 0, 0, 0, 60, 30},
        {"scale of the uncropped 400 px image", qv::kOriginArtwork, 0, 0, true, 400, 0, 0, 10, 5},
        {"fit wins over the kept scale", qv::kOriginArtwork, 80, 0, true, 400, 0, 0, 80, 40},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        qv::OutputSettings s;
        s.fit_w_mm = k.fit_w;
        s.fit_h_mm = k.fit_h;
        s.keep_scale = k.keep;
        const auto d = qv::shop_drawing(c, 200, 100, k.ref_w, 100, k.origin, s);
        ASSERT_EQ(d.paths.size(), 1u);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const MmPoint& p : d.paths[0]) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        EXPECT_NEAR(x0, k.x0, 1e-9);
        EXPECT_NEAR(y0, k.y0, 1e-9);
        EXPECT_NEAR(x1, k.x1, 1e-9);
        EXPECT_NEAR(y1, k.y1, 1e-9);
        EXPECT_NEAR(d.report.width_mm, k.x1 - k.x0, 1e-9);
    }
}

// Open paths (centre lines) in the shop drawing: sized and placed on the box
// of both, ordered with the contours as open cuts, never offset by the kerf,
// and counted in the report.
TEST(ShopOpenPaths, FitOriginOrderKerfAndReport) {
    // A 20 px square and two strokes (100 px and 60 px) on a 200 x 100 px
    // image; the box of all is 10..150 x 10..80 px, fitted to 280 mm (2 mm per px).
    const qv::Contours closed = {{{10, 10}, {30, 10}, {30, 30}, {10, 30}}};
    const qv::Contours open = {{{50, 50}, {150, 50}}, {{40, 20}, {40, 80}}};
    qv::OutputSettings s;
    s.fit_w_mm = 280;
    const auto d =
        qv::shop_drawing(closed, 200, 100, 0, 100, qv::kOriginArtwork, s, 10, 100, &open);
    ASSERT_EQ(d.paths.size(), 3u);
    EXPECT_EQ(d.open, (std::vector<char>{0, 1, 1}));
    const qv::CutReport& r = d.report;
    EXPECT_NEAR(r.width_mm, 280, 1e-9);
    EXPECT_NEAR(r.height_mm, 140, 1e-9);
    EXPECT_EQ(r.outer, 1);
    EXPECT_EQ(r.holes, 0);
    EXPECT_EQ(r.open, 2);
    EXPECT_EQ(r.nodes, 8);
    EXPECT_EQ(r.open_nodes, 4);
    EXPECT_NEAR(r.open_mm, 320, 1e-9);
    EXPECT_NEAR(r.cut_mm, 320 + 160, 1e-9);
    // As traced: home to the square's (0, 140), round it, to (80, 60), along
    // to (280, 60), to (60, 120).
    const double traced = 140 + std::hypot(80, 80) + std::hypot(220, 60);
    EXPECT_NEAR(r.travel_as_traced_mm, traced, 1e-9);
    EXPECT_NEAR(r.travel_mm, traced, 1e-9);
    EXPECT_EQ(d.paths[1].front(), (MmPoint{80, 60}));
    EXPECT_NEAR(r.seconds(), 480 / 10.0 + traced / 100.0, 1e-9);
    const std::string text = qv::cut_report_text(r);
    EXPECT_NE(text.find("contours: 3 (1 outer, 0 holes, 2 open)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("open paths: 2, 4 nodes, 320.0 mm (in the totals)\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("kerf"), std::string::npos);
    const std::string json = qv::cut_report_json(r);
    EXPECT_NE(json.find(R"("open":2,)"), std::string::npos);
    EXPECT_NE(json.find(R"(,"open_nodes":4,"open_mm":320.000,"open_kerf_skipped":false})"),
              std::string::npos)
        << json;

    // Inside first: the nearest end first, the vertical stroke from its
    // lower end (60, 0) up; the strokes are cut as they are.
    s.inside_first = true;
    const auto o = qv::shop_drawing(closed, 200, 100, 0, 100, qv::kOriginArtwork, s, 0, 0, &open);
    EXPECT_EQ(o.open[0], 1);
    EXPECT_EQ(o.paths[0], (qv::MmContour{{60, 0}, {60, 120}}));
    EXPECT_LT(o.report.travel_mm, r.travel_as_traced_mm);

    // A kerf grows the square by half of it; the strokes stay as drawn, the
    // box and the artwork origin hold all, and the report says it once.
    s.inside_first = false;
    s.kerf_mm = 2;
    const auto k = qv::shop_drawing(closed, 200, 100, 0, 100, qv::kOriginArtwork, s, 0, 0, &open);
    ASSERT_EQ(k.paths.size(), 3u);
    // The square now starts 1 mm further left: all moves right by 1 mm.
    EXPECT_EQ(k.paths[1], (qv::MmContour{{81, 60}, {281, 60}}));
    EXPECT_NEAR(k.report.open_mm, 320, 1e-9);
    EXPECT_NEAR(k.report.width_mm, 281, 1e-6);
    EXPECT_NEAR(k.report.height_mm, 141, 1e-6);
    EXPECT_TRUE(k.report.kerf_skipped_open);
    const std::string ktext = qv::cut_report_text(k.report);
    EXPECT_EQ(ktext.find("kerf: not applied to the open paths\n"),
              ktext.rfind("kerf: not applied"));
    EXPECT_NE(ktext.find("kerf: not applied to the open paths\n"), std::string::npos) << ktext;
}

// Reports of outlines alone read as they always have, to the byte.
TEST(ShopOpenPaths, OutlineReportsUnchanged) {
    qv::CutReport r;
    r.outer = 3;
    r.holes = 2;
    r.nodes = 120;
    r.cut_mm = 512.26;
    r.travel_mm = 40.5;
    r.travel_as_traced_mm = 80.24;
    r.width_mm = 100;
    r.height_mm = 66.666;
    r.holes_dropped = 1;
    r.speed_mm_s = 20;
    r.travel_speed_mm_s = 200;
    EXPECT_EQ(qv::cut_report_text(r),
              "contours: 5 (3 outer, 2 holes)\nnodes: 120\ncut length: 512.3 mm\n"
              "travel: 40.5 mm (as traced: 80.2 mm)\nartwork: 100.00 x 66.67 mm\n"
              "kerf: 1 holes closed up, 0 outlines merged\n"
              "time: 0 min 26 s (cut 20.0 mm/s, travel 200.0 mm/s)\n");
    EXPECT_EQ(qv::cut_report_json(r),
              R"({"outer":3,"holes":2,"open":0,"nodes":120,"cut_mm":512.260,"travel_mm":40.500,)"
              R"("travel_spec_mm":80.240,"width_mm":100.000,"height_mm":66.666,)"
              R"("holes_dropped":1,"outlines_merged":0,"speed_mm_s":20.000,)"
              R"("travel_speed_mm_s":200.000,"seconds":25.8})");
}

TEST(ShopProfiles, ProfilesAndOverrides) {
    qv::VectorizeParams p;
    EXPECT_TRUE(qv::output_settings(p).plain());
    p.out_profile = qv::OutputProfile::LaserDxf;
    auto s = qv::output_settings(p);
    EXPECT_EQ(s.dxf_version, qv::DxfVersion::R12);
    EXPECT_TRUE(s.role_layers);
    EXPECT_EQ(s.origin, qv::kOriginArtwork);
    p.dxf_version = qv::DxfVersionChoice::R2000;  // over the profile
    p.dxf_layers = qv::DxfLayersChoice::Single;
    p.out_origin = qv::OriginChoice::BottomLeft;
    s = qv::output_settings(p);
    EXPECT_EQ(s.dxf_version, qv::DxfVersion::R2000);
    EXPECT_FALSE(s.role_layers);
    EXPECT_EQ(s.origin, 0);
    p = {};
    p.out_profile = qv::OutputProfile::PrintLaserSvg;
    s = qv::output_settings(p);
    EXPECT_EQ(s.svg_stroke_mm, qv::kHairlineMm);
    EXPECT_EQ(s.svg_color, "#FF0000");
    p.svg_color = qv::SvgColourChoice::Blue;
    p.svg_stroke_mm = 0.1;
    s = qv::output_settings(p);
    EXPECT_EQ(s.svg_color, "#0000FF");
    EXPECT_EQ(s.svg_stroke_mm, 0.1);
    p = {};
    p.out_profile = qv::OutputProfile::Plotter;
    p.plt_pen = 2;
    s = qv::output_settings(p);
    EXPECT_EQ(s.origin, qv::kOriginArtwork);
    EXPECT_EQ(s.pen, 2);
}

TEST(ShopWriters, StylesOverridePlainText) {
    const MmContours mm = {rect(0, 0, 10, 10)};
    const std::string svg = qv::svg_text(mm, {qv::kHairlineMm, "#FF0000"});
    EXPECT_NE(svg.find(R"(stroke="#FF0000" stroke-width="0.0254")"), std::string::npos) << svg;
    // The overcut runs 15 mm on: round the first side and half the second.
    EXPECT_EQ(qv::plt_text(mm, {3, 15.0}),
              qv::join_lines({"IN;", "SP3;", "PU0,0;", "PD400,0,400,400,0,400;", "PD0,0;",
                              "PD400,0,400,200;", "PU;", "SP0;"}));
    // An overcut longer than the contour stops where it started.
    EXPECT_EQ(qv::plt_text({{{0, 0}, {1, 0}}}, {1, 5.0}),
              qv::join_lines(
                  {"IN;", "SP1;", "PU0,0;", "PD40,0;", "PD0,0;", "PD40,0,0,0;", "PU;", "SP0;"}));
}

// The shop path with the plain values spelt out writes the plain files.
TEST(ShopWriters, ExplicitPlainValuesGivePlainBytes) {
    const qv::Contours c = {{{10, 30}, {50, 30}, {50, 50}, {10, 50}},
                            {{20, 35}, {30, 35}, {30, 45}}};
    QTemporaryDir dir;
    for (const qv::ExportFormat& f : qv::export_formats()) {
        SCOPED_TRACE(f.key);
        qv::ExportInput plain = input_of(c, 200, 100);
        qv::ExportInput spelt = plain;
        spelt.output.origin = static_cast<int>(qv::ExportOrigin::BottomRight);
        qv::CutReport report;
        spelt.report = &report;
        const QString a = dir.filePath(QStringLiteral("a.") + f.key);
        const QString b = dir.filePath(QStringLiteral("b.") + f.key);
        ASSERT_TRUE(f.write(plain, a));
        ASSERT_TRUE(f.write(spelt, b));
        EXPECT_EQ(qvtest::read_all(a), qvtest::read_all(b));
        EXPECT_EQ(report.outer, 1);
        EXPECT_EQ(report.holes, 1);
    }
}

// Layers named by the user: each once (names differ in case only: one layer),
// "0" first; a role layer named "0" gives layer "0" its colour.
TEST(ShopWriters, LayerPlans) {
    using L = std::vector<std::pair<std::string, int>>;
    const auto style = [](bool roles, const char* outer, int outer_color, const char* hole) {
        qv::OutputSettings s;
        s.role_layers = roles;
        s.layer_outer = outer;
        s.layer_outer_color = outer_color;
        s.layer_hole = hole;
        return qv::dxf_style(s);
    };
    const struct {
        qv::DxfStyle style;
        L layers;
        std::size_t outer, hole;
    } cases[] = {
        {style(false, "", 0, ""), {{"0", 7}}, 0, 0},
        {style(true, "", 0, ""), {{"0", 7}, {"CUT", 1}, {"HOLES", 5}}, 1, 2},
        {style(true, "Laser", 3, "laser"), {{"0", 7}, {"Laser", 3}}, 1, 1},
        {style(true, "0", 2, ""), {{"0", 2}, {"HOLES", 5}}, 0, 1},
        {style(false, "Grawer", 0, "Otwory"), {{"0", 7}, {"Grawer", 7}}, 1, 1},
        {style(false, "", 4, ""), {{"0", 4}}, 0, 0},
    };
    for (const auto& c : cases) {
        const qv::DxfLayerPlan plan = qv::dxf_layer_plan(c.style);
        L got;
        for (const auto& l : plan.layers) got.emplace_back(l.name, l.color);
        EXPECT_EQ(got, c.layers);
        EXPECT_EQ(plan.outer, c.outer);
        EXPECT_EQ(plan.hole, c.hole);
    }
    // Only the outer layer's name or colour leaves the plain drawing of one layer.
    qv::OutputSettings s;
    s.layer_hole = "Otwory";
    s.layer_hole_color = 3;
    EXPECT_TRUE(s.plain_layers());
    s.layer_outer_color = 3;
    EXPECT_FALSE(s.plain_layers());
}

TEST(ShopWriters, R12TextStructure) {
    const std::string t = qv::dxf::r12_polyline_text(
        {{"0", 7}, {"CUT", 1}}, {{{{0, 0}, {1, 0}, {1, 1}}, true, 1, {}}, {{{2, 2}}, true, 0, {}}});
    EXPECT_NE(t.find("AC1009"), std::string::npos);
    EXPECT_EQ(t.find("POLYLINE\n  8\nCUT\n"), t.find("POLYLINE"));
    EXPECT_EQ(t.find("POLYLINE", t.find("POLYLINE") + 1), std::string::npos);  // 1 point: left out
    EXPECT_TRUE(t.ends_with("  0\nEOF\n"));
    EXPECT_FALSE(qvtest::error_of<qv::Error>([] {
                     qv::dxf::r12_polyline_text({{"0", 7}}, {{{{0, 0}, {1, 0}}, true, 3, {}}});
                 }).empty());
}

// Inkscape's DXF input, told to read the units from the file, takes an R12 drawing for
// millimetres ($MEASUREMENT 1) as it does an R2000 one: a 100 x 50 mm rectangle is
// 100 x 50 mm on its page, not 25.4 times that.
TEST(ShopWriters, R12DrawingIsMetricForReadersOfItsUnits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r12.dxf");
    qv::write_file_atomic(
        path, qv::dxf::r12_polyline_text({{"0", 7}},
                                         {{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true, 0, {}}}));
    const auto o = qvtest::python_oracle("inkscape_dxf_input.py", {path, "file"}, 600000);
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const QJsonArray box = QJsonDocument::fromJson(o.out).object()["bbox"].toArray();
    ASSERT_EQ(box.size(), 4) << o.out.toStdString();
    EXPECT_NEAR(box[2].toDouble() - box[0].toDouble(), 100.0, 0.1) << o.out.toStdString();
    EXPECT_NEAR(box[3].toDouble() - box[1].toDouble(), 50.0, 0.1) << o.out.toStdString();
}

}  // namespace
