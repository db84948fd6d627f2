// Pictures through Qt's image reader, converted to 8-bit BGR.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRgba64>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/error.h"
#include "platform/fileio/regular_file.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/imageio_internal.h"

namespace qv {
namespace imageio_detail {

const std::uint8_t* over_white_table() {
    static const auto table = [] {
        std::array<std::uint8_t, 256 * 256> t{};
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned v = 0; v < 256; ++v) t[a * 256 + v] = over_white(v, a);
        }
        return t;
    }();
    return table.data();
}

void check_pixel_count(qint64 width, qint64 height, qint64 limit) {
    if (width <= 0 || height <= 0) {
        throw Error("Obraz ma zerowy rozmiar");
    }
    // The product is only formed once both sides are known to be small.
    if (width > limit || height > limit || width * height > limit) {
        // Sides read from a header can be up to 2^32 − 1: too large to multiply
        // exactly in 64 bits, so the megapixels of those are approximate.
        const bool exact = width <= INT32_MAX && height <= INT32_MAX;
        const qint64 megapixels =
            exact ? (width * height + 500'000) / 1'000'000
                  : qRound64(static_cast<double>(width) * static_cast<double>(height) / 1e6);
        throw Error(QStringLiteral("Obraz jest za duży: %1 × %2 pikseli (%3 megapikseli); "
                                   "największy obsługiwany rozmiar to %4 megapikseli")
                        .arg(width)
                        .arg(height)
                        .arg(megapixels)
                        .arg(limit / 1'000'000)
                        .toStdString());
    }
}

}  // namespace imageio_detail

namespace {

using imageio_detail::over_white;
using imageio_detail::over_white_table;
using Bgr = std::array<std::uint8_t, 3>;

// Formats whose pixels the conversion below reads directly; anything else is
// first converted by Qt to (A)RGB32, which loses nothing for 8-bit content.
bool handled_directly(QImage::Format f) {
    switch (f) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
            return true;
        default:
            return false;
    }
}

inline Bgr from_rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    return {over_white(b, a), over_white(g, a), over_white(r, a)};
}

inline Bgr from_qrgb(QRgb c) {
    return from_rgba(qRed(c), qGreen(c), qBlue(c), qAlpha(c));
}

// 16-bit samples keep their high byte.
inline Bgr from_rgba64(QRgba64 c) {
    return from_rgba(c.red() >> 8, c.green() >> 8, c.blue() >> 8, c.alpha() >> 8);
}

inline void put(std::uint8_t* dst, const Bgr& p) {
    dst[0] = p[0];
    dst[1] = p[1];
    dst[2] = p[2];
}

// Qt's BMP reader widens a channel of n < 8 bits by shifting (v << (8 - n)), so
// that the brightest value of 5 bits is 248, not 255. The table that takes such a
// value to v * 255 / (2^n - 1), as Pillow scales 5- and 6-bit channels (white
// stays white); empty for a mask Qt does not widen that way (8 bits, wider, not
// contiguous, absent).
std::optional<std::array<std::uint8_t, 256>> channel_widening(quint32 mask) {
    if (mask == 0) return std::nullopt;
    while ((mask & 1u) == 0) mask >>= 1;
    if ((mask & (mask + 1)) != 0 || mask >= 0xFF) return std::nullopt;
    const unsigned max = mask;  // 2^n - 1
    int n = 0;
    while ((mask >> n) != 0) ++n;
    std::array<std::uint8_t, 256> t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = static_cast<std::uint8_t>(std::min(c >> (8 - n), max) * 255u / max);
    return t;
}

// Rescales the channels of a 16- or 32-bit BMP decoded by Qt (RGB32 or ARGB32)
// to the full range.
void widen_bmp_channels(QImage& image, const imageio_detail::BmpMasks& masks) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return;
    const auto r = channel_widening(masks.red), g = channel_widening(masks.green),
               b = channel_widening(masks.blue);
    const auto a =
        image.format() == QImage::Format_ARGB32 ? channel_widening(masks.alpha) : std::nullopt;
    if (!r && !g && !b && !a) return;
    const auto map = [](const std::optional<std::array<std::uint8_t, 256>>& t, int v) {
        return t ? (*t)[static_cast<std::size_t>(v)] : v;
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = p[x];
            p[x] = qRgba(map(r, qRed(c)), map(g, qGreen(c)), map(b, qBlue(c)), map(a, qAlpha(c)));
        }
    }
}

// What the rows of one image are converted with.
struct Row {
    std::array<Bgr, 256> lut{};  // the palette, composited
    const std::uint8_t* composite = nullptr;
};

