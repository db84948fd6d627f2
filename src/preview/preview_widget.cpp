#include "preview/preview_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/geom/plane.h"

namespace qv {

namespace {

constexpr double kZoomIn = 1.15;
constexpr double kZoomOut = 0.8695652173913044;  // 1 / 1.15
constexpr double kMinScreenStep = 1.0;           // screen pixels between drawn points
constexpr double kFlatness = 0.25;               // screen pixels a thinned path may stray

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

namespace {

// Marks a path that is not drawn: one with a point that is not finite.
const QRectF kNotDrawn(0.0, 0.0, -1.0, -1.0);

// Bounding boxes of the paths (kNotDrawn for the ones not drawn).
std::vector<QRectF> bounding_boxes(const Contours& paths) {
    std::vector<QRectF> boxes;
    boxes.reserve(paths.size());
    for (const Contour& path : paths) {
        geom::Box2 b;
        bool finite = !path.empty();
        for (const cv::Point2d& p : path) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                finite = false;
                break;
            }
            b.add(p);
        }
        boxes.push_back(finite ? QRectF(QPointF(b.x0, b.y0), QPointF(b.x1, b.y1)) : kNotDrawn);
    }
    return boxes;
}

bool box_drawable(const QRectF& box) {
    return box.width() >= 0.0;
}

QPainterPath painter_path(const Curve& curve) {
    QPainterPath path;
    if (curve.empty()) return path;
    path.moveTo(curve.front().a.x, curve.front().a.y);
    for (const CurveSegment& s : curve) {
        switch (s.kind) {
            case CurveSegment::Kind::Line:
                path.lineTo(s.b.x, s.b.y);
                break;
            case CurveSegment::Kind::Cubic:
                path.cubicTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.b.x, s.b.y);
                break;
            case CurveSegment::Kind::Arc: {
                if (s.bulge == 0.0) {
                    path.lineTo(s.b.x, s.b.y);
                    break;
                }
                const ArcGeometry g = arc_geometry(s);
                const QRectF rect(g.centre.x - g.radius, g.centre.y - g.radius, 2 * g.radius,
                                  2 * g.radius);
                // Qt's angles turn from +x towards -y (counter-clockwise on
                // screen); ours from +x towards +y.
                path.arcTo(rect, -g.start_angle * 180.0 / M_PI, -g.sweep * 180.0 / M_PI);
                break;
            }
        }
    }
    path.closeSubpath();
    return path;
}

bool path_finite(const QPainterPath& path) {
    const QRectF r = path.controlPointRect();
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

}  // namespace

void PreviewWidget::_content_changed() {
    ++_content_generation;
    update();
}

void PreviewWidget::set_open_paths(Contours paths) {
    _open_paths = std::move(paths);
    _open_boxes = bounding_boxes(_open_paths);
    _content_changed();
}

void PreviewWidget::set_contours(Contours contours) {
    _contours = std::move(contours);
    _contour_boxes = bounding_boxes(_contours);
    _content_changed();
}

void PreviewWidget::set_curves(const Curves& curves) {
    _curve_paths.clear();
    _curve_paths.reserve(curves.size());
    for (const Curve& curve : curves) {
        QPainterPath path = painter_path(curve);
        _curve_paths.push_back(path_finite(path) ? std::move(path) : QPainterPath());
    }
    _content_changed();
}

void PreviewWidget::set_cut_paths(Contours paths) {
    _cut_paths = std::move(paths);
    _cut_boxes = bounding_boxes(_cut_paths);
    _content_changed();
}

void PreviewWidget::set_overlays(bool cut_order, bool kerf) {
    if (cut_order == _show_order && kerf == _show_kerf) return;
    _show_order = cut_order;
    _show_kerf = kerf;
    _content_changed();
}

