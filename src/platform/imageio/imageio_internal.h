#pragma once
// Pieces shared by the picture, AVIF and PDF readers.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <opencv2/core.hpp>

namespace qv::imageio_detail {

// value × alpha + 255 × (255 − alpha), divided by 255 and rounded to the
// nearest integer (the quotient is never exactly halfway, so no tie rule).
inline std::uint8_t over_white(unsigned value, unsigned alpha) {
    return static_cast<std::uint8_t>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// Throws qv::Error when width × height is empty or larger than MAX_PIXELS.
void check_pixel_count(qint64 width, qint64 height);

// Message for a size over the limit.
QString too_large_message(qint64 width, qint64 height);

// True when the first bytes of a file are an ISO-BMFF 'ftyp' box that names
// the AVIF image or sequence brand (major or compatible).
bool looks_like_avif(const QByteArray& head);

// Decodes the first image of an AVIF file (alpha composited onto white).
cv::Mat read_avif(const QString& path);

}  // namespace qv::imageio_detail
