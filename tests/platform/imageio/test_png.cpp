// PNG pictures decoded row by row by libpng against the same files read
// through Qt's reader: every colour type, bit depth and interlacing gives the
// same working image (or its luminance), and damaged files the same message
// or picture.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <QDir>
#include <csetjmp>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

#include "imageio_testutil.h"
#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/imageio_internal.h"

namespace {

// Describes one PNG to generate for the reader tests; the defaults give a plain, non-interlaced
// file with no tRNS or gAMA chunk and a full palette.
struct Spec {
    int color_type;
    int bit_depth;
    bool interlaced = false;
    // For palette files libpng takes the alpha array, which covers the first half of the entries;
    // for grey and RGB it takes the single colour set in write_png.
    bool trns = false;    // a transparent colour, or alpha for half the palette
    bool gamma = false;   // a gAMA chunk
    // With 0 the count is 1 << bit_depth, so a 4-bit palette gets 16 entries.
    int num_palette = 0;  // palette entries (0: 1 << bit_depth)
};

// Label for failure messages, e.g. {3, 8, false, true} gives "type 3 depth 8 tRNS".
std::string name_of(const Spec& s) {
    return "type " + std::to_string(s.color_type) + " depth " + std::to_string(s.bit_depth) +
           (s.interlaced ? " interlaced" : "") + (s.trns ? " tRNS" : "") +
           (s.gamma ? " gAMA" : "") +
           (s.num_palette ? " palette " + std::to_string(s.num_palette) : "");
}

// libpng's write callback: the I/O pointer is the byte vector handed to png_set_write_fn, so each
// encoded block is appended to it in order.
extern "C" void append_bytes(png_structp png, png_bytep data, std::size_t n) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// The output is in memory, so a flush has nothing to do.
extern "C" void flush_nothing(png_structp) {}

// libpng's writer (no C++ object with a destructor lives across setjmp).
bool write_png(png_structp png, png_infop info, const Spec* s, int w, int h, png_bytep* rows,
               const png_color* palette, const png_byte* trans, std::vector<unsigned char>* out) {
    // libpng's errors jump back here and the write reports failure; make_png still destroys the
    // structs either way.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, append_bytes, flush_nothing);
    // An allowance of 0 turns off libpng's check that indices lie within the palette, so random
    // indices above a short palette are still written.
    if (s->num_palette != 0) png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), s->bit_depth,
                 s->color_type, s->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette size, or the tRNS count base: a 2-bit spec without num_palette gives 4, so tRNS
    // carries 2 alpha values.
    const int entries = s->num_palette ? s->num_palette : 1 << s->bit_depth;
    if (s->color_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, entries);
    // The grey level 1 fits every grey depth down to 1 bit; 16-bit grey gets 0x1234 instead. The
    // RGB colour 3, 200, 17 is what make_png plants in the first pixel of 16-bit RGB.
    if (s->trns) {
        png_color_16 colour{};
        colour.gray = static_cast<png_uint_16>(s->bit_depth == 16 ? 0x1234 : 1);
        colour.red = 3;
        colour.green = 200;
        colour.blue = 17;
        png_set_tRNS(png, info, trans, entries / 2, &colour);
    }
    // Gamma 1/2.2 is only written for the two specs that ask for it.
    if (s->gamma) png_set_gAMA(png, info, 1.0 / 2.2);
    // Header chunks first, then png_write_image handles the Adam7 passes itself, then IEND closes
    // the file.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::vector<unsigned char> make_png(const Spec& s, int w, int h, unsigned seed) {
    // Palette and grey both store one sample per pixel.
    const int channels = s.color_type == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : s.color_type == PNG_COLOR_TYPE_RGB        ? 3
                         : s.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
    // Bytes per row, rounded up: 257 pixels of 1-bit grey give (257 + 7) / 8 = 33; 16-bit RGBA
    // gives (257·4·16 + 7) / 8 = 2056.
    const std::size_t rowbytes = (static_cast<std::size_t>(w) * channels * s.bit_depth + 7) / 8;
    cv::Mat raw(h, static_cast<int>(rowbytes), CV_8UC1);
    // Random bytes fill every row, padding bits of the last byte included, with the same pixels
    // for the same seed.
    cv::RNG(seed).fill(raw, cv::RNG::UNIFORM, 0, 256);
    // Big-endian 16-bit samples, so the first pixel reads as red 3, green 200, blue 17.
    if (s.color_type == PNG_COLOR_TYPE_RGB && s.bit_depth == 16) {
        // The first pixel has the transparent colour that tRNS names.
        const unsigned char colour[6] = {0, 3, 0, 200, 0, 17};
        std::memcpy(raw.ptr(0), colour, sizeof colour);
    }
    // Every sample is valid data, but let some alpha be 0 and 255 as well.
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    // libpng reads the rows straight out of the Mat's buffer, which must outlive write_png.
    for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = raw.ptr(y);
    std::vector<png_color> palette(256);
    std::vector<png_byte> trans(256);
    // A second stream from seed + 1 keeps the palette independent of the pixel bytes.
    cv::RNG rng(seed + 1);
    for (std::size_t i = 0; i < 256; ++i) {
        palette[i] = {static_cast<png_byte>(rng.uniform(0, 256)),
                      static_cast<png_byte>(rng.uniform(0, 256)),
                      static_cast<png_byte>(rng.uniform(0, 256))};
        // Alpha cycles by index: entry 0 transparent, 1 opaque, 2 random, 3 transparent again, and
        // so on.
        trans[i] = static_cast<png_byte>(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : rng.uniform(0, 256));
    }
    std::vector<unsigned char> out;
    // No error callbacks are given, so libpng's default handler longjmps into write_png's setjmp.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = write_png(png, info, &s, w, h, rows.data(), palette.data(), trans.data(), &out);
    // Freed whatever the outcome; a failure shows up as a test failure and an empty or partial
    // vector.
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(ok) << name_of(s);
    return out;
}

