/*
 * Shows a background pixmap in a zoomable, pannable view and draws traced paths over it; paths
 * stay in background pixels and are mapped to the screen through zoom_ and offset_. The setters
 * store paths with their bounding boxes, or curves as QPainterPaths, and bump a content
 * generation. paintEvent draws the background through the scaled cache in draw_background, then
 * the paths through paths_layer. That offscreen image is reused while the generation, zoom,
 * offset, size and device pixel ratio stay unchanged. The mouse handlers change offset_ and zoom_
 * directly, and a right-button drag ends in emit_crop, which maps the rectangle back to background
 * pixels.
 */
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

// One wheel notch multiplies the zoom by this factor, and kZoomOut undoes one notch, so zooming in
// and then out returns to the starting zoom up to rounding.
constexpr double kZoomIn = 1.15;
constexpr double kZoomOut = 0.8695652173913044;  // 1 / 1.15
constexpr double kMinScreenStep = 1.0;           // screen pixels between drawn points
constexpr double kFlatness = 0.25;               // screen pixels a thinned path may stray

// Truncation toward zero, held inside the int range.
int trunc_int(double v) {
    // NaN and infinities give 0; finite values are clamped to plus or minus 2^30 before
    // truncation, so the cast cannot overflow int. For example, -3.7 gives -3 and 5e12 gives
    // 1073741824.
    if (!std::isfinite(v)) return 0;
    constexpr double lim = 1073741824.0;  // 2^30
    return static_cast<int>(std::trunc(std::clamp(v, -lim, lim)));
}

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background-color: #F5F2ED;"));
    // Moves arrive even with no button pressed; mouseMoveEvent ignores them unless a pan or a crop
    // is active.
    setMouseTracking(true);
}

