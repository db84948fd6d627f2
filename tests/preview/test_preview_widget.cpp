// The preview: fitting, wheel zoom, pan, crop drags and painting.
#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "preview/preview_widget.h"

using qv::PreviewWidget;

namespace {

// A background of one colour, so painted pixels can be compared against a known colour.
QPixmap solid(int w, int h, QColor c = Qt::white) {
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// Sends a wheel event with only a vertical angle delta at pos, given in widget coordinates along
// with the matching global point. sendEvent is synchronous, so the zoom has already changed when
// this returns.
void wheel(QWidget& w, QPointF pos, int dy) {
    QWheelEvent ev(pos, w.mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &ev);
}

// The black fill stays wherever the widget paints nothing, so is_bg passes only for pixels the
// widget itself painted in its background colour.
QImage render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// The colour set by the widget's stylesheet, #F5F2ED, as checked in ConstructionDefaults.
bool is_bg(QRgb c) {
    return QColor(c) == QColor(0xF5, 0xF2, 0xED);
}

// Visits every pixel; a result of zero shows that only background was painted.
int count_non_bg(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!is_bg(img.pixel(x, y))) ++n;
    return n;
}

}  // namespace

// Before any pixmap the view is zoom 1 at offset (0, 0), unfitted, and the wheel zoom limits are
// 0.05 and 30.
TEST(PreviewWidget, ConstructionDefaults) {
    PreviewWidget w;
    EXPECT_EQ(w.alignment(), Qt::AlignCenter);
    EXPECT_EQ(w.styleSheet(), QStringLiteral("background-color: #F5F2ED;"));
    EXPECT_TRUE(w.hasMouseTracking());
    EXPECT_FALSE(w.source_pixmap().has_value());
    EXPECT_EQ(w.zoom(), 1.0);
    EXPECT_EQ(w.offset(), QPointF(0, 0));
    EXPECT_FALSE(w.fitted());
    EXPECT_EQ(w.zoom_min(), 0.05);
    EXPECT_EQ(w.zoom_max(), 30.0);
}

// The expectations follow zoom = 0.95 × the smaller of view/background per axis, with the scaled
// background centred. For 100x50 in 400x300: min(4, 6) × 0.95 = 3.8, giving a 380x190 image at
// offset ((400−380)/2, (300−190)/2) = (10, 55).
TEST(PreviewWidget, FitToViewCases) {
    struct Case {
        QSize bg, view;
        double zoom;
        QPointF offset;
    };
    // 10x10 in 800x600 gives min(80, 60) × 0.95 = 57 at offset (115, 15), above zoom_max, so
    // fitting is not clamped. For 999x999 in 40x40 the image is 38 wide, leaving 1 pixel on each
    // side.
    const std::vector<Case> cases = {
        {{100, 50}, {400, 300}, 3.8, {10, 55}},
        {{400, 300}, {0, 0}, 1.9, {20, 15}},  // a 0x0 widget counts as 800x600
        {{10, 10}, {800, 600}, 57.0, {115, 15}},
        {{999, 999}, {40, 40}, 40.0 / 999 * 0.95, {1, 1}},
    };
    for (const Case& c : cases) {
        PreviewWidget w;
        w.resize(c.view);
        w.set_source_pixmap(solid(c.bg.width(), c.bg.height()));
        SCOPED_TRACE(testing::Message() << c.bg.width() << "x" << c.bg.height() << " in "
                                        << c.view.width() << "x" << c.view.height());
        EXPECT_TRUE(w.fitted());
        EXPECT_NEAR(w.zoom(), c.zoom, 1e-9);
        EXPECT_NEAR(w.offset().x(), c.offset.x(), 1e-9);
        EXPECT_NEAR(w.offset().y(), c.offset.y(), 1e-9);
    }
}