// Writes the bytes to dir/name.png and returns that path for the readers.
QString save(const QString& dir, const std::string& name, const std::vector<unsigned char>& bytes) {
    const QString path = QDir(dir).filePath(QString::fromStdString(name) + ".png");
    iotest::write_file(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
    return path;
}

// The outcome of one read: the image, or the message it failed with.
struct Outcome {
    // Empty when the read threw.
    cv::Mat image;
    // The qv::Error message; other exception types are not caught and end the test.
    std::optional<std::string> error;
};

template <class Read>
Outcome outcome_of(Read read) {
    try {
        return {read(), std::nullopt};
    } catch (const qv::Error& e) {
        return {{}, std::string(e.what())};
    }
}

// Equal when both fail with the same message, or both succeed with the same type, size and every
// channel of every pixel.
void expect_same(const Outcome& got, const Outcome& want, const std::string& what) {
    ASSERT_EQ(got.error.has_value(), want.error.has_value())
        << what << ": " << got.error.value_or("read") << " / " << want.error.value_or("read");
    if (want.error) {
        EXPECT_EQ(*got.error, *want.error) << what;
        return;
    }
    ASSERT_EQ(got.image.type(), want.image.type()) << what;
    ASSERT_EQ(got.image.size(), want.image.size()) << what;
    // The per-channel mask is reshaped to one channel because countNonZero takes only
    // single-channel input.
    const cv::Mat differ = got.image != want.image;
    EXPECT_EQ(cv::countNonZero(differ.reshape(1)), 0) << what;
}

// Each colour type and allowed depth, plain and interlaced, plus a tRNS copy for types without an
// alpha bit, and two gAMA files: 20 + 8 + 16 + 4 + 4 + 2 = 54 specs.
std::vector<Spec> every_layout() {
    std::vector<Spec> out;
    const std::vector<std::pair<int, std::vector<int>>> depths = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const auto& [type, list] : depths) {
        for (const int depth : list) {
            for (const bool interlaced : {false, true}) {
                out.push_back({type, depth, interlaced});
                if (!(type & PNG_COLOR_MASK_ALPHA)) out.push_back({type, depth, interlaced, true});
            }
        }
    }
    out.push_back({PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true});
    out.push_back({PNG_COLOR_TYPE_GRAY, 8, false, false, true});
    return out;
}