// One row of a palette or grey image to BGR; false for another layout.
bool palette_or_grey_row(QImage::Format layout, const uchar* s, std::uint8_t* d, int w,
                         const Row& row) {
    switch (layout) {
        case QImage::Format_Mono:
            for (int x = 0; x < w; ++x, d += 3) put(d, row.lut[(s[x >> 3] >> (7 - (x & 7))) & 1]);
            return true;
        case QImage::Format_MonoLSB:
            for (int x = 0; x < w; ++x, d += 3) put(d, row.lut[(s[x >> 3] >> (x & 7)) & 1]);
            return true;
        case QImage::Format_Indexed8:
            for (int x = 0; x < w; ++x, d += 3) put(d, row.lut[s[x]]);
            return true;
        case QImage::Format_Grayscale8:
            for (int x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
            return true;
        case QImage::Format_Grayscale16: {
            const auto* p = reinterpret_cast<const quint16*>(s);
            for (int x = 0; x < w; ++x, d += 3) {
                d[0] = d[1] = d[2] = static_cast<std::uint8_t>(p[x] >> 8);
            }
            return true;
        }
        default:
            return false;
    }
}

// One row of 8-bit RGB(A) pixels to BGR; false for another layout.
bool rgb_row(QImage::Format layout, const uchar* s, std::uint8_t* d, int w, const Row& row) {
    switch (layout) {
        case QImage::Format_RGB32: {
            const auto* p = reinterpret_cast<const QRgb*>(s);
            for (int x = 0; x < w; ++x, d += 3) {
                put(d, {static_cast<std::uint8_t>(qBlue(p[x])),
                        static_cast<std::uint8_t>(qGreen(p[x])),
                        static_cast<std::uint8_t>(qRed(p[x]))});
            }
            return true;
        }
        case QImage::Format_ARGB32: {
            const auto* p = reinterpret_cast<const QRgb*>(s);
            for (int x = 0; x < w; ++x, d += 3) {
                const std::uint8_t* t = row.composite + 256 * qAlpha(p[x]);
                put(d, {t[qBlue(p[x])], t[qGreen(p[x])], t[qRed(p[x])]});
            }
            return true;
        }
        case QImage::Format_ARGB32_Premultiplied: {
            const auto* p = reinterpret_cast<const QRgb*>(s);
            for (int x = 0; x < w; ++x, d += 3) put(d, from_qrgb(qUnpremultiply(p[x])));
            return true;
        }
        case QImage::Format_RGB888:
            for (int x = 0; x < w; ++x, d += 3, s += 3) put(d, {s[2], s[1], s[0]});
            return true;
        case QImage::Format_BGR888:
            for (int x = 0; x < w; ++x, d += 3, s += 3) put(d, {s[0], s[1], s[2]});
            return true;
        case QImage::Format_RGBX8888:
            for (int x = 0; x < w; ++x, d += 3, s += 4) put(d, {s[2], s[1], s[0]});
            return true;
        case QImage::Format_RGBA8888:
            for (int x = 0; x < w; ++x, d += 3, s += 4) {
                const std::uint8_t* t = row.composite + 256 * s[3];
                put(d, {t[s[2]], t[s[1]], t[s[0]]});
            }
            return true;
        case QImage::Format_RGBA8888_Premultiplied:
            for (int x = 0; x < w; ++x, d += 3, s += 4) {
                put(d, from_qrgb(qUnpremultiply(qRgba(s[0], s[1], s[2], s[3]))));
            }
            return true;
        default:
            return false;
    }
}

// One row of 16-bit RGB(A) pixels to BGR; false for another layout.
bool rgb64_row(QImage::Format layout, const uchar* s, std::uint8_t* d, int w, const Row&) {
    switch (layout) {
        case QImage::Format_RGBX64: {
            const auto* p = reinterpret_cast<const QRgba64*>(s);
            for (int x = 0; x < w; ++x, d += 3) {
                put(d, {static_cast<std::uint8_t>(p[x].blue() >> 8),
                        static_cast<std::uint8_t>(p[x].green() >> 8),
                        static_cast<std::uint8_t>(p[x].red() >> 8)});
            }
            return true;
        }
        case QImage::Format_RGBA64: {
            const auto* p = reinterpret_cast<const QRgba64*>(s);
            for (int x = 0; x < w; ++x, d += 3) put(d, from_rgba64(p[x]));
            return true;
        }
        case QImage::Format_RGBA64_Premultiplied: {
            const auto* p = reinterpret_cast<const QRgba64*>(s);
            for (int x = 0; x < w; ++x, d += 3) put(d, from_rgba64(p[x].unpremultiplied()));
            return true;
        }
        default:
            return false;
    }
}

// The layout whose colours are read as they are when alpha is ignored.
QImage::Format opaque_layout(QImage::Format layout) {
    switch (layout) {
        case QImage::Format_ARGB32:
            return QImage::Format_RGB32;
        case QImage::Format_RGBA8888:
            return QImage::Format_RGBX8888;
        case QImage::Format_RGBA64:
            return QImage::Format_RGBX64;
        default:
            return layout;
    }
}

// Converts a decoded image to BGR: colours with an alpha below 255 are
// composited onto white, grey fills all three channels.
// With opaque set, alpha is ignored (the colour stored under it is kept).
cv::Mat to_bgr(const QImage& src, bool opaque) {
    QImage img = src;
    if (!handled_directly(img.format())) {
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32
                                                        : QImage::Format_RGB32);
        if (img.isNull()) throw Error("Za mało pamięci do przekształcenia obrazu");
    }
    const int w = img.width();
    const int h = img.height();
    cv::Mat out(h, w, CV_8UC3);

    // Palette: composite each entry once; indices outside the table read as
    // opaque black.
    Row row;
    const auto table = img.colorTable();
    for (int i = 0; i < table.size() && i < 256; ++i)
        row.lut[static_cast<size_t>(i)] = from_qrgb(opaque ? (table[i] | 0xFF000000u) : table[i]);
    row.composite = over_white_table();
    const QImage::Format layout = opaque ? opaque_layout(img.format()) : img.format();

    for (int y = 0; y < h; ++y) {
        const uchar* s = img.constScanLine(y);
        std::uint8_t* d = out.ptr<std::uint8_t>(y);
        if (!palette_or_grey_row(layout, s, d, w, row) && !rgb_row(layout, s, d, w, row) &&
            !rgb64_row(layout, s, d, w, row))
            throw Error("Nieobsługiwany układ pikseli obrazu");
    }
    return out;
}

