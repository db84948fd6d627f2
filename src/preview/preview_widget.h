#pragma once
// The preview: the job's background image with the contours drawn over it.
// The wheel zooms about the cursor, a left-button drag pans, a right-button
// drag reports a crop rectangle in background pixels to the crop callback.
// Until the first background arrives the label text (the welcome text) shows.
//
// The window reads the background through source_pixmap() and clears the
// fitted flag through set_fitted(false) when it replaces the working image.
#include <QLabel>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <functional>
#include <optional>

#include "engine/contour.h"

class QColor;
class QPainter;

namespace qv {

class PreviewWidget : public QLabel {
    Q_OBJECT
  public:
    using CropCallback = std::function<void(int x, int y, int w, int h)>;

    explicit PreviewWidget(QWidget* parent = nullptr);

    // Makes pixmap the background; fits the view when fit is set or the view is
    // not fitted yet (an empty pixmap is never fitted). Schedules a repaint.
    void set_source_pixmap(const QPixmap& pixmap, bool fit = false);
    // Keeps the contours (background pixel coordinates) and schedules a repaint.
    void set_contours(Contours contours);
    // Keeps the open paths (centre lines), drawn in a second colour.
    void set_open_paths(Contours paths);
    // Receives finished crop rectangles (x, y, w, h in background pixels).
    void set_crop_callback(CropCallback callback);

    // Screen pixels per background pixel.
    double zoom() const { return _zoom; }
    // Widget position of the background's top-left corner.
    QPointF offset() const { return _offset; }
    // Sets zoom (> 0) and offset directly and schedules a repaint.
    void set_view(double zoom, QPointF offset);

    // Absent before the first set_source_pixmap; possibly an empty pixmap after it.
    const std::optional<QPixmap>& source_pixmap() const { return _source_pixmap; }
    const Contours& contours() const { return _contours; }
    const Contours& open_paths() const { return _open_paths; }
    bool fitted() const { return _fitted; }
    void set_fitted(bool fitted) { _fitted = fitted; }

    double zoom_min() const { return _zoom_min; }
    double zoom_max() const { return _zoom_max; }
    bool pan_active() const { return _pan_active; }
    bool crop_active() const { return _crop_active; }
    QPointF crop_begin() const { return _crop_begin; }
    QPointF crop_end() const { return _crop_end; }

    // Fits the background into the widget (0.95 margin); 800x600 when the widget reports 0.
    void _fit_to_view();
    // Widget position to background position; (0, 0) for a zoom of 0.
    QPointF _screen_to_src(QPointF pos) const;

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _emit_crop();

    std::optional<QPixmap> _source_pixmap;
    Contours _contours;
    Contours _open_paths;
    void draw_paths(QPainter& painter, const Contours& paths, const QColor& colour, bool closed);
    double _zoom = 1.0;
    double _zoom_min = 0.05;
    double _zoom_max = 30.0;
    QPointF _offset{0.0, 0.0};
    bool _fitted = false;
    bool _pan_active = false;
    QPointF _pan_start{0.0, 0.0};
    bool _crop_active = false;
    QPointF _crop_begin{0.0, 0.0};
    QPointF _crop_end{0.0, 0.0};
    CropCallback _on_crop_done;
    QPolygonF _polygon;  // reused by paintEvent
};

}  // namespace qv
