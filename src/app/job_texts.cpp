/*
 * Turns a vectorisation result into what the window shows. present_result moves the result's
 * contours, open paths and curves into a JobOutcome, builds the dimmed background when the result
 * carries a grey image, and formats the dimension and count texts. The millimetre height follows
 * the picture's aspect ratio from the chosen width.
 */
#include "app/job_texts.h"

#include <QCoreApplication>

#include "engine/format.h"

namespace qv {

QString dims_text(int width, int height, double mm_w, double mm_h) {
    return QStringLiteral("📐  %1 × %2 px  →  %3 × %4 mm")
        .arg(width)
        .arg(height)
        .arg(qfixed(mm_w, 1), qfixed(mm_h, 1));
}

QString count_text(std::size_t contours, double zoom_pct) {
    // Whole percent, exact halves to even (12.5 -> 12, 13.5 -> 14).
    return QCoreApplication::translate("qv::JobTexts", "Contours: %1  |  Zoom: %2%")
        .arg(static_cast<qulonglong>(contours))
        .arg(qfixed(zoom_pct, 0));
}

QImage make_background(const cv::Mat& gray) {
    // Only single-channel 8-bit images are accepted; any other type fails the OpenCV assertion.
    CV_Assert(gray.type() == CV_8UC1);
    const int w = gray.cols;
    const int h = gray.rows;
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const uchar* src = gray.ptr<uchar>(y);
        uchar* dst = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The background stays dark under the drawn contours: 255 becomes 63, 130 becomes 32.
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

JobOutcome present_result(VectorizeResult result, const VectorizeParams& params, double zoom_pct) {
    JobOutcome out;
    const int w = result.size.width;
    const int h = result.size.height;
    // Without a grey image the outcome's background stays a null QImage.
    if (result.gray) out.background = make_background(*result.gray);
    const double mm_w = params.mm_width;
    // The height keeps the pixel aspect ratio: 800 × 600 px at 200 mm wide gives 600 / 800 × 200 =
    // 150 mm; a zero pixel width gives 0 instead of a division by zero.
    const double mm_h = w > 0 ? (static_cast<double>(h) / w) * mm_w : 0.0;
    out.dims_text = dims_text(w, h, mm_w, mm_h);
    out.count_text = count_text(result.contours.size(), zoom_pct);
    out.contours = std::move(result.contours);
    out.open_paths = std::move(result.open_paths);
    out.curves = std::move(result.curves);
    return out;
}

}  // namespace qv