// Qt's reader refuses to allocate more than this many megabytes for one
// image. Pictures are checked against MAX_PIXELS from their header first;
// the limit is the backstop for readers that cannot tell the size in
// advance, with room for 16-bit RGBA (8 bytes per pixel).
constexpr int qt_allocation_limit_mb = static_cast<int>((MAX_PIXELS * 8 + (1 << 20) - 1) >> 20);

// A grey or RGB PNG (colour type 0 or 2) has no alpha channel; a
// transparent colour (tRNS) it names is not applied, like in any other
// image without alpha. Qt's reader turns that colour into alpha 0.
bool png_without_alpha_channel(const QByteArray& head) {
    return head.size() > 25 && head.startsWith("\x89PNG\r\n\x1a\n") && head.mid(12, 4) == "IHDR" &&
           (head[25] == 0 || head[25] == 2);
}

QString file_name(const QString& path) {
    return QFileInfo(path).fileName();
}

[[noreturn]] void throw_unreadable(QImageReader::ImageReaderError err) {
    switch (err) {
        case QImageReader::UnsupportedFormatError:
            throw Error("Nierozpoznany lub nieobsługiwany format obrazu");
        case QImageReader::DeviceError:
            throw Error("Błąd odczytu pliku");
        default:
            throw Error("Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny");
    }
}

// The picture as one grey channel when Qt decoded it as grey; empty otherwise.
cv::Mat grey_of(const QImage& image) {
    if (image.format() == QImage::Format_Grayscale8) {
        cv::Mat grey(image.height(), image.width(), CV_8UC1);
        for (int y = 0; y < image.height(); ++y) {
            std::memcpy(grey.ptr(y), image.constScanLine(y),
                        static_cast<std::size_t>(image.width()));
        }
        return grey;
    }
    if (image.format() == QImage::Format_Grayscale16) {
        // as to_bgr: the high byte
        cv::Mat grey(image.height(), image.width(), CV_8UC1);
        for (int y = 0; y < image.height(); ++y) {
            const auto* s = reinterpret_cast<const quint16*>(image.constScanLine(y));
            std::uint8_t* d = grey.ptr<std::uint8_t>(y);
            for (int x = 0; x < image.width(); ++x) d[x] = static_cast<std::uint8_t>(s[x] >> 8);
        }
        return grey;
    }
    return {};
}

// How a picture is decoded.
struct DecodeRequest {
    bool keep_grey = false;
    bool own_png = true;
    bool luminance = false;  // a colour PNG may come back as its luminance (with keep_grey)
};

