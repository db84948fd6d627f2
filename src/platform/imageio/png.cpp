// PNG pictures through libpng, decoded row by row straight into the working
// image: no full-size picture of another layout is made on the way (except
// for interlaced pictures, whose rows arrive in several passes).
//
// The pixels are those the picture reader gives through Qt for the same
// file: 16-bit samples keep their high byte, grey of fewer bits is stretched
// to 0..255, palettes and alpha are composited onto white with over_white,
// and a transparent colour (tRNS) of a grey or RGB picture is not applied
// (where Qt's reader applied it, it made it black or scrambled it).
// This reader is stricter than Qt's: any error of libpng, or a warning once
// the pixels are read, gives an empty result, and the caller reads the file
// with Qt instead, so damaged files get the messages (or pictures) they got
// before.
//
// libpng reports failures by longjmp. The functions that call setjmp hold no
// C++ object that needs destruction, and nothing between them and libpng's
// callbacks does either.
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/imageio/imageio_internal.h"

namespace qv::imageio_detail {
namespace {

struct Source {
    const uchar* data;
    std::size_t size;
    std::size_t pos;
    bool warned;  // libpng warned: the result is not trusted
};

extern "C" void on_png_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

extern "C" void on_png_warning(png_structp png, png_const_charp) {
    static_cast<Source*>(png_get_error_ptr(png))->warned = true;
}

extern "C" void read_from_memory(png_structp png, png_bytep out, std::size_t length) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if (length > s->size - s->pos) png_error(png, "Read Error");
    std::memcpy(out, s->data + s->pos, length);
    s->pos += length;
}

struct Header {
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    bool trns = false;
    int passes = 1;
    std::size_t rowbytes = 0;  // of a row after the transforms
    int num_palette = 0;
    std::array<png_color, 256> palette{};
    int num_trans = 0;
    std::array<png_byte, 256> trans{};
};

// Reads the header and sets the transforms: 8 bits per sample (the high byte
// of 16, grey of fewer bits stretched), palette indices one byte each, RGB
// without alpha in blue-green-red order, alpha kept as a channel of its own.
bool read_header(png_structp png, png_infop info, Header* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &h->width, &h->height, &h->bit_depth, &h->color_type, &h->interlace,
                 nullptr, nullptr);
    h->trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (h->color_type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp pal = nullptr;
        if (png_get_PLTE(png, info, &pal, &h->num_palette) == 0) h->num_palette = 0;
        h->num_palette = std::clamp(h->num_palette, 0, 256);
        for (int i = 0; i < h->num_palette; ++i) h->palette[static_cast<std::size_t>(i)] = pal[i];
        if (h->trns) {
            png_bytep t = nullptr;
            if (png_get_tRNS(png, info, &t, &h->num_trans, nullptr) == 0 || t == nullptr) {
                h->num_trans = 0;
            }
            h->num_trans = std::clamp(h->num_trans, 0, 256);
            for (int i = 0; i < h->num_trans; ++i) h->trans[static_cast<std::size_t>(i)] = t[i];
        }
    }
    if (h->bit_depth == 16) png_set_strip_16(png);
    if (h->bit_depth < 8) {
        if (h->color_type == PNG_COLOR_TYPE_GRAY) {
            png_set_expand_gray_1_2_4_to_8(png);
        } else {
            png_set_packing(png);
        }
    }
    // RGB goes straight into the working image; alpha is composited here,
    // reading the channels in any order.
    if (h->color_type == PNG_COLOR_TYPE_RGB) png_set_bgr(png);
    h->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    h->rowbytes = png_get_rowbytes(png, info);
    return true;
}

// Reads `count` rows into rows[0..count), each pass over all of them.
bool read_rows(png_structp png, png_bytep* rows, png_uint_32 count, int passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < count; ++y) png_read_row(png, rows[y], nullptr);
    }
    return true;
}

