// Recognising cut-off JPEG, GIF and BMP files. Qt's readers of these formats
// decode whatever is there and fill the rest without telling, so a file that
// ends early is caught from its structure before decoding; for GIF and
// run-length encoded BMP also one whose data ends before its picture does,
// though the file's structure is complete.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/imageio/imageio_internal.h"

namespace qv::imageio_detail {
namespace {

unsigned be16(const uchar* p) {
    return (unsigned(p[0]) << 8) | p[1];
}
unsigned le16(const uchar* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}
quint32 le32(const uchar* p) {
    return quint32(le16(p)) | (quint32(le16(p + 2)) << 16);
}

// Walks the marker segments to the end of image; entropy-coded data between
// them is skipped by looking for the next marker (0xFF not followed by a
// stuffing 0x00 or a restart marker).
bool jpeg_truncated(const uchar* d, qint64 n) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;  // not ours to judge
    qint64 pos = 2;
    bool in_scan = false;
    while (true) {
        if (in_scan) {
            const uchar* p = d + pos;
            while (true) {
                p = static_cast<const uchar*>(std::memchr(p, 0xFF, size_t(d + n - p)));
                if (p == nullptr || p + 1 >= d + n) return true;
                const uchar m = p[1];
                if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7)) {
                    p += (m == 0xFF) ? 1 : 2;
                    continue;
                }
                break;
            }
            pos = p - d;
            in_scan = false;
        }
        while (pos < n && d[pos] == 0xFF && pos + 1 < n && d[pos + 1] == 0xFF) ++pos;  // fill bytes
        if (pos + 2 > n) return true;
        if (d[pos] != 0xFF) return false;  // damaged, the decoder will say so
        const uchar m = d[pos + 1];
        if (m == 0xD9) return false;  // end of image
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > n) return true;
        const qint64 len = be16(d + pos + 2);
        if (pos + 2 + len > n) return true;
        pos += 2 + len;
        if (m == 0xDA) in_scan = true;
    }
}

// Counts the pixels that the LZW codes of a GIF image yield, from its
// minimum code size and its data (the sub-blocks starting at pos), up to
// `wanted`. Only the length of each code's string is kept, so nothing the size
// of the picture is allocated. Counting stops at the end-of-information code,
// at a code no decoder can resolve, or at the end of the data.
qint64 gif_lzw_pixels(const uchar* d, qint64 n, qint64 pos, int min_code_size, qint64 wanted) {
    if (min_code_size < 1 || min_code_size > 11) return wanted;  // the decoder judges
    const int clear = 1 << min_code_size;
    std::vector<quint16> length(4096, 1);
    int size = min_code_size + 1;
    int next = clear + 2;
    int prev = -1;
    qint64 pixels = 0;
    quint32 bits = 0;
    int bit_count = 0;
    qint64 block_left = 0;
    while (pixels < wanted) {
        while (bit_count < size) {  // next byte of the sub-blocks
            if (block_left == 0) {
                if (pos >= n || d[pos] == 0) return pixels;
                block_left = d[pos++];
            }
            if (pos >= n) return pixels;
            bits |= quint32(d[pos++]) << bit_count;
            bit_count += 8;
            --block_left;
        }
        const int code = static_cast<int>(bits & ((1u << size) - 1));
        bits >>= size;
        bit_count -= size;
        if (code == clear) {
            size = min_code_size + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == clear + 1) return pixels;  // end of information
        if (prev < 0) {
            if (code >= clear) return pixels;
            pixels += 1;
        } else {
            if (code > next) return pixels;
            const int string = code < next ? length[size_t(code)] : length[size_t(prev)] + 1;
            pixels += string;
            if (next < 4096) {
                length[size_t(next)] = static_cast<quint16>(length[size_t(prev)] + 1);
                ++next;
                if (next == (1 << size) && size < 12) ++size;
            }
        }
        prev = code;
    }
    return pixels;
}

// Walks the blocks up to the end of the first image's data; its LZW codes
// must yield all its pixels.
bool gif_truncated(const uchar* d, qint64 n) {
    if (n < 13 || std::memcmp(d, "GIF", 3) != 0) return false;
    qint64 pos = 13;
    if (d[10] & 0x80) pos += 3LL << ((d[10] & 7) + 1);  // global colour table
    const auto skip_sub_blocks = [&]() {
        while (pos < n) {
            const uchar len = d[pos];
            pos += 1 + len;
            if (len == 0) return pos <= n;
        }
        return false;
    };
    while (pos < n) {
        const uchar block = d[pos];
        if (block == 0x21) {  // extension: label, then sub-blocks
            pos += 2;
            if (!skip_sub_blocks()) return true;
        } else if (block == 0x2C) {  // image descriptor
            if (pos + 10 > n) return true;
            const qint64 pixels = qint64(le16(d + pos + 5)) * le16(d + pos + 7);
            const uchar flags = d[pos + 9];
            pos += 10;
            if (flags & 0x80) pos += 3LL << ((flags & 7) + 1);  // local colour table
            if (pos >= n) return true;
            const int min_code_size = d[pos];
            pos += 1;
            const qint64 data = pos;
            if (!skip_sub_blocks()) return true;
            return gif_lzw_pixels(d, n, data, min_code_size, pixels) < pixels;
        } else {
            return false;  // trailer before any image, or damage: the decoder decides
        }
    }
    return true;
}