// set_source_pixmap fits when its second argument is true or the view is unfitted. A null pixmap
// is stored but never fitted.
TEST(PreviewWidget, SetSourcePixmapFitsOnlyWhenAskedOrUnfitted) {
    PreviewWidget w;
    w.resize(400, 300);
    // An empty background is never fitted and leaves the flag alone.
    w.set_source_pixmap(QPixmap(), true);
    ASSERT_TRUE(w.source_pixmap().has_value());
    EXPECT_TRUE(w.source_pixmap()->isNull());
    EXPECT_FALSE(w.fitted());
    EXPECT_EQ(w.zoom(), 1.0);

    w.set_source_pixmap(solid(100, 50));
    EXPECT_TRUE(w.fitted());
    EXPECT_NEAR(w.zoom(), 3.8, 1e-12);
    w.set_view(2.0, {5, 6});
    w.set_source_pixmap(solid(200, 50));  // fitted, no fit asked: view stays
    EXPECT_EQ(w.zoom(), 2.0);
    EXPECT_EQ(w.offset(), QPointF(5, 6));
    // Asked to fit, the 200x50 background refits to min(400/200, 300/50) × 0.95 = 1.9.
    w.set_source_pixmap(solid(200, 50), true);
    EXPECT_NEAR(w.zoom(), 1.9, 1e-12);
    // Clearing the flag makes the next set_source_pixmap fit even though no fit is asked for.
    w.set_fitted(false);
    w.set_view(2.0, {5, 6});
    w.set_source_pixmap(solid(100, 50));  // unfitted: fits again
    EXPECT_NEAR(w.zoom(), 3.8, 1e-12);
}

// screen_to_src computes (screen − offset) / zoom: (110 − 10) / 0.5 = 200 and (70 − 20) / 0.5 =
// 100.
TEST(PreviewWidget, ScreenToSource) {
    PreviewWidget w;
    w.set_view(0.5, {10, 20});
    EXPECT_EQ(w.screen_to_src({110, 70}), QPointF(200, 100));
    EXPECT_EQ(w.screen_to_src({10, 20}), QPointF(0, 0));
}

// Each wheel event is one step whatever its size: a positive delta multiplies the zoom by 1.15, a
// zero or negative one divides it by 1.15, and the result is clamped to [0.05, 30].
TEST(PreviewWidget, WheelZoomSteps) {
    struct Case {
        QSize bg, view;
        int delta;
        std::optional<double> start_zoom;  // else the fitted zoom
        double expected;
    };
    // 1 / 1.15, the factor of one step out.
    const double out = 0.8695652173913044;
    // A start zoom outside the limits ends at the nearer limit after any step: 57 × 1.15 and 57 /
    // 1.15 ≈ 49.6 both give 30.
    const std::vector<Case> cases = {
        {{10, 10}, {800, 600}, 120, {}, 30.0},   // fitted at 57, above the limit
        {{10, 10}, {800, 600}, -120, {}, 30.0},  // one step down from 57 is still above
        {{999, 999}, {40, 40}, 120, {}, 0.05},   // fitted below the limit
        {{999, 999}, {40, 40}, -120, {}, 0.05},
        {{100, 50}, {400, 300}, 0, {}, 3.8 * out},   // a zero delta zooms out
        {{100, 50}, {400, 300}, 1, {}, 3.8 * 1.15},  // any positive delta is one step
        {{100, 50}, {400, 300}, -2400, {}, 3.8 * out},
        {{100, 50}, {400, 300}, 120, 30.0, 30.0},
        {{100, 50}, {400, 300}, -120, 0.05, 0.05},
    };
    for (const Case& c : cases) {
        PreviewWidget w;
        w.resize(c.view);
        w.set_source_pixmap(solid(c.bg.width(), c.bg.height()));
        if (c.start_zoom) w.set_view(*c.start_zoom, {3, 4});
        const QPointF cursor(17, 23);
        // Taken before the wheel event to check that the offset is moved so this source point
        // stays under the cursor.
        const QPointF src_before = w.screen_to_src(cursor);
        const QPointF offset_before = w.offset();
        const double zoom_before = w.zoom();
        wheel(w, cursor, c.delta);
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " zoom " << zoom_before);
        EXPECT_NEAR(w.zoom(), c.expected, 1e-9);
        // The background point under the cursor stays under it.
        const QPointF src_after = w.screen_to_src(cursor);
        EXPECT_NEAR(src_after.x(), src_before.x(), 1e-9);
        EXPECT_NEAR(src_after.y(), src_before.y(), 1e-9);
        // At a limit the zoom does not change, and the offset must not change either.
        if (w.zoom() == zoom_before) {
            EXPECT_EQ(w.offset(), offset_before);
        }
    }
}

