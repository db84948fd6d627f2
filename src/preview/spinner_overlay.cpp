/*
 * Draws a busy overlay over its whole parent: a translucent dark fill, a ring with an arc that a
 * 25 ms timer advances 10 degrees per tick, and a line of text below. start sizes it to the
 * parent, shows and raises it and paints it once before the timer runs; stop halts the timer and
 * hides it. resizeEvent keeps its geometry matched to the parent's rectangle, and ring_box and
 * text_box compute the layout from the size alone.
 */
#include "preview/spinner_overlay.h"

#include <QCoreApplication>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QTimer>

namespace qv {

SpinnerOverlay::SpinnerOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAttribute(Qt::WA_TranslucentBackground, true);
    angle_ = 0;
    text_ = default_text();
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &SpinnerOverlay::rotate);
    hide();
}

void SpinnerOverlay::start(const QString& text) {
    text_ = text;
    angle_ = 0;
    if (QWidget* p = parentWidget()) setGeometry(p->rect());
    show();
    raise();
    repaint();
    // repaint paints at once and processEvents handles pending events, so the overlay can appear
    // before control returns to the event loop.
    QCoreApplication::processEvents();
    timer_->start(25);
}

void SpinnerOverlay::stop() {
    timer_->stop();
    hide();
}

void SpinnerOverlay::rotate() {
    // The angle stays within 0..350 in steps of 10, so one full turn takes 36 ticks, about 0.9 s
    // at 25 ms.
    angle_ = (angle_ + 10) % 360;
    update();
}

namespace {
constexpr int kRadius = 40;
}

QString SpinnerOverlay::default_text() {
    return tr("Please wait...");
}

QRect SpinnerOverlay::ring_box(QSize size) {
    const int cx = size.width() / 2;
    const int cy = size.height() / 2;
    // Example: for 800x600 the ring box is (360, 240) with size 80x80, and the text box is (200,
    // 340) with size 400x40.
    return QRect(cx - kRadius, cy - kRadius - 20, 2 * kRadius, 2 * kRadius);
}

QRect SpinnerOverlay::text_box(QSize size) {
    const int cx = size.width() / 2;
    const int cy = size.height() / 2;
    return QRect(cx - 200, cy + kRadius, 400, 40);
}

void SpinnerOverlay::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), QColor(0, 0, 0, 170));

    const QRect ring = ring_box(size());

    QPen ring_pen(QColor(60, 60, 60, 220), 7);
    ring_pen.setCapStyle(Qt::RoundCap);
    painter.setPen(ring_pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);

    QPen arc_pen(QColor(QStringLiteral("#E85C1C")), 7);
    arc_pen.setCapStyle(Qt::RoundCap);
    painter.setPen(arc_pen);
    // Qt arc angles are in sixteenths of a degree, so 4320 spans 270 degrees; the negated start
    // moves the arc clockwise on screen as angle_ grows.
    painter.drawArc(ring, -angle_ * 16, 4320);

    QFont font(QStringLiteral("Segoe UI"), 14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#FFFFFF")));
    painter.drawText(text_box(size()), Qt::AlignCenter, text_);
}

void SpinnerOverlay::resizeEvent(QResizeEvent* event) {
    if (QWidget* p = parentWidget()) {
        if (geometry() != p->rect()) setGeometry(p->rect());
    }
    QWidget::resizeEvent(event);
}

}  // namespace qv