bool read_row(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool read_end(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

struct Reader {
    Source src;
    png_structp png = nullptr;
    png_infop info = nullptr;

    Reader(const uchar* data, qint64 size) : src{data, static_cast<std::size_t>(size), 0, false} {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, on_png_error, on_png_warning);
        if (png != nullptr) info = png_create_info_struct(png);
        if (info != nullptr) png_set_read_fn(png, &src, read_from_memory);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
};

// One decoded row (after the transforms) into one row of the working image.
class RowConverter {
  public:
    RowConverter(const Header& h, int out_channels) : h_(h), out_channels_(out_channels) {
        if (h.color_type == PNG_COLOR_TYPE_PALETTE) {
            // As the picture reader composites a colour table; indices past
            // the palette are opaque black.
            for (int i = 0; i < h.num_palette; ++i) {
                const png_color c = h.palette[static_cast<std::size_t>(i)];
                const unsigned a = i < h.num_trans ? h.trans[static_cast<std::size_t>(i)] : 255u;
                lut_[static_cast<std::size_t>(i)] = {over_white(c.blue, a), over_white(c.green, a),
                                                     over_white(c.red, a)};
            }
        }
    }

    // True when the decoded row already is the working image's row.
    bool in_place() const {
        return (h_.color_type == PNG_COLOR_TYPE_GRAY && out_channels_ == 1) ||
               h_.color_type == PNG_COLOR_TYPE_RGB;
    }

    void convert(const std::uint8_t* s, std::uint8_t* d, int w) {
        switch (h_.color_type) {
            case PNG_COLOR_TYPE_GRAY:
                if (out_channels_ == 1) {
                    std::memcpy(d, s, static_cast<std::size_t>(w));
                } else {
                    for (int x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
                }
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                for (int x = 0; x < w; ++x, d += 3, s += 2) {
                    d[0] = d[1] = d[2] = composite_[256 * s[1] + s[0]];
                }
                break;
            case PNG_COLOR_TYPE_RGB:
                std::memcpy(d, s, static_cast<std::size_t>(w) * 3);
                break;
            case PNG_COLOR_TYPE_RGB_ALPHA:  // red, green, blue, alpha
                for (int x = 0; x < w; ++x, d += 3, s += 4) {
                    const std::uint8_t* t = composite_ + 256 * s[3];
                    d[0] = t[s[2]];
                    d[1] = t[s[1]];
                    d[2] = t[s[0]];
                }
                break;
            default: {  // palette
                std::uint8_t highest = 0;
                for (int x = 0; x < w; ++x, d += 3) {
                    const auto& p = lut_[s[x]];
                    d[0] = p[0];
                    d[1] = p[1];
                    d[2] = p[2];
                    highest = std::max(highest, s[x]);
                }
                if (highest >= h_.num_palette) outside_palette_ = true;
                break;
            }
        }
    }

    // A pixel named a colour past the end of the palette, which Qt's reader
    // treats its own way.
    bool outside_palette() const { return outside_palette_; }

  private:
    const Header& h_;
    int out_channels_;
    const std::uint8_t* composite_ = over_white_table();
    bool outside_palette_ = false;
    std::array<std::array<std::uint8_t, 3>, 256> lut_{};
};

std::size_t samples_per_pixel(int color_type) {
    switch (color_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

cv::Mat read_png(const uchar* data, qint64 size, bool keep_grey, bool luminance) {
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return {};
    Reader r(data, size);
    if (r.info == nullptr) return {};
    Header h;
    if (!read_header(r.png, r.info, &h)) return {};
    // Warnings about the chunks before the pixels (a damaged text, colour
    // profile or gamma chunk) leave the chunk out, here as in Qt's reader,
    // and nothing here uses them; from now on any warning counts.
    r.src.warned = false;
    if (h.width == 0 || h.height == 0) return {};
    // The transparent colour of grey or RGB is not applied, at any depth. (Qt's
    // reader made it black in grey of 2 to 8 bits, so that a transparent
    // background traced as one dark block, and turned it into leftover channel
    // values in 16-bit RGB.)
    check_pixel_count(h.width, h.height);
    const int w = static_cast<int>(h.width), ht = static_cast<int>(h.height);
    if (h.rowbytes != static_cast<std::size_t>(w) * samples_per_pixel(h.color_type)) return {};

    // A grey picture of 8 or 16 bits is what the picture reader keeps as one
    // channel.
    const bool grey = keep_grey && h.color_type == PNG_COLOR_TYPE_GRAY && h.bit_depth >= 8;
    const bool to_luminance = luminance && !grey;
    cv::Mat out(ht, w, grey || to_luminance ? CV_8UC1 : CV_8UC3);
    RowConverter conv(h, grey ? 1 : 3);
    // The decoded row is the working image's row.
    const bool direct = conv.in_place() && !to_luminance;
    cv::Mat bgr_row(to_luminance && !conv.in_place() ? 1 : 0, w, CV_8UC3);
    const auto finish_row = [&](std::uint8_t* decoded, int y) {
        if (direct) return;
        if (!to_luminance) {
            conv.convert(decoded, out.ptr(y), w);
            return;
        }
        cv::Mat bgr(1, w, CV_8UC3, decoded);
        if (!conv.in_place()) {
            conv.convert(decoded, bgr_row.ptr(), w);
            bgr = bgr_row;
        }
        cv::Mat lum(1, w, CV_8UC1, out.ptr(y));
        cv::cvtColor(bgr, lum, cv::COLOR_BGR2GRAY);
    };

    if (h.passes > 1) {
        // The passes fill each row bit by bit: the whole picture is held in
        // the decoded layout, unless that is the working image's.
        std::vector<std::uint8_t> whole;
        std::vector<png_bytep> rows(h.height);
        if (direct) {
            for (int y = 0; y < ht; ++y) rows[static_cast<std::size_t>(y)] = out.ptr(y);
        } else {
            whole.resize(h.rowbytes * h.height);
            for (int y = 0; y < ht; ++y) {
                rows[static_cast<std::size_t>(y)] =
                    whole.data() + h.rowbytes * static_cast<std::size_t>(y);
            }
        }
        if (!read_rows(r.png, rows.data(), h.height, h.passes)) return {};
        for (int y = 0; y < ht; ++y) finish_row(rows[static_cast<std::size_t>(y)], y);
    } else {
        std::vector<std::uint8_t> row(direct ? 0 : h.rowbytes);
        for (int y = 0; y < ht; ++y) {
            std::uint8_t* decoded = direct ? out.ptr(y) : row.data();
            if (!read_row(r.png, decoded)) return {};
            finish_row(decoded, y);
        }
    }
    if (conv.outside_palette() || !read_end(r.png) || r.src.warned) return {};
    return out;
}

}  // namespace qv::imageio_detail
