// AVIF pictures through libavif (Qt has no AVIF reader).
#include <avif/avif.h>

#include <QFile>
#include <QThread>
#include <algorithm>
#include <memory>

#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/imageio_internal.h"

namespace qv::imageio_detail {

// Needs 'ftyp' at bytes 4-7 and an avif/avis brand, either as the major brand at 8-11 or among the
// compatible brands from 16 to the box end; bytes 12-15 (the minor version) are skipped.
bool looks_like_avif(const QByteArray& head) {
    if (head.size() < 16 || head.mid(4, 4) != "ftyp") return false;
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<uchar>(head[i])); };
    qint64 box = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    // The box size is big-endian; a size below the 16-byte minimum or past the bytes read is
    // replaced by the buffer size, so the brand scan stays inside head.
    if (box < 16 || box > head.size()) box = head.size();
    const auto is_avif_brand = [&](int at) {
        const QByteArray brand = head.mid(at, 4);
        return brand == "avif" || brand == "avis";
    };
    if (is_avif_brand(8)) return true;
    for (int at = 16; at + 4 <= box; at += 4) {
        if (is_avif_brand(at)) return true;
    }
    return false;
}

namespace {

// Lets unique_ptr release the decoder through libavif on every exit, including the throws from
// fail.
struct DecoderDeleter {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

// Joins libavif's result name with its diagnostic text, when there is one, into the user's
// message; never returns.
[[noreturn]] void fail(const avifDecoder* decoder, const char* what, avifResult r) {
    QString detail = QString::fromUtf8(avifResultToString(r));
    const QString diag = QString::fromUtf8(decoder->diag.error);
    if (!diag.isEmpty()) detail += QStringLiteral(": ") + diag;
    throw Error(QStringLiteral("Nie można odczytać obrazu AVIF: %1 (%2)")
                    .arg(QString::fromUtf8(what), detail)
                    .toStdString());
}

// Checks the sizes declared by the image spatial extent ('ispe') properties.
void check_declared_sizes(const uchar* data, qint64 size) {
    // Only the first megabyte is searched; fromRawData wraps the bytes without copying them.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     qsizetype(std::min<qint64>(size, 1 << 20)));
    const auto be32 = [&](qsizetype at) {
        return qint64((quint32(uchar(bytes[at])) << 24) | (quint32(uchar(bytes[at + 1])) << 16) |
                      (quint32(uchar(bytes[at + 2])) << 8) | quint32(uchar(bytes[at + 3])));
    };
    // Each match needs four bytes before 'ispe' for the box size and twelve after it for version
    // and flags, width and height; the search resumes four bytes on.
    for (qsizetype at = bytes.indexOf("ispe"); at >= 4 && at + 16 <= bytes.size();
         at = bytes.indexOf("ispe", at + 4)) {
        if (be32(at - 4) != 20) continue;  // box size: header, version and flags, two sides
        // Checked against libavif's own limit, so a declared 20000 × 20000 picture gets the
        // pixel-count message instead of a bare parse error.
        check_pixel_count(be32(at + 8), be32(at + 12), AVIF_DEFAULT_IMAGE_SIZE_LIMIT);
    }
}

}  // namespace

cv::Mat read_avif(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error("Nie można otworzyć pliku AVIF");
    const qint64 size = file.size();
    if (size == 0) throw Error("Plik jest pusty");
    // The mapping (or the copy) must outlive the decoder, declared below it.
    QByteArray copy;
    // Mapping avoids a copy; a file that cannot be mapped is read whole, and a short read is an
    // error.
    const uchar* data = file.map(0, size);
    if (data == nullptr) {
        copy = file.readAll();
        if (copy.size() != size) throw Error("Błąd odczytu pliku");
        data = reinterpret_cast<const uchar*>(copy.constData());
    }

    std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder) throw Error("Za mało pamięci do odczytu obrazu AVIF");
    // The number of decoder threads follows the core count, kept between 1 and 8.
    decoder->maxThreads = std::clamp(QThread::idealThreadCount(), 1, 8);
    // libavif refuses limits above its own default (16384 × 16384 pixels).
    decoder->imageSizeLimit =
        static_cast<uint32_t>(std::min<qint64>(MAX_PIXELS, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;

    avifResult r = avifDecoderSetIOMemory(decoder.get(), data, static_cast<size_t>(size));
    if (r != AVIF_RESULT_OK) fail(decoder.get(), "dane", r);
    r = avifDecoderParse(decoder.get());
    // check_declared_sizes throws its own message when an ispe box declares too many pixels;
    // otherwise fail reports libavif's error.
    if (r != AVIF_RESULT_OK) {
        // libavif refuses oversized images while parsing; say so in our words.
        check_declared_sizes(data, size);
        fail(decoder.get(), "nagłówek", r);
    }
    const avifImage* header = decoder->image;
    // The parsed header is checked before NextImage decodes any pixels, and the decoded image is
    // checked again below.
    check_pixel_count(header->width, header->height);
    r = avifDecoderNextImage(decoder.get());
    if (r != AVIF_RESULT_OK) fail(decoder.get(), "dekodowanie", r);

    avifImage* image = decoder->image;
    check_pixel_count(image->width, image->height);
    const bool alpha = image->alphaPlane != nullptr;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.depth = 8;
    // 8-bit BGR(A) matches OpenCV's channel order, and straight (unpremultiplied) alpha is what
    // over_white blends.
    rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
    rgb.alphaPremultiplied = AVIF_FALSE;
    cv::Mat pixels(static_cast<int>(image->height), static_cast<int>(image->width),
                   alpha ? CV_8UC4 : CV_8UC3);
    // libavif writes straight into the cv::Mat, using its row stride.
    rgb.pixels = pixels.data;
    rgb.rowBytes = static_cast<uint32_t>(pixels.step[0]);
    r = avifImageYUVToRGB(image, &rgb);
    if (r != AVIF_RESULT_OK) fail(decoder.get(), "konwersja kolorów", r);
    if (!alpha) return pixels;

    // Each pixel is blended onto white and alpha dropped: value 200 at alpha 128 gives (25600 +
    // 32385 + 127) / 255 = 227.
    cv::Mat out(pixels.rows, pixels.cols, CV_8UC3);
    for (int y = 0; y < pixels.rows; ++y) {
        const std::uint8_t* s = pixels.ptr<std::uint8_t>(y);
        std::uint8_t* d = out.ptr<std::uint8_t>(y);
        for (int x = 0; x < pixels.cols; ++x, s += 4, d += 3) {
            d[0] = over_white(s[0], s[3]);
            d[1] = over_white(s[1], s[3]);
            d[2] = over_white(s[2], s[3]);
        }
    }
    return out;
}

}  // namespace qv::imageio_detail
