// Reading ASCII and binary DXF into tags, sections and records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dxf/detail/internal.h"
#include "platform/error.h"

namespace qv::dxf::detail {

// ---- Arena ----------------------------------------------------------------------------

const char* Arena::adopt(std::string&& bytes) {
    auto s = std::make_shared<const std::string>(std::move(bytes));
    const char* p = s->data();
    chunks_.push_back(std::move(s));
    return p;
}

char* Arena::alloc(std::size_t n) {
    if (n > cap_ - used_ || !cur_) {
        const std::size_t size = std::max<std::size_t>(n, 64 * 1024);
        auto v = std::make_shared<std::vector<char>>(size);
        cur_ = v->data();
        used_ = 0;
        cap_ = size;
        chunks_.push_back(std::move(v));
    }
    char* p = cur_ + used_;
    used_ += n;
    return p;
}

// ---- Numbers ---------------------------------------------------------------------------

std::optional<double> parse_double(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> parse_int(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size()) return v;
    // Some writers put integers as "1.0".
    if (auto d = parse_double(s); d && *d == std::floor(*d) && std::abs(*d) < 9e15)
        return static_cast<long long>(*d);
    return std::nullopt;
}

bool is_float_code(int c) {
    return (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) ||
           (c >= 460 && c <= 469) || (c >= 1010 && c <= 1059);
}

std::string format_double(double v) {
    if (v == 0) return "0.0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, p);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// ---- DocData ---------------------------------------------------------------------------

int DocData::find_section(std::string_view name) const {
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].name == name) return static_cast<int>(i);
    return -1;
}

Tag DocData::make_tag(int code, std::string_view value) {
    char codebuf[16];
    auto [p, ec] = std::to_chars(codebuf, codebuf + sizeof codebuf, code);
    std::string_view cs(codebuf, p - codebuf);
    const std::size_t pad = cs.size() < 3 ? 3 - cs.size() : 0;
    const std::size_t n = pad + cs.size() + eol.size() + value.size() + eol.size();
    char* out = arena.alloc(n);
    char* w = out;
    std::memset(w, ' ', pad);
    w += pad;
    std::memcpy(w, cs.data(), cs.size());
    w += cs.size();
    std::memcpy(w, eol.data(), eol.size());
    w += eol.size();
    Tag t;
    t.raw = out;
    t.val_off = static_cast<std::uint16_t>(w - out);
    std::memcpy(w, value.data(), value.size());
    w += value.size();
    std::memcpy(w, eol.data(), eol.size());
    t.raw_len = static_cast<std::uint32_t>(n);
    t.val_eol = static_cast<std::uint16_t>(eol.size()) & 3;
    t.code = static_cast<std::uint16_t>(code) & 0xFFF;
    return t;
}

std::string DocData::where(const Tag& t) const {
    if (!origin || t.raw < origin || t.raw >= origin + origin_len) return {};
    const std::size_t target = static_cast<std::size_t>(t.raw - origin);
    std::size_t from = 0, line = 1;
    auto it = std::upper_bound(line_marks.begin(), line_marks.end(),
                               std::make_pair(target, ~std::size_t(0)));
    if (it != line_marks.begin()) {
        --it;
        from = it->first;
        line = it->second;
    }
    // Count line ends up to the tag (CR LF, CR CR LF, LF or CR each end one line).
    for (std::size_t p = from; p < target; ++p) {
        if (origin[p] == '\n') {
            ++line;
        } else if (origin[p] == '\r') {
            const bool before_lf =
                p + 1 < target &&
                (origin[p + 1] == '\n' ||
                 (origin[p + 1] == '\r' && p + 2 < target && origin[p + 2] == '\n'));
            if (!before_lf) ++line;
        }
    }
    return "line " + std::to_string(line);
}

// ---- Structure -------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxTagBytes = 0xFFFFFFFFu;

// Builds sections from a stream of tags; `pos(i)` describes where tag i came from.
class Builder {
  public:
    explicit Builder(DocData& d) : d_(d) {}

