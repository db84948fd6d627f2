// Reading binary DXF into tags: each value becomes the text an ASCII file would hold.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/dxf/detail/internal.h"
#include "platform/dxf/detail/section_builder.h"
#include "platform/error.h"

namespace qv::dxf::detail {

namespace {

// The kinds of value a binary group can carry; the group code alone decides which one follows the
// code in the file.
enum class BinType { String, Double, Int16, Int32, Int64, Bool, Bytes, Invalid };

// Fixed ranges map a group code to its value kind. Codes in no range, such as 80..89, 150..159,
// 180..209 or anything above 1071, give Invalid, which read_value turns into an error. For
// example, 1071 is Int32, 1004 is Bytes and 999 is String.
BinType bin_type(int c) {
    if (c >= 0 && c <= 9) return BinType::String;
    if (c >= 10 && c <= 59) return BinType::Double;
    if (c >= 60 && c <= 79) return BinType::Int16;
    if (c >= 90 && c <= 99) return BinType::Int32;
    if (c >= 100 && c <= 109) return BinType::String;
    if (c >= 110 && c <= 149) return BinType::Double;
    if (c >= 160 && c <= 169) return BinType::Int64;
    if (c >= 170 && c <= 179) return BinType::Int16;
    if (c >= 210 && c <= 239) return BinType::Double;
    if (c >= 270 && c <= 289) return BinType::Int16;
    if (c >= 290 && c <= 299) return BinType::Bool;
    if (c >= 300 && c <= 309) return BinType::String;
    if (c >= 310 && c <= 319) return BinType::Bytes;
    if (c >= 320 && c <= 369) return BinType::String;
    if (c >= 370 && c <= 389) return BinType::Int16;
    if (c >= 390 && c <= 399) return BinType::String;
    if (c >= 400 && c <= 409) return BinType::Int16;
    if (c >= 410 && c <= 419) return BinType::String;
    if (c >= 420 && c <= 429) return BinType::Int32;
    if (c >= 430 && c <= 439) return BinType::String;
    if (c >= 440 && c <= 459) return BinType::Int32;
    if (c >= 460 && c <= 469) return BinType::Double;
    if (c >= 470 && c <= 481) return BinType::String;
    if (c == 999) return BinType::String;
    if (c >= 1000 && c <= 1003) return BinType::String;
    if (c == 1004) return BinType::Bytes;
    if (c >= 1005 && c <= 1009) return BinType::String;
    if (c >= 1010 && c <= 1059) return BinType::Double;
    if (c >= 1060 && c <= 1070) return BinType::Int16;
    if (c == 1071) return BinType::Int32;
    return BinType::Invalid;
}

// Walks the buffer once with pos_, turning each group into a code and the text of its value, and
// hands each to the Builder, which decides when the document is complete.
class BinaryParser {
  public:
    // pos_ already stands past the binary sentinel here, so pos_ + 1 is the second byte of the
    // first group. With one-byte codes that byte is the 'S' of "SECTION". With two-byte codes it
    // is the high byte of code 0.
    BinaryParser(const char* data, std::size_t n) : data_(data), n_(n) {
        // R12 writes one-byte group codes; later versions two bytes. The first group is
        // "0 SECTION" either way, so the byte after the first code byte tells them apart.
        short_codes_ = pos_ + 1 < n_ && data_[pos_ + 1] == 'S';
    }

    // A binary file has no line ends of its own, so groups created later are written with a single
    // LF. Each group's start offset `at` is kept only for error messages. Bytes left after the
    // builder reports done are not stored.
    void run(DocData& d) {
        d.eol = std::string(1, '\n');
        d.binary = true;
        Builder b(d);
        std::string value;
        while (pos_ < n_ && !b.done()) {
            const std::size_t at = pos_;
            const int code = read_code(at);
            // The string is reused for every group so its buffer is not reallocated. It must be
            // cleared because read_value only appends.
            value.clear();
            read_value(code, at, value);
            const Tag t = d.make_tag(code, value);
            b.add(t, [&] { return "byte offset " + std::to_string(at); });
        }
        b.finish("byte offset " + std::to_string(pos_));
    }