// Each spec is 257 × 61, an odd width, so packed rows end with part of a byte.
TEST(PngReader, EveryLayoutGivesQtsPixels) {
    const QString dir = iotest::scratch_dir();
    unsigned seed = 1;
    for (const Spec& s : every_layout()) {
        const std::string name = name_of(s);
        const std::vector<unsigned char> bytes = make_png(s, 257, 61, seed++);
        // seed has already been advanced, so file names run from 2 while the pixels came from seed
        // − 1.
        const QString path = save(dir, "layout" + std::to_string(seed), bytes);
        for (const bool keep_grey : {false, true}) {
            const std::string what = name + (keep_grey ? " keeping grey" : "");
            // The file is taken by libpng, not handed on to Qt.
            EXPECT_FALSE(qv::imageio_detail::read_png(bytes.data(),
                                                      static_cast<qint64>(bytes.size()), keep_grey)
                             .empty())
                << what;
            // The transparent colour of grey and RGB is not applied: the picture
            // is read as without its tRNS, where Qt's reader differs (black in
            // grey of 2 to 8 bits, scrambled channels in 16-bit RGB, three
            // channels for 16-bit grey).
            QString want_path = path;
            // One-bit grey with tRNS is compared with Qt's reading of the file itself.
            const bool as_plain =
                s.trns && ((s.color_type == PNG_COLOR_TYPE_RGB && s.bit_depth == 16) ||
                           (s.color_type == PNG_COLOR_TYPE_GRAY && s.bit_depth > 1));
            if (as_plain) {
                Spec plain = s;
                plain.trns = false;
                // seed − 1 regenerates the same pixels as the file under test, so only the tRNS
                // chunk is missing.
                want_path =
                    save(dir, "plain" + std::to_string(seed), make_png(plain, 257, 61, seed - 1));
            }
            const Outcome want = outcome_of(
                [&] { return qv::imageio_detail::read_picture_through_qt(want_path, keep_grey); });
            const Outcome got = outcome_of([&] {
                return keep_grey ? qv::read_picture_keeping_grey(path) : qv::read_picture(path);
            });
            // Every generated layout must be readable through Qt, or the comparison means nothing.
            ASSERT_FALSE(want.error) << what << ": " << *want.error;
            expect_same(got, want, what);
            if (!keep_grey) {
                // As luminance: what the grey conversion makes of Qt's picture.
                cv::Mat lum;
                // Qt's image is BGR, so the conversion weights the channels in that order.
                cv::cvtColor(want.image, lum, cv::COLOR_BGR2GRAY);
                expect_same(outcome_of([&] { return qv::read_picture_as_luminance(path); }),
                            {lum, std::nullopt}, what + " as luminance");
            }
        }
    }
}

// The offset of the first chunk of a type, or npos.
std::size_t chunk_at(const std::vector<unsigned char>& b, const char* type) {
    // Chunks start after the 8-byte signature; each takes 12 bytes of length, type and CRC plus
    // its data, and the scan stops when fewer than 12 bytes remain.
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::size_t len = (std::size_t(b[at]) << 24) | (std::size_t(b[at + 1]) << 16) |
                                (std::size_t(b[at + 2]) << 8) | b[at + 3];
        if (std::memcmp(&b[at + 4], type, 4) == 0) return at;
        at += 12 + len;
    }
    return std::string::npos;
}

