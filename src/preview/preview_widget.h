#pragma once
// The preview: the job's background image with the contours drawn over it.
// The wheel zooms about the cursor, a left-button drag pans, a right-button
// drag reports a crop rectangle in background pixels to the crop callback.
// Until the first background arrives the label text (the welcome text) shows.
//
// The window reads the background through source_pixmap() and clears the
// fitted flag through set_fitted(false) when it replaces the working image.
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <functional>
#include <optional>

#include "engine/contour.h"
#include "engine/curves.h"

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
    // Keeps curves (background pixels, one per contour, same index) that are
    // drawn instead of the contours' polygons; an empty list draws the polygons.
    void set_curves(const Curves& curves);
    // The paths as the machine cuts them (background pixels, in cutting order,
    // each starting where its cut starts, kerf applied), drawn when one of
    // the overlays is on: the order as a colour ramp from green (first) to red
    // (last) with the start points, numbers and the travel between them; the
    // kerf as the cut paths in orange over the contours.
    void set_cut_paths(Contours paths);
    void set_overlays(bool cut_order, bool kerf);
    bool cut_order_shown() const { return _show_order; }
    bool kerf_shown() const { return _show_kerf; }
    const Contours& cut_paths() const { return _cut_paths; }
    std::size_t curve_count() const { return _curve_paths.size(); }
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
    // Content changed: the cached layer of paths is stale.
    void _content_changed();
    // The layer of paths for the current view, drawn again when stale.
    const QImage& _paths_layer();
    void _draw_layer(QPainter& painter);
    // colour_of, when given, colours each path by its index.
    void _draw_polylines(QPainter& painter, const Contours& paths, const std::vector<QRectF>& boxes,
                         const QColor& colour, bool closed,
                         const std::function<QColor(size_t)>& colour_of = {});
    void _draw_curves(QPainter& painter, const QColor& colour);
    void _draw_cut_order(QPainter& painter);

    std::optional<QPixmap> _source_pixmap;
    Contours _contours;
    Contours _open_paths;
    Contours _cut_paths;
    std::vector<QRectF> _contour_boxes;  // bounding boxes, background pixels
    std::vector<QRectF> _open_boxes;
    std::vector<QRectF> _cut_boxes;
    std::vector<QPainterPath> _curve_paths;  // background pixels
    bool _show_order = false;
    bool _show_kerf = false;
    // The paths drawn for one view; redrawn when the view or the content changes.
    struct LayerKey {
        quint64 content = 0;
        double zoom = 0.0;
        QPointF offset;
        QSize size;
        qreal dpr = 0.0;
        bool operator==(const LayerKey&) const = default;
    };
    quint64 _content_generation = 1;
    LayerKey _layer_key;
    QImage _layer;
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
    QPolygonF _polygon;  // reused by the drawing of polylines
    // The background scaled to the current zoom, so that a pan only copies it.
    struct ScaledKey {
        qint64 pixmap = 0;
        QSize size;
        qreal dpr = 0.0;
        bool operator==(const ScaledKey&) const = default;
    };
    ScaledKey _scaled_key;
    QPixmap _scaled_bg;
    void _draw_background(QPainter& painter, const QRect& target);
};

}  // namespace qv
