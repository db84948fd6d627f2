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

bool looks_like_avif(const QByteArray& head) {
    if (head.size() < 16 || head.mid(4, 4) != "ftyp") return false;
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<uchar>(head[i])); };
    qint64 box = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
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

struct DecoderDeleter {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

[[noreturn]] void fail(const char* what, avifResult r) {
    throw Error(QStringLiteral("Nie można odczytać obrazu AVIF: %1 (%2)")
                    .arg(QString::fromUtf8(what), QString::fromUtf8(avifResultToString(r)))
                    .toStdString());
}

}  // namespace

cv::Mat read_avif(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error("Nie można otworzyć pliku AVIF");
    const qint64 size = file.size();
    if (size == 0) throw Error("Plik jest pusty");
    // The mapping (or the copy) must outlive the decoder, declared below it.
    QByteArray copy;
    const uchar* data = file.map(0, size);
    if (data == nullptr) {
        copy = file.readAll();
        if (copy.size() != size) throw Error("Błąd odczytu pliku");
        data = reinterpret_cast<const uchar*>(copy.constData());
    }

    std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder) throw Error("Za mało pamięci do odczytu obrazu AVIF");
    decoder->maxThreads = std::clamp(QThread::idealThreadCount(), 1, 8);
    // libavif refuses limits above its own default (16384 × 16384 pixels).
    decoder->imageSizeLimit =
        static_cast<uint32_t>(std::min<qint64>(MAX_PIXELS, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;

    avifResult r = avifDecoderSetIOMemory(decoder.get(), data, static_cast<size_t>(size));
    if (r != AVIF_RESULT_OK) fail("dane", r);
    r = avifDecoderParse(decoder.get());
    if (r != AVIF_RESULT_OK) fail("nagłówek", r);
    const avifImage* header = decoder->image;
    check_pixel_count(header->width, header->height);
    r = avifDecoderNextImage(decoder.get());
    if (r != AVIF_RESULT_OK) fail("dekodowanie", r);

    avifImage* image = decoder->image;
    check_pixel_count(image->width, image->height);
    const bool alpha = image->alphaPlane != nullptr;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.depth = 8;
    rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
    rgb.alphaPremultiplied = AVIF_FALSE;
    cv::Mat pixels(static_cast<int>(image->height), static_cast<int>(image->width),
                   alpha ? CV_8UC4 : CV_8UC3);
    rgb.pixels = pixels.data;
    rgb.rowBytes = static_cast<uint32_t>(pixels.step[0]);
    r = avifImageYUVToRGB(image, &rgb);
    if (r != AVIF_RESULT_OK) fail("konwersja kolorów", r);
    if (!alpha) return pixels;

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
