// The busy overlay: start/stop, animation steps, its drawing boxes, and that
// mouse and wheel input over it still reaches the preview underneath.
#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <tuple>
#include <vector>

#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"

using qv::PreviewWidget;
using qv::SpinnerOverlay;

// The new overlay starts hidden and does not set WA_TransparentForMouseEvents. Once shown, it is
// the widget under the cursor, so it must hand mouse and wheel input on by itself (checked in the
// last test). The repeating timer has the overlay as its QObject parent.
TEST(SpinnerOverlay, ConstructionState) {
    QWidget parent;
    SpinnerOverlay s(&parent);
    EXPECT_FALSE(s.isVisibleTo(&parent));
    EXPECT_FALSE(s.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(s.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(s.angle(), 0);
    EXPECT_EQ(s.text(), QStringLiteral("Proszę czekać..."));
    EXPECT_FALSE(s.timer()->isActive());
    EXPECT_FALSE(s.timer()->isSingleShot());
    EXPECT_EQ(s.timer()->parent(), &s);
}

TEST(SpinnerOverlay, StartCoversParentAndStopHides) {
    QWidget parent;
    // The odd size of 301 by 201 makes any halving of the size show whether it rounds; the box
    // test below pins the same numbers.
    parent.resize(301, 201);
    parent.show();
    SpinnerOverlay s(&parent);
    QWidget sibling(&parent);  // made later, so above the overlay until it is raised
    sibling.show();

    // start stretches the overlay over the whole parent rectangle, here (0, 0, 301, 201), sets the
    // text and runs the timer.
    s.start(QStringLiteral("Trwa wektoryzacja..."));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.geometry(), QRect(0, 0, 301, 201));
    EXPECT_EQ(s.text(), QStringLiteral("Trwa wektoryzacja..."));
    EXPECT_TRUE(s.timer()->isActive());
    // While the overlay is shown, the animation ticks every 25 ms.
    EXPECT_EQ(s.timer()->interval(), 25);
    EXPECT_EQ(parent.childAt(150, 100), &s);  // raised above its siblings

    // Each rotate step adds 10 degrees, so two steps give 20. The restart below then puts the
    // angle back to 0.
    s.rotate();
    s.rotate();
    EXPECT_EQ(s.angle(), 20);
    s.start(QStringLiteral("Drugi"));  // a second start takes the text and restarts the arc
    EXPECT_EQ(s.angle(), 0);
    EXPECT_EQ(s.text(), QStringLiteral("Drugi"));

    // stop hides the overlay and halts the timer but keeps the last text, as the check after the
    // second stop shows.
    s.stop();
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.timer()->isActive());
    s.stop();  // stopping a hidden overlay changes nothing
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.text(), QStringLiteral("Drugi"));

    // A start with no argument goes back to the default text rather than keeping "Drugi".
    s.start();
    EXPECT_EQ(s.text(), QStringLiteral("Proszę czekać..."));
    s.stop();
}

// The test waits up to 5000 ms for the timer to move the angle. After stop, 60 ms (more than two
// 25 ms ticks) must pass with the angle unchanged, so a stopped timer cannot still be turning the
// arc.
TEST(SpinnerOverlay, TimerDrivesRotation) {
    QWidget parent;
    parent.resize(100, 100);
    parent.show();
    SpinnerOverlay s(&parent);
    s.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.angle() != 0; }, 5000));
    s.stop();
    const int angle = s.angle();
    QTest::qWait(60);
    EXPECT_EQ(s.angle(), angle);
}

// Thirty-six steps of 10 degrees wrap modulo 360, so the angle never reaches 360 and ends at 0.
// For example, step 35 gives 350, and step 36 gives 360 % 360 = 0.
TEST(SpinnerOverlay, ThirtySixStepsMakeATurn) {
    SpinnerOverlay s;
    for (int i = 1; i <= 36; ++i) {
        s.rotate();
        EXPECT_EQ(s.angle(), (i * 10) % 360);
        EXPECT_LT(s.angle(), 360);
    }
    EXPECT_EQ(s.angle(), 0);
}

TEST(SpinnerOverlay, BoxesRoundTheCentreDown) {
    // With 301 by 201 the centre rounds down to (150, 100). The 80 px ring sits 20 px above that
    // centre, at (150, 80), so its box starts at (110, 40). The 400 by 40 text box is centred on x
    // = 150, so it starts at -50, and it lies at y = 140, 20 px below the ring.
    EXPECT_EQ(SpinnerOverlay::ring_box({301, 201}), QRect(110, 40, 80, 80));
    EXPECT_EQ(SpinnerOverlay::text_box({301, 201}), QRect(-50, 140, 400, 40));
    // With an even size of 400 by 300 there is no rounding: the centre is (200, 150), the ring
    // centre is (200, 130), and the box is (160, 90).
    EXPECT_EQ(SpinnerOverlay::ring_box({400, 300}), QRect(160, 90, 80, 80));
}