void PreviewWidget::set_source_pixmap(const QPixmap& pixmap, bool fit) {
    source_pixmap_ = pixmap;
    // The first non-empty background fits the view even without fit. Later ones keep the user's
    // zoom and offset unless fit is set or set_fitted(false) cleared the flag. An empty pixmap is
    // stored, but it never fits the view or changes fitted_.
    if ((fit || !fitted_) && !pixmap.isNull() && pixmap.width() > 0 && pixmap.height() > 0) {
        fit_to_view();
        fitted_ = true;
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
        // An empty path starts out as not finite, so it also gets kNotDrawn.
        bool finite = !path.empty();
        for (const cv::Point2d& p : path) {
            // A single non-finite point marks the whole path, and the box built so far is dropped.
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
    // Only a negative width marks kNotDrawn; a box of zero width or height still counts as
    // drawable.
    return box.width() >= 0.0;
}

QPainterPath painter_path(const Curve& curve) {
    QPainterPath path;
    if (curve.empty()) return path;
    // The path starts at the first segment's start point, and each segment then adds only its end
    // point b, so the segments are taken to chain end to start.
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
                // A zero bulge is a straight chord, drawn as a line without computing any arc
                // geometry.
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
    // Each curve outlines a closed contour, so the last segment is joined back to the start.
    path.closeSubpath();
    return path;
}

bool path_finite(const QPainterPath& path) {
    // Tests the rectangle around all points and control points; set_curves turns a path that fails
    // into an empty one, which draw_curves then skips.
    const QRectF r = path.controlPointRect();
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

}  // namespace

void PreviewWidget::content_changed() {
    // The new generation makes the next paths_layer key differ from layer_key_, so the cached
    // image is redrawn rather than reused.
    ++content_generation_;
    update();
}

void PreviewWidget::set_open_paths(Contours paths) {
    open_paths_ = std::move(paths);
    // The boxes are rebuilt with the paths, so box c always belongs to path c; draw_polylines
    // indexes both vectors with the same index.
    open_boxes_ = bounding_boxes(open_paths_);
    content_changed();
}

void PreviewWidget::set_contours(Contours contours) {
    contours_ = std::move(contours);
    contour_boxes_ = bounding_boxes(contours_);
    content_changed();
}

void PreviewWidget::set_curves(const Curves& curves) {
    curve_paths_.clear();
    curve_paths_.reserve(curves.size());
    for (const Curve& curve : curves) {
        QPainterPath path = painter_path(curve);
        // A curve with a non-finite point keeps its slot as an empty path, so curve indices still
        // match contour indices.
        curve_paths_.push_back(path_finite(path) ? std::move(path) : QPainterPath());
    }
    content_changed();
}

void PreviewWidget::set_cut_paths(Contours paths) {
    cut_paths_ = std::move(paths);
    cut_boxes_ = bounding_boxes(cut_paths_);
    content_changed();
}

void PreviewWidget::set_overlays(bool cut_order, bool kerf) {
    // Unchanged flags return early, which leaves the cached layer valid.
    if (cut_order == show_order_ && kerf == show_kerf_) return;
    show_order_ = cut_order;
    show_kerf_ = kerf;
    content_changed();
}

namespace {

// The contour mapped to the screen (zoom z, offset o) into `out`, thinned:
// a point is kept where the path leaves the line from the last kept point
// (sideways by more than kFlatness, or turning back), and never closer than
// kMinScreenStep to it. The first and the last point are always kept.
void thin_on_screen(const Contour& contour, double z, QPointF o, QPolygonF& out) {
    const double step2 = kMinScreenStep * kMinScreenStep;
    out.clear();
    // This needs at least one point; draw_polylines, the caller, passes only paths of two or more.
    const size_t last = contour.size() - 1;
    const auto at = [&](size_t i) {
        return QPointF(contour[i].x * z + o.x(), contour[i].y * z + o.y());
    };
    QPointF anchor = at(0);
    out.append(anchor);
    QPointF prev = anchor;
    double dx = 0.0, dy = 0.0, reach = 0.0;
    bool have_dir = false;
    // The direction from the anchor to p, when p is far enough from it.
    const auto aim = [&](QPointF p) {
        const double wx = p.x() - anchor.x();
        const double wy = p.y() - anchor.y();
        const double len2 = wx * wx + wy * wy;
        // A point within kMinScreenStep of the anchor gives no direction, and the next point is
        // tried instead, so a cluster of points right after the anchor is dropped.
        have_dir = len2 >= step2;
        if (have_dir) {
            const double len = std::sqrt(len2);
            dx = wx / len;
            dy = wy / len;
            reach = len;
        }
    };
    for (size_t i = 1; i < last; ++i) {
        const QPointF p = at(i);
        if (!have_dir) {
            aim(p);
        } else {
            const double vx = p.x() - anchor.x();
            const double vy = p.y() - anchor.y();
            // along is the projection onto the unit direction, and the cross product in the test
            // below is the sideways distance.
            const double along = vx * dx + vy * dy;
            // Example: anchor (0,0), direction (1,0), reach 5. The point (6,0.2) strays 0.2
            // sideways, so it stays on the run and reach grows to 6. The point (4.5,0) lies behind
            // reach minus 0.25 and counts as turning back, so the previous point is kept and
            // becomes the anchor.
            if (std::abs(vx * dy - vy * dx) > kFlatness || along < reach - kFlatness) {
                out.append(prev);
                // prev is the last point still on the straight run, so it becomes the anchor
                // instead of p, which already left the run.
                anchor = prev;
                aim(p);
            } else {
                reach = std::max(reach, along);
            }
        }
        prev = p;
    }
    // The last interior point is kept unless it was just appended, so the run into the end point
    // is not cut short; with exactly two points the loop never runs and only the ends are written.
    if (last > 1 && prev != out.back()) out.append(prev);
    out.append(at(last));
}

}  // namespace

void PreviewWidget::draw_polylines(QPainter& painter, const Contours& paths,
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
    const double z = zoom_;
    for (size_t c = 0; c < paths.size(); ++c) {
        const Contour& contour = paths[c];
        if (contour.size() < 2 || !box_drawable(boxes[c])) continue;
        const QRectF& b = boxes[c];
        const QRectF screen_box(b.x() * z + offset_.x(), b.y() * z + offset_.y(), b.width() * z,
                                b.height() * z);
        // Growing the box by a pixel lets a zero-width or zero-height box, such as a straight
        // horizontal or vertical path, still intersect the view.
        if (!screen_box.adjusted(-1, -1, 1, 1).intersects(view)) continue;
        // polygon_ is reused across paths and calls, so its storage is kept; thin_on_screen clears
        // it first.
        thin_on_screen(contour, z, offset_, polygon_);
        // Without colour_of, every path uses the pen set at the top.
        if (colour_of) {
            pen.setColor(colour_of(c));
            painter.setPen(pen);
        }
        // A contour is one closed outline: n segments for n points.
        if (closed)
            painter.drawPolygon(polygon_);
        else
            painter.drawPolyline(polygon_);
    }
}

void PreviewWidget::draw_curves(QPainter& painter, const QColor& colour) {
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.save();
    // The painter maps the curves from background pixels, and the cosmetic pen keeps them one
    // screen pixel wide at any zoom.
    painter.translate(offset_);
    painter.scale(zoom_, zoom_);
    painter.setPen(pen);
    // The widened widget rectangle is mapped back into background pixels, so each path's
    // control-point box is tested without transforming the path itself.
    const QRectF view =
        painter.transform().inverted().mapRect(QRectF(rect()).adjusted(-2, -2, 2, 2));
    for (const QPainterPath& path : curve_paths_) {
        if (path.isEmpty() || !path.controlPointRect().intersects(view)) continue;
        painter.drawPath(path);
    }
    // restore undoes the translate and scale, so the open paths drawn afterwards in draw_layer use
    // plain screen coordinates again.
    painter.restore();
}

void PreviewWidget::draw_cut_order(QPainter& painter) {
    const size_t n = cut_paths_.size();
    if (n == 0) return;
    // Colour ramp along the order: green first, red last.
    const auto ramp = [n](size_t i) {
        // t runs from 0 to 1 along the order, and the hue from 1/3 to 0. For example, with n = 5,
        // path 2 has t = 0.5 and hue 1/6; a single path gets t = 0.
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        return QColor::fromHsvF(static_cast<float>((1.0 - t) / 3.0), 0.9f, 0.8f);
    };
    // The pen colour of every drawn path comes from ramp, so the base colour passed here is never
    // seen.
    draw_polylines(painter, cut_paths_, cut_boxes_, QColor(), true, ramp);

    const auto to_screen = [this](const cv::Point2d& p) {
        return QPointF(p.x * zoom_ + offset_.x(), p.y * zoom_ + offset_.y());
    };
    const auto drawable = [this](size_t i) {
        return cut_paths_[i].size() >= 2 && box_drawable(cut_boxes_[i]);
    };
    // Travel between cuts: from where one cut ends (a closed path ends where
    // it starts) to where the next starts.
    QPen travel(QColor(120, 120, 120));
    travel.setCosmetic(true);
    travel.setWidthF(1.0);
    travel.setStyle(Qt::DashLine);
    painter.setPen(travel);
    QPolygonF moves;
    // Paths that are not drawn break no chain: the travel runs from the last drawn start to the
    // next drawn start.
    bool have_end = false;
    QPointF end;
    for (size_t i = 0; i < n; ++i) {
        if (!drawable(i)) continue;
        const QPointF start = to_screen(cut_paths_[i].front());
        // A closed path ends where it starts, so the previous start is also the previous end; each
        // pair of points becomes a separate dashed segment in drawLines.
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
        const QPointF p = to_screen(cut_paths_[i].front());
        // Only starts inside the widget itself get a dot, with no margin.
        if (!view.contains(p)) continue;
        painter.setBrush(ramp(i));
        painter.drawEllipse(p, 2.5, 2.5);
    }
    // Above kMaxNumbers paths the dots are still drawn, but the numbers are left out.
    if (n > kMaxNumbers) return;
    painter.setPen(QColor(30, 30, 30));
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < n; ++i) {
        if (!drawable(i)) continue;
        const QPointF p = to_screen(cut_paths_[i].front());
        if (!view.contains(p)) continue;
        painter.drawText(p + QPointF(4, -4), QString::number(i + 1));
    }
}

void PreviewWidget::draw_layer(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    const QColor contour_colour(59, 130, 246);
    // The cut-order view replaces the contours, curves and kerf overlay; the open paths are drawn
    // on top in every case.
    if (show_order_ && !cut_paths_.empty()) {
        draw_cut_order(painter);
    } else {
        // Curves, when set, are drawn instead of the contour polygons.
        if (!curve_paths_.empty())
            draw_curves(painter, contour_colour);
        else
            draw_polylines(painter, contours_, contour_boxes_, contour_colour, true);
        if (show_kerf_) draw_polylines(painter, cut_paths_, cut_boxes_, QColor(249, 115, 22), true);
    }
    draw_polylines(painter, open_paths_, open_boxes_, QColor(219, 39, 119), false);
}

const QImage& PreviewWidget::paths_layer() {
    const qreal dpr = devicePixelRatioF();
    // Any change of content, zoom, offset, widget size or device pixel ratio misses the cache, so
    // each pan step redraws the layer.
    const LayerKey key{content_generation_, zoom_, offset_, size(), dpr};
    if (key == layer_key_ && !layer_.isNull()) return layer_;
    layer_key_ = key;
    // At least 1x1, so the image is never null. For example, a width of 401 at dpr 1.5 gives
    // ceil(601.5) = 602 pixels.
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(width() * dpr))),
                       std::max(1, static_cast<int>(std::ceil(height() * dpr))));
    // The image is reallocated only when its pixel size changes; otherwise it is cleared by the
    // transparent fill.
    if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layer_.setDevicePixelRatio(dpr);
    layer_.fill(Qt::transparent);
    QPainter painter(&layer_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw_layer(painter);
    return layer_;
}