// The checks of the whole file's bytes (mapped, or read when it cannot be mapped) before
// Qt decodes it, and the formats read here rather than by Qt: the picture, or empty
// when Qt is to decode it. Sets the BMP's channel masks.
cv::Mat check_and_read_bytes(QFile& file, const QByteArray& format, const QSize& declared,
                             const DecodeRequest& req, imageio_detail::BmpMasks& bmp_masks) {
    using namespace imageio_detail;
    const bool jpeg = format == "jpeg" || format == "jpg";
    QByteArray copy;
    const uchar* data = file.map(0, file.size());
    if (data == nullptr && (jpeg || format == "bmp" || format == "gif")) {
        if (!file.seek(0)) throw_unreadable(QImageReader::DeviceError);
        copy = file.readAll();
        if (copy.size() != file.size()) throw_unreadable(QImageReader::DeviceError);
        data = reinterpret_cast<const uchar*>(copy.constData());
    }
    struct Unmap {
        QFile& file;
        const uchar* data;
        ~Unmap() {
            if (data != nullptr) file.unmap(const_cast<uchar*>(data));
        }
    } unmap{file, copy.isNull() ? data : nullptr};
    if (data == nullptr) return {};
    if (format == "bmp") bmp_masks = bmp_channel_masks(data, file.size());
    if (format == "bmp" && !declared.isValid()) {
        // Qt's BMP reader does not say why it refuses a header; the size is the
        // usual reason.
        const auto [w, h] = bmp_declared_size(data, file.size());
        if (w > 0 && h > 0) check_pixel_count(w, h, std::min(MAX_PIXELS, BMP_MAX_PIXELS));
    }
    if (looks_truncated(format, data, file.size())) {
        throw Error("Nie można odczytać obrazu: plik jest niekompletny (ucięty)");
    }
    if (jpeg) return read_jpeg(data, file.size());
    if (format == "png" && req.own_png)
        return read_png(data, file.size(), req.keep_grey, req.keep_grey && req.luminance);
    return {};
}

// The format Qt tells from the content, checked: an AVIF Qt does not know is read
// with libavif (`avif` set), a vector drawing is refused.
QByteArray picture_format(QImageReader& reader, QFile& file, const QByteArray& head,
                          const QString& path, cv::Mat& avif) {
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        // Qt knows no AVIF; an AVIF file whose brands were not recognised
        // above gets a second chance with libavif.
        if (head.mid(4, 4) == "ftyp") {
            file.close();
            try {
                avif = imageio_detail::read_avif(path);
                return {};
            } catch (const Error&) {
            }
        }
        throw_unreadable(QImageReader::UnsupportedFormatError);
    }
    // Vector drawings are not pictures: an SVG would be rendered at whatever
    // size it declares.
    if (format == "svg" || format == "svgz") {
        throw Error("Nieobsługiwany format obrazu (SVG)");
    }
    return format;
}

cv::Mat decode_picture(const QString& path, const DecodeRequest& req) {
    using namespace imageio_detail;
    regular_file_info(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(
            QStringLiteral("Nie można otworzyć pliku: %1").arg(file_name(path)).toStdString());
    }
    if (file.size() == 0) throw Error("Plik jest pusty");

    const QByteArray head = file.peek(256);
    if (looks_like_avif(head)) {
        file.close();
        return read_avif(path);
    }

    static std::once_flag limit_set;
    std::call_once(limit_set, [] { QImageReader::setAllocationLimit(qt_allocation_limit_mb); });
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    cv::Mat avif;
    const QByteArray format = picture_format(reader, file, head, path, avif);
    if (!avif.empty()) return avif;

    const QSize declared = reader.size();
    if (declared.isValid()) check_pixel_count(declared.width(), declared.height());

    imageio_detail::BmpMasks bmp_masks;
    cv::Mat read_here = check_and_read_bytes(file, format, declared, req, bmp_masks);
    if (!read_here.empty()) return read_here;

    QImage image;
    if (!reader.read(&image) || image.isNull()) throw_unreadable(reader.error());
    check_pixel_count(image.width(), image.height());
    widen_bmp_channels(image, bmp_masks);
    if (req.keep_grey) {
        cv::Mat grey = grey_of(image);
        if (!grey.empty()) return grey;
    }
    return to_bgr(image, png_without_alpha_channel(head));
}

}  // namespace

cv::Mat read_picture(const QString& path) {
    return imageio_detail::with_memory_guard([&] { return decode_picture(path, {}); });
}

cv::Mat read_picture_keeping_grey(const QString& path) {
    return imageio_detail::with_memory_guard(
        [&] { return decode_picture(path, {.keep_grey = true}); });
}

cv::Mat read_picture_as_luminance(const QString& path) {
    return imageio_detail::with_memory_guard(
        [&] { return decode_picture(path, {.keep_grey = true, .luminance = true}); });
}

namespace imageio_detail {

cv::Mat read_picture_through_qt(const QString& path, bool keep_grey) {
    return with_memory_guard(
        [&] { return decode_picture(path, {.keep_grey = keep_grey, .own_png = false}); });
}

}  // namespace imageio_detail

}  // namespace qv