void PreviewWidget::_draw_polylines(QPainter& painter, const Contours& paths,
                                    const std::vector<QRectF>& boxes, const QColor& colour,
                                    bool closed, const std::function<QColor(size_t)>& colour_of) {
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    // The points are mapped to the screen here, and points closer than the
    // step to the last kept point are left out: they add nothing visible,
    // and dense contours stay fast to draw. Paths outside the view are skipped.
    const QRectF view = QRectF(rect()).adjusted(-2, -2, 2, 2);
    const double z = _zoom;
    const double ox = _offset.x();
    const double oy = _offset.y();
    const double step2 = kMinScreenStep * kMinScreenStep;
    for (size_t c = 0; c < paths.size(); ++c) {
        const Contour& contour = paths[c];
        if (contour.size() < 2 || !box_drawable(boxes[c])) continue;
        const QRectF& b = boxes[c];
        const QRectF screen_box(b.x() * z + ox, b.y() * z + oy, b.width() * z, b.height() * z);
        if (!screen_box.adjusted(-1, -1, 1, 1).intersects(view)) continue;
        _polygon.clear();
        const size_t last = contour.size() - 1;
        const auto at = [&](size_t i) {
            return QPointF(contour[i].x * z + ox, contour[i].y * z + oy);
        };
        // Screen-space thinning: a point is kept where the path leaves the
        // line from the last kept point (sideways by more than kFlatness, or
        // turning back), and never closer than kMinScreenStep to it.
        QPointF anchor = at(0);
        _polygon.append(anchor);
        QPointF prev = anchor;
        double dx = 0.0, dy = 0.0, reach = 0.0;
        bool have_dir = false;
        for (size_t i = 1; i < last; ++i) {
            const QPointF p = at(i);
            const double vx = p.x() - anchor.x();
            const double vy = p.y() - anchor.y();
            if (!have_dir) {
                const double len2 = vx * vx + vy * vy;
                if (len2 >= step2) {
                    const double len = std::sqrt(len2);
                    dx = vx / len;
                    dy = vy / len;
                    reach = len;
                    have_dir = true;
                }
            } else {
                const double along = vx * dx + vy * dy;
                if (std::abs(vx * dy - vy * dx) > kFlatness || along < reach - kFlatness) {
                    _polygon.append(prev);
                    anchor = prev;
                    const double wx = p.x() - anchor.x();
                    const double wy = p.y() - anchor.y();
                    const double len2 = wx * wx + wy * wy;
                    have_dir = len2 >= step2;
                    if (have_dir) {
                        const double len = std::sqrt(len2);
                        dx = wx / len;
                        dy = wy / len;
                        reach = len;
                    }
                } else {
                    reach = std::max(reach, along);
                }
            }
            prev = p;
        }
        if (last > 1 && prev != _polygon.back()) _polygon.append(prev);
        _polygon.append(at(last));
        if (colour_of) {
            pen.setColor(colour_of(c));
            painter.setPen(pen);
        }
        // A contour is one closed outline: n segments for n points.
        if (closed)
            painter.drawPolygon(_polygon);
        else
            painter.drawPolyline(_polygon);
    }
}

void PreviewWidget::_draw_curves(QPainter& painter, const QColor& colour) {
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.save();
    painter.translate(_offset);
    painter.scale(_zoom, _zoom);
    painter.setPen(pen);
    const QRectF view =
        painter.transform().inverted().mapRect(QRectF(rect()).adjusted(-2, -2, 2, 2));
    for (const QPainterPath& path : _curve_paths) {
        if (path.isEmpty() || !path.controlPointRect().intersects(view)) continue;
        painter.drawPath(path);
    }
    painter.restore();
}