void PreviewWidget::set_crop_callback(CropCallback callback) {
    on_crop_done_ = std::move(callback);
}

void PreviewWidget::set_view(double zoom, QPointF offset) {
    // A zero, negative or non-finite zoom is ignored, but the offset is still applied.
    if (zoom > 0.0 && std::isfinite(zoom)) zoom_ = zoom;
    offset_ = offset;
    update();
}

void PreviewWidget::fit_to_view() {
    // With no background, or one with a zero side, the view stays as it is.
    if (!source_pixmap_ || source_pixmap_->width() == 0 || source_pixmap_->height() == 0) return;
    const double vw = width() != 0 ? width() : 800;
    const double vh = height() != 0 ? height() : 600;
    const double pw = source_pixmap_->width();
    const double ph = source_pixmap_->height();
    // Example: a 1000x500 image in an 800x600 widget gives min(0.8, 1.2) * 0.95 = 0.76 and an
    // offset of (20, 110), which centres the 760x380 image. The result is not clamped to zoom_min_
    // or zoom_max_.
    zoom_ = std::min(vw / pw, vh / ph) * 0.95;
    offset_ = QPointF((vw - pw * zoom_) / 2.0, (vh - ph * zoom_) / 2.0);
}

QPointF PreviewWidget::screen_to_src(QPointF pos) const {
    if (zoom_ == 0.0) return {0.0, 0.0};
    return {(pos.x() - offset_.x()) / zoom_, (pos.y() - offset_.y()) / zoom_};
}