// Without a source pixmap, wheel, left press and right drag are all ignored: no zoom, no pan, no
// crop state and no callback.
TEST(PreviewWidget, WithoutBackgroundWheelAndPressesDoNothing) {
    PreviewWidget w;
    w.resize(200, 200);
    int calls = 0;
    w.set_crop_callback([&](int, int, int, int) { ++calls; });
    wheel(w, {50, 50}, 120);
    EXPECT_EQ(w.zoom(), 1.0);
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(w.pan_active());
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(w.crop_active());
    QTest::mouseMove(&w, QPoint(100, 100));
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(w.offset(), QPointF(0, 0));
}

// A pan moves the offset by the cursor's total travel from the press: (50, 50) to (80, 40) adds
// (30, −10) across two moves, and the zoom keeps its fitted 3.8.
TEST(PreviewWidget, PanMovesOffsetWithClosedHand) {
    PreviewWidget w;
    w.resize(400, 300);
    w.set_source_pixmap(solid(100, 50));
    const QPointF start = w.offset();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(w.pan_active());
    EXPECT_EQ(w.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(&w, QPoint(60, 45));
    QTest::mouseMove(&w, QPoint(80, 40));
    EXPECT_EQ(w.offset(), start + QPointF(30, -10));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(80, 40));
    EXPECT_FALSE(w.pan_active());
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    EXPECT_NEAR(w.zoom(), 3.8, 1e-12);
}

// Both drag ends are mapped through screen_to_src, put in order and clipped to the background,
// then reported as x, y, width, height. A drag only 5 screen pixels wide or high is dropped.
TEST(PreviewWidget, CropDrags) {
    using Rect = std::tuple<int, int, int, int>;
    struct Case {
        const char* name;
        QSize bg;
        double zoom;
        QPointF offset;
        QPoint from, to;
        std::optional<Rect> expected;
    };
    // In "example", (110, 70) maps to (200, 100) and (60, 220) to (100, 400), so the height is
    // clipped at 350 to 250. In "truncation", the ends map to (10.5, 10.5) and (17.5, 18.5). In
    // "past edges", (5, 5) maps to (−15, −15) and (70, 300) to (50, 280), which clips to 0, 0, 50,
    // 80.
    const std::vector<Case> cases = {
        {"example", {300, 350}, 0.5, {10, 20}, {110, 70}, {60, 220}, Rect{100, 100, 100, 250}},
        {"six apart", {100, 100}, 1.0, {0, 0}, {10, 10}, {16, 16}, Rect{10, 10, 6, 6}},
        {"five wide", {100, 100}, 1.0, {0, 0}, {10, 10}, {15, 16}, std::nullopt},
        {"five high", {100, 100}, 1.0, {0, 0}, {10, 10}, {16, 15}, std::nullopt},
        {"reverse", {100, 100}, 1.0, {0, 0}, {16, 16}, {10, 10}, Rect{10, 10, 6, 6}},
        {"anti-diagonal", {100, 100}, 1.0, {0, 0}, {16, 10}, {10, 16}, Rect{10, 10, 6, 6}},
        {"truncation", {100, 100}, 2.0, {1, 1}, {22, 22}, {36, 38}, Rect{10, 10, 7, 8}},
        {"past edges", {100, 80}, 1.0, {20, 20}, {5, 5}, {70, 300}, Rect{0, 0, 50, 80}},
        {"outside", {100, 100}, 1.0, {0, 0}, {150, 150}, {190, 180}, std::nullopt},
        {"left of it", {100, 100}, 1.0, {50, 0}, {5, 10}, {40, 80}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewWidget w;
        w.resize(400, 400);
        w.set_source_pixmap(solid(c.bg.width(), c.bg.height()));
        w.set_view(c.zoom, c.offset);
        std::vector<Rect> got;
        w.set_crop_callback([&](int x, int y, int ww, int hh) { got.emplace_back(x, y, ww, hh); });
        QTest::mousePress(&w, Qt::RightButton, {}, c.from);
        EXPECT_TRUE(w.crop_active());
        // While dragging, crop_end follows the cursor in screen coordinates.
        QTest::mouseMove(&w, (c.from + c.to) / 2);
        EXPECT_EQ(w.crop_end(), QPointF((c.from + c.to) / 2));
        QTest::mouseRelease(&w, Qt::RightButton, {}, c.to);
        EXPECT_FALSE(w.crop_active());
        // Release resets both crop corners to (0, 0).
        EXPECT_EQ(w.crop_begin(), QPointF(0, 0));
        EXPECT_EQ(w.crop_end(), QPointF(0, 0));
        if (c.expected) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], *c.expected);
        } else {
            EXPECT_TRUE(got.empty());
        }
        EXPECT_EQ(w.zoom(), c.zoom);  // a crop never moves the view
    }
}

