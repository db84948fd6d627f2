#pragma once
// The tag-level storage behind qv::dxf::Document.
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::dxf::detail {

// One group: its text as written (code line and value line with their line ends) and
// where the value sits inside that text. The bytes live in the document's Arena.
// 16 bytes: a drawing holds millions of these.
struct Tag {
    const char* raw = nullptr;
    std::uint32_t raw_len = 0;
    std::uint16_t val_off = 0;      // where the value starts in raw
    std::uint16_t code : 12 = 0;    // 0..1071
    std::uint16_t val_eol : 2 = 0;  // bytes of the value line's line end (0..3)

    static constexpr std::size_t kMaxValOff = 0xFFFF;

    std::string_view value() const { return {raw + val_off, raw_len - val_off - val_eol}; }
    std::string_view text() const { return {raw, raw_len}; }
    bool is(int c, std::string_view v) const { return code == c && value() == v; }
};

// Append-only byte storage shared by copies of a document. A chunk is never written
// again once another document may see it, so copies stay independent.
class Arena {
  public:
    Arena() = default;
    Arena(const Arena& o) : chunks_(o.chunks_) {}  // the copy starts a fresh chunk
    Arena& operator=(const Arena& o) {
        chunks_ = o.chunks_;
        cur_ = nullptr;
        used_ = cap_ = 0;
        return *this;
    }
    Arena(Arena&&) noexcept = default;
    Arena& operator=(Arena&&) noexcept = default;

    // Keeps a whole buffer (the file read) alive; returns its bytes.
    const char* adopt(std::string&& bytes);
    // Copies `n` bytes into the arena and returns where they are.
    char* alloc(std::size_t n);

  private:
    std::vector<std::shared_ptr<const void>> chunks_;
    char* cur_ = nullptr;
    std::size_t used_ = 0, cap_ = 0;
};

// A run of tags that starts at a group 0 (an entity, a table entry, an object); the
// header's content is one record without a group 0.
struct Record {
    std::uint32_t begin = 0, end = 0;  // into Section::tags
    bool deleted = false;
    // 1 + the index of the source of the vertex groups written after the record's own
    // (DocImpl::deferred); 0: none.
    std::uint32_t deferred = 0;
};

struct Section {
    std::vector<Tag> leading;  // groups before "0 SECTION" (comments)
    Tag head0, head2;          // 0 SECTION, 2 <name>
    std::string name;          // upper case
    std::vector<Tag> tags;
    std::vector<Record> records;
    bool has_end = true;
    Tag end;  // 0 ENDSEC
};

struct DocData {
    Arena arena;
    std::vector<Section> sections;
    std::vector<Tag> trailer;      // 0 EOF and groups after the last section
    std::string tail;              // bytes after the last complete group (kept verbatim)
    const char* origin = nullptr;  // the ASCII file's bytes, for line numbers in messages
    std::size_t origin_len = 0;
    // (byte offset, line number) of a group start every 1024 lines or so, so that a
    // message finds its line without counting from the top of a large file.
    std::vector<std::pair<std::size_t, std::size_t>> line_marks;
    bool binary = false;
    std::string eol = "\n";         // line end for new groups
    std::uint64_t next_handle = 0;  // 0: not computed yet

    int find_section(std::string_view name) const;
    Tag make_tag(int code, std::string_view value);
    // Where a tag came from, for messages: "line N" or "" for groups made here.
    std::string where(const Tag& t) const;
};

// Parses a whole file into `d`; throws qv::Error.
void parse(DocData& d, std::string&& bytes);

inline char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}
inline bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}
inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}
// The name, trimmed, in upper case: the key names are compared by.
inline std::string upper(std::string_view s) {
    std::string r(trim(s));
    for (char& c : r) c = ascii_upper(c);
    return r;
}
// The entities that belong to the POLYLINE or INSERT before them.
inline bool is_follower(std::string_view type) {
    return type == "VERTEX" || type == "SEQEND" || type == "ATTRIB";
}
std::optional<double> parse_double(std::string_view s);
std::optional<long long> parse_int(std::string_view s);
// The group codes whose values are floating point numbers.
bool is_float_code(int code);
std::string format_double(double v);
// Appends group `code` with `value` as make_tag writes it.
void append_group(std::string& out, int code, std::string_view value, std::string_view eol);

}  // namespace qv::dxf::detail