void PreviewWidget::wheelEvent(QWheelEvent* event) {
    if (!source_pixmap_) return;
    // Any vertical delta that is not positive, including 0 from a purely horizontal wheel, zooms
    // out.
    const double factor = event->angleDelta().y() > 0 ? kZoomIn : kZoomOut;
    const double old_zoom = zoom_;
    // Clamped to zoom_min_..zoom_max_; at a limit the ratio is 1 and the view stays put.
    const double new_zoom = std::max(zoom_min_, std::min(zoom_max_, zoom_ * factor));
    const QPointF c = event->position();
    const double ratio = new_zoom / old_zoom;
    // Keeps the background point under the cursor fixed. For example, cursor x 100, offset x 0 and
    // ratio 1.15 give a new offset x of 100 - 115 = -15, so that point lands at x 100 again.
    offset_ = QPointF(c.x() - (c.x() - offset_.x()) * ratio, c.y() - (c.y() - offset_.y()) * ratio);
    zoom_ = new_zoom;
    update();
    event->accept();
}

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
    // Without a background, neither a pan nor a crop starts.
    if (!source_pixmap_) return;
    const QPointF pos = event->position();
    if (event->button() == Qt::LeftButton) {
        pan_active_ = true;
        pan_start_ = pos;
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::RightButton) {
        crop_active_ = true;
        crop_begin_ = pos;
        crop_end_ = pos;
    }
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (pan_active_) {
        // Adds only the movement since the last event and then resets pan_start_, so the
        // background follows the cursor without drift.
        offset_ += pos - pan_start_;
        pan_start_ = pos;
        update();
    } else if (crop_active_) {
        crop_end_ = pos;
        update();
    }
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pan_active_) {
        pan_active_ = false;
        setCursor(Qt::ArrowCursor);
    } else if (event->button() == Qt::RightButton && crop_active_) {
        crop_active_ = false;
        // The release position replaces the last move position as the crop's end.
        crop_end_ = event->position();
        emit_crop();
        update();
    }
}

