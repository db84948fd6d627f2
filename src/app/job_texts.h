#pragma once
// What the window shows of a vectorisation result: the dimmed background, the
// dimension text under the import buttons and the count text of the status bar.
#include <QImage>
#include <QString>
#include <cstddef>
#include <opencv2/core/mat.hpp>

#include "engine/contour.h"
#include "engine/params.h"
#include "engine/vectorize.h"

namespace qv {

// "📐  W × H px  →  mm_w × mm_h mm", millimetres with one decimal.
QString dims_text(int width, int height, double mm_w, double mm_h);

// "Kontury: N  |  Zoom: Z%", the zoom in whole percent (exact halves to even).
QString count_text(std::size_t contours, double zoom_pct);

// Each grey level divided by 4, rounded down, as an RGB888 image that owns its pixels.
QImage make_background(const cv::Mat& gray);

struct JobOutcome {
    Contours contours;
    Contours open_paths;  // centre lines (open polylines)
    Curves curves;        // the tracer's curves of each contour, when asked for
    QImage background;    // null when the background is hidden
    QString dims_text;
    QString count_text;
};

// The presentation of a result for the parameters it was made with, at the
// preview's zoom. Safe to call in any thread (it makes no pixmap).
JobOutcome present_result(VectorizeResult result, const VectorizeParams& params, double zoom_pct);

}  // namespace qv
