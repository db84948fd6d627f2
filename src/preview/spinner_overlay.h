#pragma once
// The busy overlay over the preview: a translucent black sheet with a turning
// orange arc and a line of text. Mouse and wheel events over it are left
// unaccepted, so Qt passes them on to the parent preview.
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QTimer;

namespace qv {

class SpinnerOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit SpinnerOverlay(QWidget* parent = nullptr);

    // Shows the overlay over the whole parent, repaints it at once, processes
    // pending events once and starts the 25 ms animation.
    void start(const QString& text = default_text());
    // "Please wait..." in the interface language.
    static QString default_text();
    // Stops the animation and hides the overlay.
    void stop();

    int angle() const { return angle_; }
    const QString& text() const { return text_; }
    QTimer* timer() const { return timer_; }

    // Box of the ring and arc, and box of the text line, for an overlay of size.
    static QRect ring_box(QSize size);
    static QRect text_box(QSize size);

    // One animation step: the arc turns by 10 degrees.
    void rotate();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int angle_ = 0;
    QString text_;
    QTimer* timer_ = nullptr;
};

}  // namespace qv
