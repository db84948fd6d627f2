/*
 * Copies the image at construction, then in its own thread prepares the grey image, binarizes it
 * and traces it with potrace, and reports through the finished or error signal. _process also
 * drops short contours, builds the dimmed preview background unless it is hidden, and formats the
 * two status texts. The abort flag is shared with the tracer as its cancel flag and is checked
 * between stages. Once it is set, run emits neither signal. The static underscore helpers only
 * forward to the engine's functions.
 */
#include "engine/vectorizer_worker.h"

#include <cmath>
#include <opencv2/core.hpp>

#include "engine/format.h"
#include "engine/preprocess.h"

namespace qv {

namespace {
// Registering qv::Contours with Qt's meta-type system lets the finished signal carry contours
// across threads through queued connections; the constructor names the constant so it stays
// referenced.
const int kContoursMetaType = qRegisterMetaType<qv::Contours>("qv::Contours");
}

VectorizerWorker::VectorizerWorker(const cv::Mat& image, const VectorizeParams& params,
                                   QObject* parent)
    : QThread(parent), _img(image.clone()), _params(params) {
    (void)kContoursMetaType;
    // abort() then also stops a running potrace instead of waiting for it to finish.
    _trace_options.cancel = &_abort;
}

VectorizerWorker::~VectorizerWorker() {
    // Never destroy a running thread: ask it to stop and wait for it.
    if (isRunning()) {
        abort();
        wait();
    }
}

void VectorizerWorker::abort() {
    _abort.store(true);
}

QString VectorizerWorker::dims_text(int width, int height, double mm_w, double mm_h) {
    return QStringLiteral("📐  %1 × %2 px  →  %3 × %4 mm")
        .arg(width)
        .arg(height)
        .arg(qfixed(mm_w, 1), qfixed(mm_h, 1));
}

QString VectorizerWorker::count_text(std::size_t contours, double zoom_pct) {
    // Whole percent, exact halves to even (12.5 -> 12, 13.5 -> 14).
    return QStringLiteral("Kontury: %1  |  Zoom: %2%")
        .arg(static_cast<qulonglong>(contours))
        .arg(qfixed(zoom_pct, 0));
}

QImage VectorizerWorker::make_background(const cv::Mat& gray) {
    CV_Assert(gray.type() == CV_8UC1);
    const int w = gray.cols;
    const int h = gray.rows;
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const uchar* src = gray.ptr<uchar>(y);
        uchar* dst = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Dims the background to a quarter: 255 becomes 63 and 10 becomes 2.
            const uchar v = static_cast<uchar>(src[x] >> 2);  // floor(v / 4)
            dst[3 * x] = v;
            dst[3 * x + 1] = v;
            dst[3 * x + 2] = v;
        }
    }
    // The channels are equal, so the swap changes nothing visible; it also
    // leaves an image that owns its pixels.
    return img.rgbSwapped();
}

Contour VectorizerWorker::_rdp_simplify(const Contour& points, double epsilon) {
    return rdp_simplify(points, epsilon);
}

void VectorizerWorker::_finalize_contour(const Contour& current_pts, double min_area,
                                         double rdp_tol, Contours& contours) {
    finalize_contour(current_pts, min_area, rdp_tol, contours);
}

Contours VectorizerWorker::_findcontours_fallback(const cv::Mat& binary) const {
    return findcontours_fallback(binary, _params);
}

TraceResult VectorizerWorker::_run_potrace(const cv::Mat& binary, double alphamax, double opttol,
                                           int turdsize) {
    return run_potrace(binary, TraceParams{alphamax, opttol, turdsize}, _params, _trace_options);
}

VectorizerWorker::Result VectorizerWorker::_process() {
    const GrayImages g = prepare_gray(_img, _params);
    // An empty result is harmless here: run sees the flag and emits nothing.
    if (_abort.load()) return {};

    const cv::Mat binary = binarize(g.gray_f, _params);
    if (_abort.load()) return {};

    const TraceParams tp = tracing_params(_params);
    TraceResult traced = _run_potrace(binary, tp.alphamax, tp.opttol, tp.turdsize);

    Result result;
    result.contours.reserve(traced.contours.size());
    for (auto& c : traced.contours) {
        // Only contours of 6 or more points reach the preview.
        if (c.size() >= 6) result.contours.push_back(std::move(c));
    }
    if (_abort.load()) return {};

    const int h = g.gray.rows;
    const int w = g.gray.cols;
    if (!_params.hide_bg) result.background = make_background(g.gray);

    const double mm_w = _params.mm_width;
    // Height in mm follows the pixel aspect ratio: 200 × 100 px at 50 mm wide gives 25 mm. A zero
    // width gives 0 and avoids a division by zero.
    const double mm_h = w > 0 ? (static_cast<double>(h) / w) * mm_w : 0.0;
    result.dims_text = dims_text(w, h, mm_w, mm_h);
    result.count_text = count_text(result.contours.size(), _params.zoom_pct);
    return result;
}

void VectorizerWorker::run() {
    try {
        Result r = _process();
        if (!_abort.load()) emit finished(r.contours, r.background, r.dims_text, r.count_text);
    } catch (const std::exception& e) {
        if (!_abort.load()) emit error(QString::fromUtf8(e.what()));
    } catch (...) {
        if (!_abort.load()) emit error(QStringLiteral("nieznany błąd"));
    }
}

}  // namespace qv