// With a null pixmap the rectangle is drawn but there is no area to clip it to, so no callback is
// made.
TEST(PreviewWidget, CropOverEmptyBackgroundIsNeverReported) {
    PreviewWidget w;
    w.resize(400, 400);
    w.set_source_pixmap(QPixmap());
    int calls = 0;
    w.set_crop_callback([&](int, int, int, int) { ++calls; });
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(w.crop_active());  // the rectangle still shows
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_EQ(calls, 0);
}

// A left press during a right drag starts a pan, and moves then go only to the pan, so crop_end
// stays at the right press point. The crop is mapped on release with the panned offset: (10, 10)
// becomes (0, 10) and (100, 120) becomes (90, 120), giving 0, 10, 90, 110.
TEST(PreviewWidget, LeftAndRightTogetherPanOnly) {
    PreviewWidget w;
    w.resize(400, 400);
    w.set_source_pixmap(solid(200, 200));
    w.set_view(1.0, {0, 0});
    std::vector<std::tuple<int, int, int, int>> got;
    w.set_crop_callback([&](int x, int y, int ww, int hh) { got.emplace_back(x, y, ww, hh); });
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&w, QPoint(60, 50));
    EXPECT_EQ(w.offset(), QPointF(10, 0));
    EXPECT_EQ(w.crop_end(), QPointF(10, 10));  // moves only pan
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(100, 120));
    EXPECT_TRUE(w.pan_active());
    ASSERT_EQ(got.size(), 1u);
    // Mapped with the panned offset (10, 0).
    EXPECT_EQ(got[0], std::make_tuple(0, 10, 90, 110));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(100, 120));
    EXPECT_FALSE(w.pan_active());
}

// Only the left and right buttons start a drag.
TEST(PreviewWidget, OtherButtonsDoNothing) {
    PreviewWidget w;
    w.resize(200, 200);
    w.set_source_pixmap(solid(100, 100));
    QTest::mousePress(&w, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_FALSE(w.pan_active());
    EXPECT_FALSE(w.crop_active());
    QTest::mouseRelease(&w, Qt::MiddleButton, {}, QPoint(10, 10));
}

// A resize refits only while the view is unfitted and no pan is running. Such a refit leaves
// fitted false, so later resizes keep refitting.
TEST(PreviewWidget, ResizeFitsOnlyWhileUnfittedAndNotPanning) {
    PreviewWidget w;
    w.resize(400, 300);
    // Shown so that each resize delivers its resize event at once.
    w.show();
    w.set_source_pixmap(solid(100, 50));
    w.set_view(2.0, {1, 2});
    w.resize(500, 400);  // fitted: no refit
    EXPECT_EQ(w.zoom(), 2.0);

    w.set_fitted(false);
    w.resize(400, 300);
    EXPECT_NEAR(w.zoom(), 3.8, 1e-12);
    EXPECT_FALSE(w.fitted());  // a resize fit does not mark the view

    w.set_view(2.0, {1, 2});
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
    w.resize(500, 400);  // during a pan: never
    EXPECT_EQ(w.zoom(), 2.0);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(10, 10));
    w.hide();
}

