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
    bool cut_order_shown() const { return show_order_; }
    bool kerf_shown() const { return show_kerf_; }
    const Contours& cut_paths() const { return cut_paths_; }
    std::size_t curve_count() const { return curve_paths_.size(); }
    // Receives finished crop rectangles (x, y, w, h in background pixels).
    void set_crop_callback(CropCallback callback);

    // Screen pixels per background pixel.
    double zoom() const { return zoom_; }
    // Widget position of the background's top-left corner.
    QPointF offset() const { return offset_; }
    // Sets zoom (> 0) and offset directly and schedules a repaint.
    void set_view(double zoom, QPointF offset);

    // Absent before the first set_source_pixmap; possibly an empty pixmap after it.
    const std::optional<QPixmap>& source_pixmap() const { return source_pixmap_; }
    const Contours& contours() const { return contours_; }
    const Contours& open_paths() const { return open_paths_; }
    bool fitted() const { return fitted_; }
    void set_fitted(bool fitted) { fitted_ = fitted; }

    double zoom_min() const { return zoom_min_; }
    double zoom_max() const { return zoom_max_; }
    bool pan_active() const { return pan_active_; }
    bool crop_active() const { return crop_active_; }
    QPointF crop_begin() const { return crop_begin_; }
    QPointF crop_end() const { return crop_end_; }

    // Fits the background into the widget (0.95 margin); 800x600 when the widget reports 0.
    void fit_to_view();
    // Widget position to background position; (0, 0) for a zoom of 0.
    QPointF screen_to_src(QPointF pos) const;

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void emit_crop();
    // Content changed: the cached layer of paths is stale.
    void content_changed();
    // The layer of paths for the current view, drawn again when stale.
    const QImage& paths_layer();
    void draw_layer(QPainter& painter);
    // colour_of, when given, colours each path by its index.
    void draw_polylines(QPainter& painter, const Contours& paths, const std::vector<QRectF>& boxes,
                        const QColor& colour, bool closed,
                        const std::function<QColor(size_t)>& colour_of = {});
    void draw_curves(QPainter& painter, const QColor& colour);
    void draw_cut_order(QPainter& painter);

    std::optional<QPixmap> source_pixmap_;
    Contours contours_;
    Contours open_paths_;
    Contours cut_paths_;
    std::vector<QRectF> contour_boxes_;  // bounding boxes, background pixels
    std::vector<QRectF> open_boxes_;
    std::vector<QRectF> cut_boxes_;
    std::vector<QPainterPath> curve_paths_;  // background pixels
    bool show_order_ = false;
    bool show_kerf_ = false;
    // The paths drawn for one view; redrawn when the view or the content changes.
    struct LayerKey {
        quint64 content = 0;
        double zoom = 0.0;
        QPointF offset;
        QSize size;
        qreal dpr = 0.0;
        bool operator==(const LayerKey&) const = default;
    };
    quint64 content_generation_ = 1;
    LayerKey layer_key_;
    QImage layer_;
    double zoom_ = 1.0;
    double zoom_min_ = 0.05;
    double zoom_max_ = 30.0;
    QPointF offset_{0.0, 0.0};
    bool fitted_ = false;
    bool pan_active_ = false;
    QPointF pan_start_{0.0, 0.0};
    bool crop_active_ = false;
    QPointF crop_begin_{0.0, 0.0};
    QPointF crop_end_{0.0, 0.0};
    CropCallback on_crop_done_;
    QPolygonF polygon_;  // reused by the drawing of polylines
    // The background scaled to the current zoom, so that a pan only copies it.
    struct ScaledKey {
        qint64 pixmap = 0;
        QSize size;
        qreal dpr = 0.0;
        bool operator==(const ScaledKey&) const = default;
    };
    ScaledKey scaled_key_;
    QPixmap scaled_bg_;
    void draw_background(QPainter& painter, const QRect& target);
};

}  // namespace qv