void PreviewWidget::_draw_cut_order(QPainter& painter) {
    const size_t n = _cut_paths.size();
    if (n == 0) return;
    // Colour ramp along the order: green first, red last.
    const auto ramp = [n](size_t i) {
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        return QColor::fromHsvF(static_cast<float>((1.0 - t) / 3.0), 0.9f, 0.8f);
    };
    _draw_polylines(painter, _cut_paths, _cut_boxes, QColor(), true, ramp);

    const auto to_screen = [this](const cv::Point2d& p) {
        return QPointF(p.x * _zoom + _offset.x(), p.y * _zoom + _offset.y());
    };
    const auto drawable = [this](size_t i) {
        return _cut_paths[i].size() >= 2 && box_drawable(_cut_boxes[i]);
    };
    // Travel between cuts: from where one cut ends (a closed path ends where
    // it starts) to where the next starts.
    QPen travel(QColor(120, 120, 120));
    travel.setCosmetic(true);
    travel.setWidthF(1.0);
    travel.setStyle(Qt::DashLine);
    painter.setPen(travel);
    QPolygonF moves;
    bool have_end = false;
    QPointF end;
    for (size_t i = 0; i < n; ++i) {
        if (!drawable(i)) continue;
        const QPointF start = to_screen(_cut_paths[i].front());
        if (have_end) moves << end << start;
        end = start;
        have_end = true;
    }
    painter.drawLines(moves);

    // Start points, and their numbers while they can be told apart.
    constexpr size_t kMaxNumbers = 500;
    const QRectF view = QRectF(rect());
    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < n; ++i) {
        if (!drawable(i)) continue;
        const QPointF p = to_screen(_cut_paths[i].front());
        if (!view.contains(p)) continue;
        painter.setBrush(ramp(i));
        painter.drawEllipse(p, 2.5, 2.5);
    }
    if (n > kMaxNumbers) return;
    painter.setPen(QColor(30, 30, 30));
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < n; ++i) {
        if (!drawable(i)) continue;
        const QPointF p = to_screen(_cut_paths[i].front());
        if (!view.contains(p)) continue;
        painter.drawText(p + QPointF(4, -4), QString::number(i + 1));
    }
}

void PreviewWidget::_draw_layer(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    const QColor contour_colour(59, 130, 246);
    if (_show_order && !_cut_paths.empty()) {
        _draw_cut_order(painter);
    } else {
        if (!_curve_paths.empty())
            _draw_curves(painter, contour_colour);
        else
            _draw_polylines(painter, _contours, _contour_boxes, contour_colour, true);
        if (_show_kerf)
            _draw_polylines(painter, _cut_paths, _cut_boxes, QColor(249, 115, 22), true);
    }
    _draw_polylines(painter, _open_paths, _open_boxes, QColor(219, 39, 119), false);
}

const QImage& PreviewWidget::_paths_layer() {
    const qreal dpr = devicePixelRatioF();
    const LayerKey key{_content_generation, _zoom, _offset, size(), dpr};
    if (key == _layer_key && !_layer.isNull()) return _layer;
    _layer_key = key;
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(width() * dpr))),
                       std::max(1, static_cast<int>(std::ceil(height() * dpr))));
    if (_layer.size() != pixels) _layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _layer.setDevicePixelRatio(dpr);
    _layer.fill(Qt::transparent);
    QPainter painter(&_layer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    _draw_layer(painter);
    return _layer;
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
        _draw_background(painter, target);
    }

    if (!_contours.empty() || !_open_paths.empty())
        painter.drawImage(QPointF(0, 0), _paths_layer());

    if (_crop_active) {
        QPen pen(QColor(251, 191, 36));
        pen.setWidthF(1.5);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(_crop_begin.toPoint(), _crop_end.toPoint()).normalized());
    }
}

void PreviewWidget::_draw_background(QPainter& painter, const QRect& target) {
    // Scaled once per zoom while the scaled copy stays small (up to four views'
    // worth of pixels); larger ones are drawn straight from the source, of
    // which only the visible part is sampled.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(target.width() * dpr)),
                       static_cast<int>(std::ceil(target.height() * dpr)));
    const double view_pixels = width() * dpr * height() * dpr;
    if (pixels.isEmpty() ||
        static_cast<double>(pixels.width()) * pixels.height() > 4.0 * std::max(view_pixels, 1e5)) {
        _scaled_bg = QPixmap();
        _scaled_key = {};
        painter.drawPixmap(target, *_source_pixmap);
        return;
    }
    const ScaledKey key{_source_pixmap->cacheKey(), target.size(), dpr};
    if (!(key == _scaled_key) || _scaled_bg.isNull()) {
        _scaled_key = key;
        _scaled_bg = QPixmap(pixels);
        _scaled_bg.setDevicePixelRatio(dpr);
        _scaled_bg.fill(Qt::transparent);
        QPainter scaler(&_scaled_bg);
        scaler.setRenderHint(QPainter::SmoothPixmapTransform, true);
        scaler.drawPixmap(QRect(QPoint(0, 0), target.size()), *_source_pixmap);
    }
    painter.drawPixmap(target.topLeft(), _scaled_bg);
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    if (_source_pixmap && !_pan_active && !_fitted) _fit_to_view();
    QLabel::resizeEvent(event);
}

}  // namespace qv