// The welcome text is painted only while there is no source. Because it is centred, the left
// quarter stays blank, and its darkest pixel has the text colour #D4CFC8.
TEST(PreviewWidget, PaintsWelcomeTextOnlyWhileBackgroundAbsent) {
    PreviewWidget w;
    w.resize(400, 300);
    w.setText(QStringLiteral("LOAD FILE\nline two"));
    QImage img = render(w);
    EXPECT_TRUE(is_bg(img.pixel(0, 0)));
    EXPECT_TRUE(is_bg(img.pixel(399, 299)));
    EXPECT_GT(count_non_bg(img), 20);
    // The text is centred: nothing in the outer quarters.
    QImage left = img.copy(0, 0, 100, 300);
    EXPECT_EQ(count_non_bg(left), 0);
    // Its darkest pixels are the text colour.
    int darkest = 255;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) darkest = std::min(darkest, qGray(img.pixel(x, y)));
    EXPECT_EQ(darkest, qGray(QColor(0xD4, 0xCF, 0xC8).rgb()));

    w.set_source_pixmap(QPixmap());  // an empty background removes the text for good
    EXPECT_EQ(count_non_bg(render(w)), 0);
}

// The background is drawn at the offset truncated to integers, at the source size times zoom:
// (5.7, 3.2) gives (5, 3), and 10 × 2 = 20, so red covers x 5..24 and y 3..22.
TEST(PreviewWidget, PaintsBackgroundAtTruncatedRect) {
    PreviewWidget w;
    w.resize(60, 60);
    w.set_source_pixmap(solid(10, 10, Qt::red));
    w.set_view(2.0, {5.7, 3.2});  // drawn at (5, 3) size 20x20
    QImage img = render(w);
    EXPECT_EQ(QColor(img.pixel(5, 3)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(24, 22)), QColor(Qt::red));
    EXPECT_TRUE(is_bg(img.pixel(4, 3)));
    EXPECT_TRUE(is_bg(img.pixel(5, 2)));
    EXPECT_TRUE(is_bg(img.pixel(25, 22)));
    EXPECT_TRUE(is_bg(img.pixel(24, 23)));
}

// Contours are outlines in source coordinates drawn in blue at the view's zoom. An empty contour,
// a one-point contour, or one with a NaN or infinite coordinate draws nothing.
TEST(PreviewWidget, PaintsContours) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        qv::Contours contours;
        bool drawn;
    };
    const qv::Contour square = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    const std::vector<Case> cases = {
        {"square", {square}, true},
        {"one point", {{{20, 20}}}, false},
        {"nan point", {{{10, 10}, {40, 10}, {nan, 40}, {10, 40}}}, false},
        {"inf point", {{{10, 10}, {std::numeric_limits<double>::infinity(), 10}, {10, 40}}}, false},
        {"empty", {qv::Contour{}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewWidget w;
        w.resize(100, 100);
        w.set_source_pixmap(QPixmap());
        w.set_view(2.0, {0, 0});
        w.set_contours(c.contours);
        const QImage img = render(w);
        // At zoom 2 the square's top edge y = 10 lands on y = 20 and spans x 20..80, so (50, 20)
        // lies on it and (50, 50) lies inside.
        const QColor mid = img.pixel(50, 20);  // on the top edge of the square at zoom 2
        if (c.drawn) {
            EXPECT_GT(mid.blue(), mid.red() + 60) << mid.name().toStdString();
            EXPECT_TRUE(is_bg(img.pixel(50, 50)));  // outline only, no fill
        } else {
            EXPECT_EQ(count_non_bg(img), 0);
        }
    }
    // A bad contour is skipped and the others are drawn.
    PreviewWidget w;
    w.resize(100, 100);
    w.set_source_pixmap(QPixmap());
    w.set_view(2.0, {0, 0});
    // Only the middle contour is valid, and the bad ones on either side must not stop it from
    // being drawn.
    w.set_contours({{{nan, 1}, {2, 3}}, square, {{5, 5}}});
    const QColor mid = render(w).pixel(50, 20);
    EXPECT_GT(mid.blue(), mid.red() + 60);
}

// At zoom 0.25 the circle about (200, 200) with radius 150 maps to centre (50, 50) and radius
// 37.5, and every painted pixel must lie within 2 pixels of that radius.
TEST(PreviewWidget, DenseContourStaysOnItsPath) {
    // 2000 points on a circle drawn at a small zoom: pixels appear only near the circle.
    qv::Contour circle;
    for (int i = 0; i < 2000; ++i) {
        const double t = 2 * M_PI * i / 2000;
        circle.emplace_back(200 + 150 * std::cos(t), 200 + 150 * std::sin(t));
    }
    PreviewWidget w;
    w.resize(100, 100);
    w.set_source_pixmap(QPixmap());
    w.set_view(0.25, {0, 0});
    w.set_contours({circle});
    const QImage img = render(w);
    int on = 0, off = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (is_bg(img.pixel(x, y))) continue;
            const double d = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
            (std::abs(d - 37.5) < 2.0 ? on : off)++;
        }
    EXPECT_GT(on, 150);
    EXPECT_EQ(off, 0);
}

