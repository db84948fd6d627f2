#include "preview/preview_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kZoomIn = 1.15;
constexpr double kZoomOut = 0.8695652173913044;  // 1 / 1.15
constexpr double kMinScreenStep = 0.5;           // screen pixels between drawn points

// Truncation toward zero, held inside the int range.
int trunc_int(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double lim = 1073741824.0;  // 2^30
    return static_cast<int>(std::trunc(std::clamp(v, -lim, lim)));
}

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background-color: #F5F2ED;"));
    setMouseTracking(true);
}

void PreviewWidget::set_source_pixmap(const QPixmap& pixmap, bool fit) {
    _source_pixmap = pixmap;
    if ((fit || !_fitted) && !pixmap.isNull() && pixmap.width() > 0 && pixmap.height() > 0) {
        _fit_to_view();
        _fitted = true;
    }
    update();
}

void PreviewWidget::set_open_paths(Contours paths) {
    _open_paths = std::move(paths);
    update();
}

void PreviewWidget::draw_paths(QPainter& painter, const Contours& paths, const QColor& colour,
                               bool closed) {
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    // Points closer than half a screen pixel to the last kept point add
    // nothing visible; leaving them out keeps dense contours fast to draw.
    const double tol = kMinScreenStep / _zoom;
    const double tol2 = tol * tol;
    for (const Contour& contour : paths) {
        if (contour.size() < 2) continue;
        _polygon.clear();
        _polygon.reserve(static_cast<qsizetype>(contour.size()));
        bool readable = true;
        const size_t last = contour.size() - 1;
        QPointF kept;
        for (size_t i = 0; i <= last; ++i) {
            const cv::Point2d& p = contour[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                readable = false;
                break;
            }
            const QPointF q(p.x, p.y);
            if (i == 0 || i == last) {
                _polygon.append(q);
                kept = q;
                continue;
            }
            const double dx = q.x() - kept.x();
            const double dy = q.y() - kept.y();
            if (dx * dx + dy * dy >= tol2) {
                _polygon.append(q);
                kept = q;
            }
        }
        if (!readable) continue;
        // A contour is one closed outline: n segments for n points.
        if (closed)
            painter.drawPolygon(_polygon);
        else
            painter.drawPolyline(_polygon);
    }
}

void PreviewWidget::set_contours(Contours contours) {
    _contours = std::move(contours);
    update();
}

void PreviewWidget::set_crop_callback(CropCallback callback) {
    _on_crop_done = std::move(callback);
}

void PreviewWidget::set_view(double zoom, QPointF offset) {
    if (zoom > 0.0 && std::isfinite(zoom)) _zoom = zoom;
    _offset = offset;
    update();
}

void PreviewWidget::_fit_to_view() {
    if (!_source_pixmap || _source_pixmap->width() == 0 || _source_pixmap->height() == 0) return;
    const double vw = width() != 0 ? width() : 800;
    const double vh = height() != 0 ? height() : 600;
    const double pw = _source_pixmap->width();
    const double ph = _source_pixmap->height();
    _zoom = std::min(vw / pw, vh / ph) * 0.95;
    _offset = QPointF((vw - pw * _zoom) / 2.0, (vh - ph * _zoom) / 2.0);
}

QPointF PreviewWidget::_screen_to_src(QPointF pos) const {
    if (_zoom == 0.0) return {0.0, 0.0};
    return {(pos.x() - _offset.x()) / _zoom, (pos.y() - _offset.y()) / _zoom};
}

void PreviewWidget::wheelEvent(QWheelEvent* event) {
    if (!_source_pixmap) return;
    const double factor = event->angleDelta().y() > 0 ? kZoomIn : kZoomOut;
    const double old_zoom = _zoom;
    const double new_zoom = std::max(_zoom_min, std::min(_zoom_max, _zoom * factor));
    const QPointF c = event->position();
    const double ratio = new_zoom / old_zoom;
    _offset = QPointF(c.x() - (c.x() - _offset.x()) * ratio, c.y() - (c.y() - _offset.y()) * ratio);
    _zoom = new_zoom;
    update();
    event->accept();
}

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
    if (!_source_pixmap) return;
    const QPointF pos = event->position();
    if (event->button() == Qt::LeftButton) {
        _pan_active = true;
        _pan_start = pos;
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::RightButton) {
        _crop_active = true;
        _crop_begin = pos;
        _crop_end = pos;
    }
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (_pan_active) {
        _offset += pos - _pan_start;
        _pan_start = pos;
        update();
    } else if (_crop_active) {
        _crop_end = pos;
        update();
    }
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _pan_active) {
        _pan_active = false;
        setCursor(Qt::ArrowCursor);
    } else if (event->button() == Qt::RightButton && _crop_active) {
        _crop_active = false;
        _crop_end = event->position();
        _emit_crop();
        update();
    }
}

void PreviewWidget::_emit_crop() {
    if (!_on_crop_done || !_source_pixmap) return;
    const QPointF p1 = _screen_to_src(_crop_begin);
    const QPointF p2 = _screen_to_src(_crop_end);
    const int x1 = trunc_int(std::max(0.0, std::min(p1.x(), p2.x())));
    const int y1 = trunc_int(std::max(0.0, std::min(p1.y(), p2.y())));
    const int x2 = trunc_int(std::min<double>(_source_pixmap->width(), std::max(p1.x(), p2.x())));
    const int y2 = trunc_int(std::min<double>(_source_pixmap->height(), std::max(p1.y(), p2.y())));
    const int w = x2 - x1;
    const int h = y2 - y1;
    _crop_begin = QPointF(0.0, 0.0);
    _crop_end = QPointF(0.0, 0.0);
    if (w > 5 && h > 5) _on_crop_done(x1, y1, w, h);
}

void PreviewWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), QColor(QStringLiteral("#F5F2ED")));

    if (!_source_pixmap) {
        painter.setPen(QColor(QStringLiteral("#D4CFC8")));
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }

    if (!_source_pixmap->isNull()) {
        const QRect target(trunc_int(_offset.x()), trunc_int(_offset.y()),
                           trunc_int(_source_pixmap->width() * _zoom),
                           trunc_int(_source_pixmap->height() * _zoom));
        painter.drawPixmap(target, *_source_pixmap);
    }

    if (!_contours.empty() || !_open_paths.empty()) {
        painter.save();
        painter.translate(_offset);
        painter.scale(_zoom, _zoom);
        painter.setBrush(Qt::NoBrush);
        draw_paths(painter, _contours, QColor(59, 130, 246), true);
        draw_paths(painter, _open_paths, QColor(219, 39, 119), false);
        painter.restore();
    }

    if (_crop_active) {
        QPen pen(QColor(251, 191, 36));
        pen.setWidthF(1.5);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(_crop_begin.toPoint(), _crop_end.toPoint()).normalized());
    }
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    if (_source_pixmap && !_pan_active && !_fitted) _fit_to_view();
    QLabel::resizeEvent(event);
}

}  // namespace qv