    template <class Where>
    void add(const Tag& t, Where&& where) {
        switch (state_) {
            case State::Top:
                if (t.code == 999) {
                    leading_.push_back(t);
                } else if (t.code == 0 && iequals(trim(t.value()), "SECTION")) {
                    Section s;
                    s.leading = std::move(leading_);
                    leading_.clear();
                    s.head0 = t;
                    d_.sections.push_back(std::move(s));
                    state_ = State::Name;
                } else if (t.code == 0 && iequals(trim(t.value()), "EOF")) {
                    d_.trailer = std::move(leading_);
                    leading_.clear();
                    d_.trailer.push_back(t);
                    state_ = State::Done;
                } else {
                    throw Error("DXF: expected a SECTION at " + where() + ", found group " +
                                std::to_string(t.code) + " '" + shown(t.value()) + "'");
                }
                break;
            case State::Name: {
                if (t.code != 2) throw Error("DXF: section without a name at " + where());
                Section& s = d_.sections.back();
                s.head2 = t;
                std::string n(trim(t.value()));
                for (char& c : n) c = ascii_upper(c);
                s.name = n;
                // Room for every group still to come: untouched capacity costs no memory
                // and the big section then grows without copying.
                if (remaining_tags_ > 1024) {
                    s.tags.reserve(remaining_tags_);
                    s.records.reserve(remaining_tags_ / 4);
                }
                state_ = State::Body;
                break;
            }
            case State::Body: {
                Section& s = d_.sections.back();
                if (t.code == 0) {
                    const auto v = trim(t.value());
                    if (iequals(v, "ENDSEC")) {
                        close_record(s);
                        s.end = t;
                        if (s.tags.capacity() > 2 * s.tags.size() + 1024) s.tags.shrink_to_fit();
                        if (s.records.capacity() > 2 * s.records.size() + 1024)
                            s.records.shrink_to_fit();
                        state_ = State::Top;
                        return;
                    }
                    if (iequals(v, "SECTION") || iequals(v, "EOF"))
                        throw Error("DXF: section " + s.name +
                                    " is not closed (ENDSEC missing) at " + where());
                    close_record(s);
                    open_ = true;
                    rec_begin_ = static_cast<std::uint32_t>(s.tags.size());
                } else if (!open_) {
                    open_ = true;
                    rec_begin_ = static_cast<std::uint32_t>(s.tags.size());
                }
                s.tags.push_back(t);
                break;
            }
            case State::Done:
                break;
        }
    }

    bool done() const { return state_ == State::Done; }
    // An upper bound of the groups still to come (for reserving), updated by the parser.
    std::size_t remaining_tags_ = 0;

    void finish(const std::string& where_end) {
        if (state_ == State::Name || state_ == State::Body)
            throw Error("DXF: the file ends inside section " +
                        (d_.sections.back().name.empty() ? std::string("(unnamed)")
                                                         : d_.sections.back().name) +
                        " (truncated?) at " + where_end);
        if (d_.sections.empty()) throw Error("DXF: no sections found (not a DXF file?)");
        if (state_ == State::Top) d_.trailer = std::move(leading_);
    }

    static std::string shown(std::string_view v) {
        std::string s(v.substr(0, 40));
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 32) c = '?';
        return s;
    }

  private:
    void close_record(Section& s) {
        if (open_) {
            s.records.push_back({rec_begin_, static_cast<std::uint32_t>(s.tags.size()), false});
            open_ = false;
        }
    }

    enum class State { Top, Name, Body, Done };
    DocData& d_;
    State state_ = State::Top;
    std::vector<Tag> leading_;
    bool open_ = false;
    std::uint32_t rec_begin_ = 0;
};

// ---- ASCII -----------------------------------------------------------------------------