  private:
    // Throws when fewer than k bytes remain after pos_. The test subtracts from n_ instead of
    // adding to pos_.
    void need(std::size_t k, std::size_t at) const {
        if (k > n_ - pos_)
            throw Error("DXF: binary file truncated at byte offset " + std::to_string(at));
    }
    // The little-endian 16-bit value at p, assembled byte by byte, so it does not depend on the
    // host's byte order. For example, bytes 39 04 give 0x0439 = 1081. The caller checks that two
    // bytes are there.
    unsigned u16(std::size_t p) const {
        return static_cast<unsigned>(static_cast<unsigned char>(data_[p])) |
               (static_cast<unsigned>(static_cast<unsigned char>(data_[p + 1])) << 8);
    }
    // Copies a T out with memcpy, so the data needs no alignment. The bound is checked first and
    // pos_ then moves past the value.
    template <class T>
    T take(std::size_t at) {
        need(sizeof(T), at);
        T v;
        std::memcpy(&v, data_ + pos_, sizeof(T));  // little endian on every platform we build for
        pos_ += sizeof(T);
        return v;
    }

    // With one-byte codes, the byte 255 is an escape followed by the real code in two bytes. This
    // lets R12 files hold codes above 254: bytes FF E8 03 give code 1000.
    int read_code(std::size_t at) {
        int code;
        if (short_codes_) {
            need(1, at);
            code = static_cast<unsigned char>(data_[pos_++]);
            if (code == 255) {
                need(2, at);
                code = static_cast<int>(u16(pos_));
                pos_ += 2;
            }
        } else {
            need(2, at);
            code = static_cast<int>(u16(pos_));
            pos_ += 2;
        }
        return code;
    }

    // The value of group `code` as text, appended to the empty `value`.
    void read_value(int code, std::size_t at, std::string& value) {
        switch (bin_type(code)) {
            case BinType::Invalid:
                throw Error("DXF: invalid group code " + std::to_string(code) + " at byte offset " +
                            std::to_string(at));
            // The text runs to the next nul byte. That nul is consumed but not kept. With no nul
            // before the end, the file is taken as truncated.
            case BinType::String: {
                const void* z = std::memchr(data_ + pos_, '\0', n_ - pos_);
                if (!z)
                    throw Error("DXF: binary file truncated at byte offset " + std::to_string(at));
                const std::size_t e = static_cast<const char*>(z) - data_;
                value.assign(data_ + pos_, e - pos_);
                pos_ = e + 1;
                break;
            }
            // Non-finite values are refused, so every double has a plain decimal text like the one
            // an ASCII file would hold.
            case BinType::Double: {
                const double v = take<double>(at);
                if (!std::isfinite(v))
                    throw Error("DXF: invalid number for group code " + std::to_string(code) +
                                " at byte offset " + std::to_string(at));
                value = format_double(v);
                break;
            }
            case BinType::Int16: {
                need(2, at);
                // Going through int16_t makes the two bytes signed: FF FF becomes "-1", not
                // "65535".
                value = std::to_string(static_cast<std::int16_t>(u16(pos_)));
                pos_ += 2;
                break;
            }
            case BinType::Int32:
                value = std::to_string(take<std::int32_t>(at));
                break;
            case BinType::Int64:
                value = std::to_string(take<std::int64_t>(at));
                break;
            // Any nonzero byte counts as true.
            case BinType::Bool:
                need(1, at);
                value.push_back(data_[pos_++] ? '1' : '0');
                break;
            case BinType::Bytes:
                read_bytes(at, value);
                break;
        }
    }

    // A length byte and that many bytes, written as hexadecimal digits.
    void read_bytes(std::size_t at, std::string& value) {
        // One length byte allows 0..255 data bytes, each written as two upper-case hex digits. For
        // example, length 2 with bytes 0A FF gives "0AFF".
        need(1, at);
        const std::size_t len = static_cast<unsigned char>(data_[pos_++]);
        need(len, at);
        static const char hex[] = "0123456789ABCDEF";
        for (std::size_t i = 0; i < len; ++i) {
            const auto c = static_cast<unsigned char>(data_[pos_ + i]);
            value += hex[c >> 4];
            value += hex[c & 15];
        }
        pos_ += len;
    }

    const char* data_;
    std::size_t n_;
    // Starts past the sentinel that marks a binary file; the constructor's look at the first group
    // depends on this.
    std::size_t pos_ = kBinarySentinel.size();
    bool short_codes_ = false;
};

}  // namespace

void parse_binary(DocData& d, const char* data, std::size_t n) {
    BinaryParser(data, n).run(d);
}

}  // namespace qv::dxf::detail