void PreviewWidget::emit_crop() {
    if (!on_crop_done_ || !source_pixmap_) return;
    const QPointF p1 = screen_to_src(crop_begin_);
    const QPointF p2 = screen_to_src(crop_end_);
    // The rectangle is normalised, clamped to the background and truncated. For example, a drag
    // from source (-10, 20) to (50.9, 80.2) gives x 0..50 and y 20..80, so w 50 and h 60.
    const int x1 = trunc_int(std::max(0.0, std::min(p1.x(), p2.x())));
    const int y1 = trunc_int(std::max(0.0, std::min(p1.y(), p2.y())));
    const int x2 = trunc_int(std::min<double>(source_pixmap_->width(), std::max(p1.x(), p2.x())));
    const int y2 = trunc_int(std::min<double>(source_pixmap_->height(), std::max(p1.y(), p2.y())));
    const int w = x2 - x1;
    const int h = y2 - y1;
    // The drag corners are reset whether or not the crop is reported.
    crop_begin_ = QPointF(0.0, 0.0);
    crop_end_ = QPointF(0.0, 0.0);
    // A crop of 5 pixels or less on either side, such as a plain click, is dropped.
    if (w > 5 && h > 5) on_crop_done_(x1, y1, w, h);
}

void PreviewWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), QColor(QStringLiteral("#F5F2ED")));

    // Before the first set_source_pixmap, the label's text shows on the plain fill.
    if (!source_pixmap_) {
        painter.setPen(QColor(QStringLiteral("#D4CFC8")));
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }

    // An empty pixmap draws no background, but the paths below are still drawn.
    if (!source_pixmap_->isNull()) {
        // Each value is truncated toward zero, so the drawn background can be up to a pixel
        // smaller than zoom times its size.
        const QRect target(trunc_int(offset_.x()), trunc_int(offset_.y()),
                           trunc_int(source_pixmap_->width() * zoom_),
                           trunc_int(source_pixmap_->height() * zoom_));
        draw_background(painter, target);
    }

    // The layer is drawn only when there are contours or open paths; with both empty, no curves or
    // cut paths show either.
    if (!contours_.empty() || !open_paths_.empty()) painter.drawImage(QPointF(0, 0), paths_layer());

    if (crop_active_) {
        QPen pen(QColor(251, 191, 36));
        pen.setWidthF(1.5);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // normalized() lets the drag run in any direction.
        painter.drawRect(QRect(crop_begin_.toPoint(), crop_end_.toPoint()).normalized());
    }
}

void PreviewWidget::draw_background(QPainter& painter, const QRect& target) {
    // Scaled once per zoom while the scaled copy stays small (up to four views'
    // worth of pixels); larger ones are drawn straight from the source, of
    // which only the visible part is sampled.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(target.width() * dpr)),
                       static_cast<int>(std::ceil(target.height() * dpr)));
    const double view_pixels = width() * dpr * height() * dpr;
    if (pixels.isEmpty() ||
        static_cast<double>(pixels.width()) * pixels.height() > 4.0 * std::max(view_pixels, 1e5)) {
        scaled_bg_ = QPixmap();
        // Clearing the key makes the next small target build a fresh copy.
        scaled_key_ = {};
        painter.drawPixmap(target, *source_pixmap_);
        return;
    }
    // The target's position is not in the key, so panning reuses the scaled copy and only a zoom
    // or a new pixmap rescales it.
    const ScaledKey key{source_pixmap_->cacheKey(), target.size(), dpr};
    if (!(key == scaled_key_) || scaled_bg_.isNull()) {
        scaled_key_ = key;
        scaled_bg_ = QPixmap(pixels);
        scaled_bg_.setDevicePixelRatio(dpr);
        scaled_bg_.fill(Qt::transparent);
        QPainter scaler(&scaled_bg_);
        scaler.setRenderHint(QPainter::SmoothPixmapTransform, true);
        scaler.drawPixmap(QRect(QPoint(0, 0), target.size()), *source_pixmap_);
    }
    painter.drawPixmap(target.topLeft(), scaled_bg_);
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    // Until a background has been fitted through set_source_pixmap, each resize refits it; after
    // that, resizes keep the user's zoom and offset.
    if (source_pixmap_ && !pan_active_ && !fitted_) fit_to_view();
    QLabel::resizeEvent(event);
}

}  // namespace qv
