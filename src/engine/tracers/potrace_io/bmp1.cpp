/*
 * Packs an 8-bit mask into the bytes of a 1-bit BMP in memory, and writes that buffer to a file.
 * encode_bmp1 sizes the buffer from the padded row length, fills in the file header, the info
 * header and the palette with the little-endian helpers, and then packs the pixel rows. write_bmp1
 * only encodes and hands the bytes to the atomic file writer, so a failed encode writes nothing.
 */
#include "engine/tracers/potrace_io/bmp1.h"

#include <cstring>

#include "platform/error.h"
#include "platform/fileio/atomic_write.h"

namespace qv {

namespace {

void put_u16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xff);
    p[1] = static_cast<char>((v >> 8) & 0xff);
}

void put_u32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kPalette = 8;
constexpr std::uint32_t kDataOffset = kFileHeader + kInfoHeader + kPalette;

}  // namespace

QByteArray encode_bmp1(const std::uint8_t* pixels, int width, int height, std::size_t stride) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        throw Error("Nie można zapisać bitmapy: pusty obraz");
    }
    // Rows are padded to 32-bit words. Example: width 10 gives (41/32)·4 = 4 bytes.
    const std::uint64_t row_bytes = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
    const std::uint64_t image_bytes = row_bytes * static_cast<std::uint64_t>(height);
    // QByteArray and the 32-bit size fields of the format both cap the file.
    if (image_bytes + kDataOffset > 0x7fff0000ULL) {
        throw Error("Nie można zapisać bitmapy: obraz jest zbyt duży");
    }
    const auto total = static_cast<qsizetype>(image_bytes + kDataOffset);
    QByteArray out(total, '\0');
    char* h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    // File size at offset 2 and pixel-data offset at 10, both little-endian.
    put_u32(h + 2, static_cast<std::uint32_t>(total));
    put_u32(h + 10, kDataOffset);
    char* ih = h + kFileHeader;
    put_u32(ih + 0, kInfoHeader);
    put_u32(ih + 4, static_cast<std::uint32_t>(width));
    put_u32(ih + 8, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    put_u16(ih + 12, 1);                                  // planes
    put_u16(ih + 14, 1);                                  // bits per pixel
    put_u32(ih + 16, 0);                                  // BI_RGB
    put_u32(ih + 20, static_cast<std::uint32_t>(image_bytes));
    put_u32(ih + 24, 2835);  // 72 dpi
    put_u32(ih + 28, 2835);
    put_u32(ih + 32, 2);  // colours used
    put_u32(ih + 36, 0);
    char* pal = ih + kInfoHeader;  // B, G, R, reserved
    std::memcpy(pal, "\x00\x00\x00\x00\xff\xff\xff\x00", 8);

    auto* data = reinterpret_cast<std::uint8_t*>(h + kDataOffset);
    for (int y = 0; y < height; ++y) {
        // BMP rows go bottom-up: output row y comes from source row height−1−y.
        const std::uint8_t* src = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
        std::uint8_t* dst = data + static_cast<std::size_t>(y) * row_bytes;
        int x = 0;
        // Eight pixels to a byte, leftmost pixel in the highest bit; non-zero becomes 1.
        for (; x + 8 <= width; x += 8) {
            std::uint8_t b = 0;
            for (int k = 0; k < 8; ++k)
                b |= static_cast<std::uint8_t>((src[x + k] != 0) << (7 - k));
            dst[x >> 3] = b;
        }
        // A partial last byte keeps its unused low bits zero. Example: width 10 leaves x=8, with
        // bits 7 and 6 taken from pixels 8 and 9.
        if (x < width) {
            std::uint8_t b = 0;
            for (int k = 0; x + k < width; ++k) {
                b |= static_cast<std::uint8_t>((src[x + k] != 0) << (7 - k));
            }
            dst[x >> 3] = b;
        }
    }
    return out;
}

void write_bmp1(const QString& path, const std::uint8_t* pixels, int width, int height,
                std::size_t stride) {
    const QByteArray bytes = encode_bmp1(pixels, width, height, stride);
    // A returned reason means the write failed; it is put into the error together with the path.
    if (const auto why = write_file_atomically(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        throw Error(
            QStringLiteral("Nie można zapisać bitmapy %1: %2").arg(path, *why).toStdString());
    }
}

}  // namespace qv