// The CRC covers type and data (len + 4 bytes from at + 4) and is written big-endian right after
// the data.
void fix_crc(std::vector<unsigned char>& b, std::size_t at) {
    const std::size_t len = (std::size_t(b[at]) << 24) | (std::size_t(b[at + 1]) << 16) |
                            (std::size_t(b[at + 2]) << 8) | b[at + 3];
    const uLong crc = crc32(0, &b[at + 4], static_cast<uInt>(len + 4));
    for (int i = 0; i < 4; ++i)
        b[at + 8 + len + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

// A fixed 40 × 30 8-bit RGBA file, the same bytes on every call.
std::vector<unsigned char> sound_rgba() {
    return make_png({PNG_COLOR_TYPE_RGB_ALPHA, 8}, 40, 30, 5);
}

// The file with a chunk of the type and data put right after the header,
// its checksum spoilt when asked.
std::vector<unsigned char> with_chunk(std::vector<unsigned char> b, const char* type,
                                      const std::string& data, bool bad_crc) {
    std::vector<unsigned char> c(12 + data.size());
    const auto len = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        c[static_cast<std::size_t>(i)] = static_cast<unsigned char>(len >> (24 - 8 * i));
    std::memcpy(&c[4], type, 4);
    std::memcpy(&c[8], data.data(), data.size());
    // XOR with 1 flips the lowest bit, enough to spoil the checksum.
    const uLong crc = crc32(0, &c[4], static_cast<uInt>(4 + data.size())) ^ (bad_crc ? 1u : 0u);
    for (int i = 0; i < 4; ++i)
        c[8 + data.size() + static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(crc >> (24 - 8 * i));
    // 8 + 25: the signature plus IHDR's 12 bytes of framing and 13 of data.
    b.insert(b.begin() + 8 + 25, c.begin(), c.end());  // after the signature and the header
    return b;
}

TEST(PngReader, DamagedFilesGiveWhatTheyGaveBefore) {
    const QString dir = iotest::scratch_dir();
    using Damage = void (*)(std::vector<unsigned char>&);
    const std::vector<std::pair<const char*, Damage>> damages = {
        {"cut in half", [](auto& b) { b.resize(b.size() / 2); }},
        {"cut near the end", [](auto& b) { b.resize(b.size() - 40); }},
        {"no end chunk", [](auto& b) { b.resize(b.size() - 12); }},
        {"only the signature", [](auto& b) { b.resize(8); }},
        {"garbage after the end", [](auto& b) { b.insert(b.end(), 100, 0xAB); }},
        {"image data checksum wrong", [](auto& b) { b[chunk_at(b, "IDAT") + 8 + 20] ^= 0x40; }},
        {"compressed data damaged",
         [](auto& b) {
             // Scrambles data bytes 12 to 39 and rewrites the CRC, so only the compressed stream
             // is wrong.
             const std::size_t at = chunk_at(b, "IDAT");
             for (std::size_t i = 12; i < 40; ++i) b[at + 8 + i] ^= 0x5A;
             fix_crc(b, at);
         }},
        {"header checksum wrong", [](auto& b) { b[8 + 8 + 2] ^= 1; }},
        {"zero width",
         [](auto& b) {
             // The width field sits at 16 (signature 8, length 4, type 4); IHDR's CRC is then made
             // valid again.
             std::memset(&b[16], 0, 4);
             fix_crc(b, 8);
         }},
        {"bit depth not allowed",
         [](auto& b) {
             // Byte 24 follows width and height, making it the bit depth; 3 is not a PNG depth.
             b[24] = 3;
             fix_crc(b, 8);
         }},
    };
    // Plain RGBA, interlaced grey, and palette with tRNS alpha.
    const std::vector<Spec> specs = {
        {PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY, 8, true},
        {PNG_COLOR_TYPE_PALETTE, 8, false, true},
    };
    // One counter serves for unique file names and the seed base: the three specs are made with
    // seeds 40, 50 and 60, after ten damages each.
    int n = 0;
    for (const Spec& s : specs) {
        const std::vector<unsigned char> sound = make_png(s, 120, 90, 40 + n);
        for (const auto& [what, damage] : damages) {
            std::vector<unsigned char> bytes = sound;
            damage(bytes);
            const QString path = save(dir, "damaged" + std::to_string(n++), bytes);
            const std::string name = name_of(s) + ", " + what;
            for (const bool keep_grey : {false, true}) {
                expect_same(outcome_of([&] {
                                return keep_grey ? qv::read_picture_keeping_grey(path)
                                                 : qv::read_picture(path);
                            }),
                            outcome_of([&] {
                                return qv::imageio_detail::read_picture_through_qt(path, keep_grey);
                            }),
                            name);
            }
        }
    }
    // Ancillary chunks libpng warns about before the pixels: dropped by Qt's
    // reader and by libpng alike, so these files are still decoded here.
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> odd_chunks = {
        {"text chunk checksum wrong", with_chunk(sound_rgba(), "tEXt", "Title\0ok", true)},
        {"colour profile not a profile",
         with_chunk(sound_rgba(), "iCCP", "icc\0\0xxxxxxxx", false)},
        {"gamma of zero", with_chunk(sound_rgba(), "gAMA", std::string(4, '\0'), false)},
    };
    // The non-empty read_png result shows libpng itself decodes the file, beyond agreeing with Qt.
    for (const auto& [what, bytes] : odd_chunks) {
        const QString file = save(dir, "odd" + std::to_string(n++), bytes);
        EXPECT_FALSE(
            qv::imageio_detail::read_png(bytes.data(), static_cast<qint64>(bytes.size()), false)
                .empty())
            << what;
        expect_same(outcome_of([&] { return qv::read_picture(file); }), outcome_of([&] {
                        return qv::imageio_detail::read_picture_through_qt(file, false);
                    }),
                    what);
    }
    // A palette of four colours whose pixels name the other 252 too.
    const Spec short_palette{PNG_COLOR_TYPE_PALETTE, 8, false, false, false, 4};
    // Four entries at 8 bits while the random indices run to 255; the writer accepts this only
    // because write_png turned off the index check.
    const QString path = save(dir, "short_palette", make_png(short_palette, 64, 20, 77));
    expect_same(outcome_of([&] { return qv::read_picture(path); }), outcome_of([&] {
                    return qv::imageio_detail::read_picture_through_qt(path, false);
                }),
                name_of(short_palette));
}

}  // namespace
