// Reading ASCII and binary DXF into tags, sections and records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dxf/detail/internal.h"
#include "platform/dxf/detail/section_builder.h"
#include "platform/error.h"

namespace qv::dxf::detail {

// ---- Arena ----------------------------------------------------------------------------

const char* Arena::adopt(std::string&& bytes) {
    // The buffer moves into a shared string kept in chunks_, so the returned pointer stays valid
    // while any copy of the arena still holds that chunk; tags parsed from the file point straight
    // into it.
    auto s = std::make_shared<const std::string>(std::move(bytes));
    const char* p = s->data();
    chunks_.push_back(std::move(s));
    return p;
}

char* Arena::alloc(std::size_t n) {
    // A new chunk is started when `n` does not fit or when cur_ is null, which a copy or
    // copy-assignment leaves behind, so a chunk another arena shares is never written again.
    if (n > cap_ - used_ || !cur_) {
        // Chunks are at least 64 KiB; a larger request gets a chunk of exactly `n` bytes.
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
    // from_chars rejects a leading '+', so it is dropped here first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole trimmed text must be consumed ("1.5x" fails), and infinities and NaN are refused.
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
    // Both 0 and -0 give "0.0".
    if (v == 0) return "0.0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, p);
    // A bare integer such as "3" becomes "3.0" so that it reads as a real; exponent forms and
    // "inf"/"nan" (which contain 'n') are left alone.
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
    // The code is right-aligned in three columns, as append_group does. Code 10 with eol "\r\n"
    // and value "1.5": pad 1, n = 1+2+2+3+2 = 10, val_off = 5.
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
    // The masks fit the bitfields: code keeps 12 bits, val_eol 2 bits.
    t.val_eol = static_cast<std::uint16_t>(eol.size()) & 3;
    t.code = static_cast<std::uint16_t>(code) & 0xFFF;
    return t;
}

void append_group(std::string& out, int code, std::string_view value, std::string_view eol) {
    char codebuf[16];
    auto [p, ec] = std::to_chars(codebuf, codebuf + sizeof codebuf, code);
    const std::string_view cs(codebuf, p - codebuf);
    if (cs.size() < 3) out.append(3 - cs.size(), ' ');
    out += cs;
    out += eol;
    out += value;
    out += eol;
}

std::string DocData::where(const Tag& t) const {
    if (!origin || t.raw < origin || t.raw >= origin + origin_len) return {};
    const std::size_t target = static_cast<std::size_t>(t.raw - origin);
    std::size_t from = 0, line = 1;
    // Pairing target with the largest line number finds the last mark at or before target, a mark
    // exactly at target included.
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
            // A CR followed by LF or by CR LF does not end a line itself, so "\r\r\n" counts once.
            const bool before_lf =
                p + 1 < target &&
                (origin[p + 1] == '\n' ||
                 (origin[p + 1] == '\r' && p + 2 < target && origin[p + 2] == '\n'));
            if (!before_lf) ++line;
        }
    }
    return "line " + std::to_string(line);
}

void parse(DocData& d, std::string&& bytes) {
    // An empty file is refused before anything is adopted; otherwise the bytes move into the arena
    // so tags can point into them, and a file opening with the full sentinel is read as binary.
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
