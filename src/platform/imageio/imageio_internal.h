#pragma once
// Pieces shared by the picture, AVIF and PDF readers.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <new>
#include <utility>

#include <opencv2/core.hpp>
#include "platform/error.h"
#include "platform/imageio/imageio.h"

namespace qv::imageio_detail {

// Runs fn, turning a failed allocation (ours or OpenCV's) into a qv::Error.
template <typename Fn>
auto with_memory_guard(Fn&& fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        throw Error("Za mało pamięci, aby wczytać plik");
    } catch (const cv::Exception&) {
        throw Error("Za mało pamięci, aby wczytać plik");
    }
}

// value × alpha + 255 × (255 − alpha), divided by 255 and rounded to the
// nearest integer (the quotient is never exactly halfway, so no tie rule).
inline std::uint8_t over_white(unsigned value, unsigned alpha) {
    return static_cast<std::uint8_t>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// over_white of every (alpha, value) pair, alpha major (the entry of value v
// under alpha a is at a * 256 + v): the compositing of whole images in table
// look-ups.
const std::uint8_t* over_white_table();

// Throws qv::Error when width × height is empty or larger than the limit.
void check_pixel_count(qint64 width, qint64 height, qint64 limit = MAX_PIXELS);

// Qt's BMP reader takes at most 16384 × 16384 pixels.
inline constexpr qint64 BMP_MAX_PIXELS = 16384LL * 16384LL;

// Width and height declared by a BMP file header; (0, 0) when it is not one.
std::pair<qint64, qint64> bmp_declared_size(const uchar* data, qint64 size);

// The channel masks of a 16- or 32-bit BMP as Qt's reader applies them: those of a
// BI_BITFIELDS header (alpha only from a version 4 or 5 header), the 5-5-5 layout of an
// uncompressed 16-bit one. Zero masks for every other file.
struct BmpMasks {
    quint32 red = 0, green = 0, blue = 0, alpha = 0;
};
BmpMasks bmp_channel_masks(const uchar* data, qint64 size);

// True when the first bytes of a file are an ISO-BMFF 'ftyp' box that names
// the AVIF image or sequence brand (major or compatible).
bool looks_like_avif(const QByteArray& head);

// True when a JPEG, GIF or BMP file ends before its first image does (Qt's
// readers of these formats would fill the missing part silently); for
// run-length encoded BMPs, when the runs end before they reach the end of the
// picture. Other formats give false: their readers fail on their own.
bool looks_truncated(const QByteArray& format, const uchar* data, qint64 size);

// Decodes the first image of an AVIF file (alpha composited onto white).
cv::Mat read_avif(const QString& path);

// Decodes a JPEG file held in memory to BGR. Data that ends early or is
// damaged (libjpeg's warnings of lost picture data) is a failure, and a file
// too small to hold the pixels its header declares is refused before any
// pixel memory is allocated.
cv::Mat read_jpeg(const uchar* data, qint64 size);

// Decodes a PNG file held in memory: a grey picture of 8 or 16 bits without
// a transparent colour into one channel when keep_grey is set, every other
// one into BGR, with the pixels Qt's reader and to_bgr give. Returns an empty
// image for anything it does not take (damaged data, a warning of libpng
// about the pixels, a transparent colour in grey of 2 to 8 bits or in 16-bit
// RGB, a pixel naming a colour past the end of the palette, not a PNG): the
// caller then reads the file with Qt.
// With luminance, a picture that would come back in BGR comes back as the
// one channel cv::cvtColor(COLOR_BGR2GRAY) makes of it.
cv::Mat read_png(const uchar* data, qint64 size, bool keep_grey, bool luminance = false);

// read_picture (keep_grey: read_picture_keeping_grey) with PNG files read by
// Qt's reader too, as every other format.
cv::Mat read_picture_through_qt(const QString& path, bool keep_grey);

}  // namespace qv::imageio_detail