TEST(SpinnerOverlay, PaintsSheetRingAndTurningArc) {
    QWidget parent;
    parent.resize(301, 201);
    SpinnerOverlay s(&parent);
    s.resize(301, 201);
    auto paint = [&] {
        QImage img(301, 201, QImage::Format_ARGB32);
        img.fill(Qt::white);
        // Only the overlay's own painting goes over the white fill, so each pixel is the overlay's
        // colour blended with known white.
        s.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    // Both colour tests accept a band of values, so antialiased edges still pass. The grey band is
    // only for the unlit part of the ring.
    auto orange = [](QColor c) { return c.red() > 200 && c.green() < 130 && c.blue() < 80; };
    auto grey = [](QColor c) {
        return std::abs(c.red() - c.green()) < 10 && c.red() > 40 && c.red() < 110;
    };
    // Ring centre (150, 80), radius 40.
    const QPoint top(150, 40), right(190, 80), lower_right(178, 108), lower_left(122, 108);
    // At angle 0 the arc lights the top and the lower left, and the ring shows grey at the lower
    // right.
    QImage img = paint();
    // The sheet: white under black at alpha 170.
    EXPECT_NEAR(qRed(img.pixel(5, 5)), 255 - 170, 2);
    EXPECT_TRUE(orange(img.pixel(top))) << QColor(img.pixel(top)).name().toStdString();
    EXPECT_TRUE(orange(img.pixel(lower_left)));
    EXPECT_TRUE(grey(img.pixel(lower_right)))
        << QColor(img.pixel(lower_right)).name().toStdString();
    // A quarter turn clockwise moves the gap from lower right to lower left.
    for (int i = 0; i < 9; ++i) s.rotate();
    // Nine rotate steps of 10 degrees are 90 degrees, so each sample point now sits where the one
    // a quarter turn before it was.
    img = paint();
    EXPECT_TRUE(orange(img.pixel(lower_right)));
    EXPECT_TRUE(grey(img.pixel(lower_left)));
    EXPECT_TRUE(orange(img.pixel(right)));
}

namespace {

// The helper builds a vertical wheel event of dy units at pos. It marks the event spontaneous so
// Qt handles it like platform input, then delivers it straight to the target through the
// application's notify.
void spontaneous_wheel(QWidget* target, QPoint pos, int dy) {
    QWheelEvent ev(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    QApplication::instance()->notify(target, &ev);
}

}  // namespace

// The preview is set to zoom 1.0 and offset (0, 0), so window points and image points match. A
// right drag reports a crop, a left drag pans and the wheel zooms. The overlay is shown on top the
// whole time, so each result shows that the input went through it.
TEST(SpinnerOverlay, MouseAndWheelPassThroughToPreview) {
    PreviewWidget preview;
    preview.resize(400, 300);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QPixmap bg(200, 100);
    bg.fill(Qt::white);
    preview.set_source_pixmap(bg);
    preview.set_view(1.0, {0, 0});
    std::vector<std::tuple<int, int, int, int>> crops;
    preview.set_crop_callback([&](int x, int y, int w, int h) { crops.emplace_back(x, y, w, h); });

    SpinnerOverlay overlay(&preview);
    overlay.start(QStringLiteral("Trwa wektoryzacja..."));
    // The overlay, not the preview, is the child under the point, so input at that spot reaches
    // the overlay first.
    ASSERT_EQ(preview.childAt(100, 50), &overlay);

    // Through the window, as the platform delivers input: the overlay is the
    // widget under the cursor and passes every event on.
    QWindow* win = preview.windowHandle();
    ASSERT_NE(win, nullptr);
    // Events go through the QWindow, so Qt picks the receiver by hit testing, and the receiver is
    // the overlay.
    QTest::mousePress(win, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(preview.crop_active());
    QTest::mouseMove(win, QPoint(60, 50));
    EXPECT_EQ(preview.crop_end(), QPointF(60, 50));
    QTest::mouseRelease(win, Qt::RightButton, {}, QPoint(70, 60));
    // The crop runs from the press (10, 10) to the release (70, 60): width 70 - 10 = 60 and height
    // 60 - 10 = 50. The move to (60, 50) only updated crop_end.
    ASSERT_EQ(crops.size(), 1u);
    EXPECT_EQ(crops[0], std::make_tuple(10, 10, 60, 50));

    QTest::mousePress(win, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(preview.pan_active());
    QTest::mouseMove(win, QPoint(130, 90));
    // Panning from (100, 100) to (130, 90) shifts the offset by (30, -10) at zoom 1.
    EXPECT_EQ(preview.offset(), QPointF(30, -10));
    QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(130, 90));
    EXPECT_FALSE(preview.pan_active());

    // The wheel goes to the overlay directly. One step of 120 takes the preview's zoom from 1.0 to
    // 1.15.
    spontaneous_wheel(&overlay, QPoint(50, 50), 120);
    EXPECT_NEAR(preview.zoom(), 1.15, 1e-12);

    overlay.stop();
}