TEST(PreviewWidget, PaintsCropRectangleWhileDragging) {
    PreviewWidget w;
    w.resize(100, 100);
    w.set_source_pixmap(QPixmap());
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseMove(&w, QPoint(80, 70));
    const QImage img = render(w);
    bool yellow = false;
    for (int x = 20; x <= 80; ++x) {
        const QColor c = img.pixel(x, 20);
        if (c.red() > 240 && c.green() > 185 && c.blue() < 150) yellow = true;
    }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(is_bg(img.pixel(50, 45)));
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(80, 70));
    EXPECT_EQ(count_non_bg(render(w)), 0);
}

namespace {

// Non-background pixels within and beyond `band` screen pixels of a circle.
std::pair<int, int> circle_hits(const QImage& img, QPointF centre, double radius, double band) {
    // A pixel counts as on when its centre lies within band of the circle, and as off otherwise.
    int on = 0, off = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (is_bg(img.pixel(x, y))) continue;
            const double d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            (std::abs(d - radius) < band ? on : off)++;
        }
    return {on, off};
}

// A 100x100 widget with a null pixmap and the given view, so only contours, curves and overlays
// paint.
PreviewWidget& bare(PreviewWidget& w, double zoom, QPointF offset = {0, 0}) {
    w.resize(100, 100);
    w.set_source_pixmap(QPixmap());
    w.set_view(zoom, offset);
    return w;
}

}  // namespace

// The spike's tip is at x = 80, so pixel 79 on y = 20 must be painted while 84, beyond the tip,
// stays background.
TEST(PreviewWidget, ThinningKeepsSpikesThatTurnBack) {
    // A square with a spike running out along y = 20 and back on itself (as
    // contour following gives a line one pixel wide): the way back lies on the
    // line of the points before it, and the tip must still be drawn.
    qv::Contour c = {{10, 10}, {10, 30}, {30, 30}, {30, 20}};
    for (int i = 0; i <= 50; ++i) c.push_back({30.0 + i, 20});
    for (int i = 49; i >= 0; --i) c.push_back({30.0 + i, 20});
    c.push_back({30, 10});
    PreviewWidget w;
    bare(w, 1.0).set_contours({c});
    const QImage img = render(w);
    EXPECT_FALSE(is_bg(img.pixel(79, 20)));
    EXPECT_TRUE(is_bg(img.pixel(84, 20)));
}

// Each step changes one input (contours, view offset or widget size) and checks that the old
// drawing is gone and the new one is present.
TEST(PreviewWidget, RedrawsWhenContentOrViewChanges) {
    // The drawn paths are kept between paints: each change must show.
    const qv::Contour left = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const qv::Contour right = {{60, 10}, {70, 10}, {70, 20}, {60, 20}};
    PreviewWidget w;
    bare(w, 1.0).set_contours({left});
    EXPECT_FALSE(is_bg(render(w).pixel(15, 10)));
    w.set_contours({right});
    QImage img = render(w);
    EXPECT_TRUE(is_bg(img.pixel(15, 10)));
    EXPECT_FALSE(is_bg(img.pixel(65, 10)));
    // Offset (0, 30) moves the right square's top edge from y 10 to y 40.
    w.set_view(1.0, {0, 30});
    img = render(w);
    EXPECT_TRUE(is_bg(img.pixel(65, 10)));
    EXPECT_FALSE(is_bg(img.pixel(65, 40)));
    w.resize(50, 50);  // the right square is now outside
    EXPECT_EQ(count_non_bg(render(w)), 0);
}