struct BmpHeader {
    qint64 offset = 0, width = 0, height = 0;  // height < 0: rows stored top-down
    unsigned bpp = 0;
    quint32 compression = 0;
};

bool parse_bmp(const uchar* d, qint64 n, BmpHeader& h) {
    if (n < 26 || d[0] != 'B' || d[1] != 'M') return false;
    h.offset = le32(d + 10);
    const quint32 header = le32(d + 14);
    if (header == 12) {
        h.width = le16(d + 18);
        h.height = le16(d + 20);
        h.bpp = le16(d + 24);
    } else if (header >= 40 && n >= 34) {
        h.width = qint32(le32(d + 18));
        h.height = qint32(le32(d + 22));
        h.bpp = le16(d + 28);
        h.compression = le32(d + 30);
    } else {
        return false;
    }
    return true;
}

// Follows the runs of an RLE8 (bpp 8) or RLE4 (bpp 4) bitmap from the start
// of its data. The picture is complete once the end-of-bitmap code is met or
// the runs have reached the end of its last row; true when the data ends
// first. Only the codes are read, in one pass, so a header that claims an
// enormous picture over a few runs is found out before anything is allocated.
// (Skipped pixels, by end of line, delta or end of bitmap, count as reached:
// the format leaves them to the background.)
bool rle_truncated(const uchar* d, qint64 n, const BmpHeader& h) {
    const qint64 width = h.width;
    const qint64 rows = h.height < 0 ? -h.height : h.height;
    if (width <= 0 || rows <= 0) return false;  // the reader refuses these itself
    const bool four = h.bpp == 4;
    qint64 pos = h.offset;
    qint64 x = 0;
    qint64 y = 0;
    const auto complete = [&] { return y >= rows || (y == rows - 1 && x >= width); };
    while (!complete()) {
        if (pos + 2 > n) return true;
        const uchar count = d[pos];
        const uchar code = d[pos + 1];
        pos += 2;
        if (count > 0) {  // a run of count pixels
            x = std::min(width, x + count);
            continue;
        }
        switch (code) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return false;
            case 2:  // delta: right and up (towards the top of the picture)
                if (pos + 2 > n) return true;
                x = std::min(width, x + d[pos]);
                y += d[pos + 1];
                pos += 2;
                break;
            default: {  // absolute run of code pixels, padded to 16 bits
                const qint64 bytes = four ? (code + 1) / 2 : code;
                pos += (bytes + 1) / 2 * 2;
                if (pos > n) return true;
                x = std::min(width, x + code);
                break;
            }
        }
    }
    return false;
}

// Uncompressed bitmaps must hold all their rows; run-length encoded ones must
// reach their end.
bool bmp_truncated(const uchar* d, qint64 n) {
    BmpHeader h;
    if (!parse_bmp(d, n, h)) return false;
    if ((h.compression == 1 && h.bpp == 8) || (h.compression == 2 && h.bpp == 4)) {
        return rle_truncated(d, n, h);
    }
    if (h.compression != 0 && h.compression != 3 && h.compression != 6) return false;
    if (h.width <= 0 || h.bpp == 0 || h.bpp > 64) return false;
    const qint64 stride = (h.width * h.bpp + 31) / 32 * 4;
    const qint64 rows = h.height < 0 ? -h.height : h.height;
    return h.offset + stride * rows > n;
}

}  // namespace

std::pair<qint64, qint64> bmp_declared_size(const uchar* data, qint64 size) {
    BmpHeader h;
    if (!parse_bmp(data, size, h)) return {0, 0};
    return {h.width, h.height < 0 ? -h.height : h.height};
}

BmpMasks bmp_channel_masks(const uchar* data, qint64 size) {
    BmpHeader h;
    if (!parse_bmp(data, size, h) || (h.bpp != 16 && h.bpp != 32)) return {};
    if (h.compression == 0) return h.bpp == 16 ? BmpMasks{0x7C00, 0x03E0, 0x001F, 0} : BmpMasks{};
    if (h.compression != 3 || size < 66) return {};
    BmpMasks m{le32(data + 54), le32(data + 58), le32(data + 62), 0};
    if (le32(data + 14) >= 108 && size >= 70) m.alpha = le32(data + 66);
    return m;
}

bool looks_truncated(const QByteArray& format, const uchar* data, qint64 size) {
    if (format == "jpeg" || format == "jpg") return jpeg_truncated(data, size);
    if (format == "gif") return gif_truncated(data, size);
    if (format == "bmp") return bmp_truncated(data, size);
    return false;
}

}  // namespace qv::imageio_detail