void parse_ascii(DocData& d, const char* data, std::size_t n) {
    d.origin = data;
    d.origin_len = n;
    std::size_t pos = 0;
    std::size_t line = 1;
    // A byte order mark is kept as part of the first group's text.
    const bool bom = n >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    if (bom) pos = 3;
    // The first line end seen becomes the one for new groups (set once parsing is done).
    std::string_view eol_seen;

    // Reads one line starting at `p`; returns the end of its content (line end excluded)
    // and moves `p` past the line end. `had_eol` tells whether a line end was found.
    // LF, CR LF and a lone CR each end a line; so does CR CR LF, which a faulty writer
    // once produced for CR LF files and which is read back as one line end.
    auto read_line = [&](std::size_t& p, bool& had_eol) {
        const char* s = data + p;
        const void* nl = std::memchr(s, '\n', n - p);
        std::size_t e = nl ? static_cast<const char*>(nl) - data : n;
        // A lone CR also ends a line: look for one before the LF.
        const void* cr = std::memchr(s, '\r', e - p);
        if (cr) {
            const std::size_t c = static_cast<const char*>(cr) - data;
            if (nl && (c + 1 == e || (c + 2 == e && data[c + 1] == '\r'))) {
                if (eol_seen.empty()) eol_seen = "\r\n";
                p = e + 1;
            } else {
                if (eol_seen.empty()) eol_seen = "\r";
                p = c + 1;
            }
            had_eol = true;
            return c;
        }
        if (nl) {
            if (eol_seen.empty()) eol_seen = "\n";
            p = e + 1;
            had_eol = true;
        } else {
            p = n;
            had_eol = false;
        }
        return e;
    };

    Builder b(d);
    std::size_t total_lines = static_cast<std::size_t>(std::count(data, data + n, '\n'));
    if (total_lines == 0) total_lines = static_cast<std::size_t>(std::count(data, data + n, '\r'));
    std::size_t last_mark = 0;
    while (pos < n && !b.done()) {
        b.remaining_tags_ = total_lines > line ? (total_lines - line) / 2 + 2 : 2;
        const std::size_t tag_start = (bom && pos == 3) ? 0 : pos;
        const std::size_t code_line = line;
        if (code_line / 1024 != last_mark) {
            last_mark = code_line / 1024;
            d.line_marks.emplace_back(tag_start, code_line);
        }
        bool eol1 = false, eol2 = false;
        const std::size_t code_begin = pos;
        const std::size_t code_end = read_line(pos, eol1);
        std::string_view code_text = trim({data + code_begin, code_end - code_begin});
        if (!eol1) {
            if (code_text.empty()) {  // trailing blanks without a line end
                pos = code_begin;
                break;
            }
            throw Error("DXF: the file ends after the group code at line " +
                        std::to_string(code_line) + " (truncated?)");
        }
        ++line;
        if (pos >= n) {
            if (code_text.empty()) {
                pos = code_begin;
                break;
            }
            throw Error("DXF: the file ends after the group code at line " +
                        std::to_string(code_line) + " (truncated?)");
        }
        const std::size_t val_begin = pos;
        const std::size_t val_end = read_line(pos, eol2);
        if (eol2) ++line;
        auto code = parse_int(code_text);
        if (!code || code_text.find('.') != std::string_view::npos || *code < 0 || *code > 1071)
            throw Error("DXF: invalid group code '" + Builder::shown(code_text) + "' at line " +
                        std::to_string(code_line));
        if (pos - tag_start > kMaxTagBytes)
            throw Error("DXF: line too long at line " + std::to_string(code_line));
        Tag t;
        t.raw = data + tag_start;
        t.raw_len = static_cast<std::uint32_t>(pos - tag_start);
        if (val_begin - tag_start > Tag::kMaxValOff)
            throw Error("DXF: line too long at line " + std::to_string(code_line));
        t.val_off = static_cast<std::uint16_t>(val_begin - tag_start);
        t.val_eol = static_cast<std::uint16_t>(pos - val_end) & 3;
        t.code = static_cast<std::uint16_t>(*code) & 0xFFF;
        if (is_float_code(t.code) && !parse_double(t.value()))
            throw Error("DXF: invalid number '" + Builder::shown(t.value()) + "' for group code " +
                        std::to_string(t.code) + " at line " + std::to_string(code_line + 1));
        b.add(t, [&] { return "line " + std::to_string(code_line); });
    }
    b.finish("line " + std::to_string(line));
    if (!eol_seen.empty()) d.eol = std::string(eol_seen);
    if (pos < n) d.tail.assign(data + pos, n - pos);
}

// ---- Binary ----------------------------------------------------------------------------

constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

enum class BinType { String, Double, Int16, Int32, Int64, Bool, Bytes, Invalid };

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

void parse_binary(DocData& d, const char* data, std::size_t n) {
    d.eol = std::string(1, '\n');
    d.binary = true;
    std::size_t pos = kBinarySentinel.size();
    // R12 writes one-byte group codes; later versions two bytes. The first group is
    // "0 SECTION" either way, so the byte after the first code byte tells them apart.
    const bool short_codes = pos + 1 < n && data[pos + 1] == 'S';
    auto need = [&](std::size_t k, std::size_t at) {
        if (k > n - pos)
            throw Error("DXF: binary file truncated at byte offset " + std::to_string(at));
    };
    auto u16 = [&](std::size_t p) {
        return static_cast<unsigned>(static_cast<unsigned char>(data[p])) |
               (static_cast<unsigned>(static_cast<unsigned char>(data[p + 1])) << 8);
    };
    Builder b(d);
    std::string value;
    while (pos < n && !b.done()) {
        const std::size_t at = pos;
        int code;
        if (short_codes) {
            need(1, at);
            code = static_cast<unsigned char>(data[pos++]);
            if (code == 255) {
                need(2, at);
                code = static_cast<int>(u16(pos));
                pos += 2;
            }
        } else {
            need(2, at);
            code = static_cast<int>(u16(pos));
            pos += 2;
        }
        const BinType type = bin_type(code);
        value.clear();
        switch (type) {
            case BinType::Invalid:
                throw Error("DXF: invalid group code " + std::to_string(code) + " at byte offset " +
                            std::to_string(at));
            case BinType::String: {
                const void* z = std::memchr(data + pos, '\0', n - pos);
                if (!z)
                    throw Error("DXF: binary file truncated at byte offset " + std::to_string(at));
                const std::size_t e = static_cast<const char*>(z) - data;
                value.assign(data + pos, e - pos);
                pos = e + 1;
                break;
            }
            case BinType::Double: {
                need(8, at);
                double v;
                std::memcpy(&v, data + pos, 8);  // little endian on every platform we build for
                pos += 8;
                if (!std::isfinite(v))
                    throw Error("DXF: invalid number for group code " + std::to_string(code) +
                                " at byte offset " + std::to_string(at));
                value = format_double(v);
                break;
            }
            case BinType::Int16: {
                need(2, at);
                value = std::to_string(static_cast<std::int16_t>(u16(pos)));
                pos += 2;
                break;
            }
            case BinType::Int32: {
                need(4, at);
                std::int32_t v;
                std::memcpy(&v, data + pos, 4);
                pos += 4;
                value = std::to_string(v);
                break;
            }
            case BinType::Int64: {
                need(8, at);
                std::int64_t v;
                std::memcpy(&v, data + pos, 8);
                pos += 8;
                value = std::to_string(v);
                break;
            }
            case BinType::Bool:
                need(1, at);
                value.push_back(data[pos++] ? '1' : '0');  // `value` is empty here
                break;
            case BinType::Bytes: {
                need(1, at);
                const std::size_t len = static_cast<unsigned char>(data[pos++]);
                need(len, at);
                static const char hex[] = "0123456789ABCDEF";
                for (std::size_t i = 0; i < len; ++i) {
                    const auto c = static_cast<unsigned char>(data[pos + i]);
                    value += hex[c >> 4];
                    value += hex[c & 15];
                }
                pos += len;
                break;
            }
        }
        const Tag t = d.make_tag(code, value);
        b.add(t, [&] { return "byte offset " + std::to_string(at); });
    }
    b.finish("byte offset " + std::to_string(pos));
}

}  // namespace

void parse(DocData& d, std::string&& bytes) {
    if (bytes.empty()) throw Error("DXF: the file is empty");
    const std::size_t n = bytes.size();
    const char* data = d.arena.adopt(std::move(bytes));
    if (n >= kBinarySentinel.size() &&
        std::string_view(data, kBinarySentinel.size()) == kBinarySentinel)
        parse_binary(d, data, n);
    else
        parse_ascii(d, data, n);
}

}  // namespace qv::dxf::detail