TEST(PreviewWidget, CurvesAreDrawnAsCurves) {
    // A circle of radius 30 about (50, 50) as two arcs and as four cubic
    // Béziers, drawn over a polygon that is a mere square: the curves win.
    const qv::Contour square = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    // 0.5522847498 × radius is the usual distance of the control points when one cubic Bézier
    // stands for a quarter circle.
    const double k = 0.5522847498 * 30;
    const qv::Curves arcs = {{qv::CurveSegment::arc({80, 50}, {20, 50}, 1.0),
                              qv::CurveSegment::arc({20, 50}, {80, 50}, 1.0)}};
    const qv::Curves cubics = {{
        qv::CurveSegment::cubic({80, 50}, {80, 50 + k}, {50 + k, 80}, {50, 80}),
        qv::CurveSegment::cubic({50, 80}, {50 - k, 80}, {20, 50 + k}, {20, 50}),
        qv::CurveSegment::cubic({20, 50}, {20, 50 - k}, {50 - k, 20}, {50, 20}),
        qv::CurveSegment::cubic({50, 20}, {50 + k, 20}, {80, 50 - k}, {80, 50}),
    }};
    // The arcs and the cubics describe the same circle, and each must draw it.
    for (const qv::Curves* curves : {&arcs, &cubics}) {
        PreviewWidget w;
        bare(w, 1.0).set_contours({square});
        w.set_curves(*curves);
        const auto [on, off] = circle_hits(render(w), {50, 50}, 30, 1.6);
        EXPECT_GT(on, 150);
        EXPECT_EQ(off, 0);
    }
    // One arc closed by a line: the arc bulges to the side its bulge says.
    {
        // An arc with bulge 1.0 from (80, 50) to (20, 50) is a half circle. curve_point at t = 0.5
        // gives its middle, which must be painted while its mirror across y = 50 stays background.
        const qv::CurveSegment half = qv::CurveSegment::arc({80, 50}, {20, 50}, 1.0);
        const cv::Point2d mid = qv::curve_point(half, 0.5);
        PreviewWidget w;
        bare(w, 1.0).set_contours({square});
        w.set_curves({{half, qv::CurveSegment::line({20, 50}, {80, 50})}});
        const QImage img = render(w);
        EXPECT_FALSE(is_bg(img.pixel(static_cast<int>(mid.x), static_cast<int>(mid.y))));
        EXPECT_TRUE(is_bg(img.pixel(static_cast<int>(mid.x), static_cast<int>(100 - mid.y))));
    }
    // No curves: the polygon again.
    PreviewWidget w;
    bare(w, 1.0).set_contours({square});
    w.set_curves(arcs);
    // Setting empty curves brings the contours back; (20, 50) lies on the square's left edge.
    w.set_curves({});
    EXPECT_FALSE(is_bg(render(w).pixel(20, 50)));
}

// Cut paths are drawn only when an overlay is on: the first set_overlays argument shows cut order,
// the second shows kerf outlines.
TEST(PreviewWidget, CutOrderAndKerfOverlays) {
    const qv::Contour first = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const qv::Contour last = {{60, 60}, {90, 60}, {90, 90}, {60, 90}};
    const qv::Contour grown = {{8, 8}, {32, 8}, {32, 32}, {8, 32}};
    PreviewWidget w;
    bare(w, 1.0).set_contours({first, last});
    w.set_cut_paths({grown, last});
    // Off: the cut paths are not drawn.
    EXPECT_TRUE(is_bg(render(w).pixel(20, 8)));

    // (20, 8) lies on the grown outline's top edge and (20, 10) on the original's.
    w.set_overlays(false, true);  // kerf: the grown outline in orange beside the blue one
    QImage img = render(w);
    const QColor kerf = img.pixel(20, 8);
    EXPECT_GT(kerf.red(), kerf.blue() + 60);
    const QColor drawn = img.pixel(20, 10);
    EXPECT_GT(drawn.blue(), drawn.red() + 60);

    // (75, 90) lies on the bottom edge of the last cut path, and (34, 34) on the diagonal from (8,
    // 8) to (60, 60).
    w.set_overlays(true, false);  // order: green first, red last, travel between them
    img = render(w);
    const QColor one = img.pixel(20, 8);
    const QColor two = img.pixel(75, 90);
    EXPECT_GT(one.green(), one.red() + 60);
    EXPECT_GT(two.red(), two.green() + 60);
    EXPECT_FALSE(is_bg(img.pixel(34, 34)));  // on the travel from (8, 8) to (60, 60)
}
