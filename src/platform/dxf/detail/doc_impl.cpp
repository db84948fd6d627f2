// The document's state: its encoding, header variables, block index, handles, layers,
// and the writing of its groups.
#include <algorithm>
#include <charconv>
#include <functional>
#include <unordered_map>

#include "platform/dxf/detail/codepages.h"
#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf::detail {

namespace {

// Accepts "AC" or "ac" followed by exactly four digits, after trimming. " AC1021 " gives 1021,
// while "AC101X" or "AC10150" fall back to 1009, as does any other text.
int version_number(std::string_view v) {
    // "AC1015" -> 1015; unknown -> 1009
    v = trim(v);
    if (v.size() == 6 && (v.substr(0, 2) == "AC" || v.substr(0, 2) == "ac")) {
        int n = 0;
        auto [p, ec] = std::from_chars(v.data() + 2, v.data() + 6, n);
        if (ec == std::errc() && p == v.data() + 6) return n;
    }
    return 1009;
}

// Writes one code point as one to four UTF-8 bytes, chosen by its size. For example, U+00E9
// becomes C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// The lead byte's top bits give the sequence length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
// 4. Any other lead byte gives 0. A bad lead, a missing or wrong continuation byte, or a sequence
// cut off by the end yields one U+FFFD and advances a single byte, so decoding picks up again at
// the next byte.
std::u32string utf8_to_u32(std::string_view s) {
    std::u32string out;
    // Never more code points than input bytes, so this reserve is enough.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Bits are folded in even after a bad continuation byte; that partial value is thrown
            // away when ok is false.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += len;
    }
    return out;
}

// Falls back to 1009 when there is no header or no $ACADVER.
int DocImpl::version_num() const {
    auto v = header_value("$ACADVER");
    return v ? version_number(*v) : 1009;
}

// Scans the header's tags in order for a group 9 whose trimmed text equals `name` exactly, case
// included. Returns the trimmed text of the tag right after it, which is the variable's first
// value group.
std::optional<std::string> DocImpl::header_value(std::string_view name) const {
    const int hs = find_section("HEADER");
    if (hs < 0) return std::nullopt;
    const Section& s = sections[hs];
    for (std::size_t i = 0; i + 1 < s.tags.size(); ++i)
        if (s.tags[i].code == 9 && trim(s.tags[i].value()) == name)
            return std::string(trim(s.tags[i + 1].value()));
    return std::nullopt;
}

// Recomputes the state that is derived from the sections: the text encoding and the block index.
// Files from AC1021 on are UTF-8. Older ones use the code page named by $DWGCODEPAGE, or 1252.
void DocImpl::refresh() {
    const int ver = version_num();
    utf8 = ver >= 1021;
    codepage = 1252;
    if (auto cp = header_value("$DWGCODEPAGE")) {
        std::string u = upper(*cp);
        int n = 0;
        // Names of the old DOS code pages of the same scripts.
        if (u == "BIG5")
            n = 950;
        else if (u == "GB2312")
            n = 936;
        else if (u == "KSC5601")
            n = 949;
        else if (auto digits = u.find_first_of("0123456789"); digits != std::string::npos)
            std::from_chars(u.data() + digits, u.data() + u.size(), n);
        // Only code pages that have a table or a converter are taken, so decode_bytes and encode
        // always have a way to convert.
        if (codepage_table(n) || multibyte_codepage(n)) codepage = n;
    }
    // Block index.
    blocks.clear();
    block_order.clear();
    const int bs = find_section("BLOCKS");
    if (bs >= 0) {
        const Section& s = sections[bs];
        BlockInfo* cur = nullptr;
        // Each BLOCK record starts an entry whose entities are records [first, last). Every record
        // after it extends last, and ENDBLK ends the entry at itself. For example, BLOCK at 4,
        // entities at 5 and 6, and ENDBLK at 7 give first 5 and last 7.
        for (std::uint32_t r = 0; r < s.records.size(); ++r) {
            const Record& rec = s.records[r];
            const std::string_view type = trim(s.tags[rec.begin].value());
            if (s.tags[rec.begin].code != 0) continue;
            if (type == "BLOCK") {
                std::string name;
                for (std::uint32_t i = rec.begin; i < rec.end; ++i)
                    if (s.tags[i].code == 2) {
                        name = std::string(trim(s.tags[i].value()));
                        break;
                    }
                BlockInfo info;
                info.section = static_cast<std::uint32_t>(bs);
                info.block_record = r;
                info.first = r + 1;
                info.last = r + 1;
                info.name = name;
                const std::string key = upper(name);
                // Keys are upper case, so lookups ignore case. A repeated name keeps the first
                // definition, and cur becomes null so the duplicate's records extend nothing.
                auto [it, inserted] = blocks.emplace(key, info);
                if (inserted) block_order.push_back(key);
                cur = inserted ? &it->second : nullptr;
            } else if (type == "ENDBLK") {
                if (cur) cur->last = r;
                cur = nullptr;
            } else if (cur) {
                cur->last = r + 1;
            }
        }
    }
}

// Case-insensitive lookup; the error message shows the name decoded to UTF-8.
const BlockInfo& DocImpl::block(std::string_view name) const {
    auto it = blocks.find(upper(name));
    if (it == blocks.end()) throw Error("DXF: block '" + decode(name) + "' is not defined");
    return it->second;
}

// First converts the bytes to UTF-8, then replaces each \U+XXXX escape with its character. For
// example, "A\U+00E9" becomes "Aé". An escape needs exactly four hex digits and a nonzero value;
// anything else stays as literal text.
std::string DocImpl::decode(std::string_view raw) const {
    const std::string out = decode_bytes(raw);
    // \U+XXXX escapes.
    std::string res;
    res.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\' && i + 7 <= out.size() && (out[i + 1] == 'U' || out[i + 1] == 'u') &&
            out[i + 2] == '+') {
            unsigned v = 0;
            auto [p, ec] = std::from_chars(out.data() + i + 3, out.data() + i + 7, v, 16);
            if (ec == std::errc() && p == out.data() + i + 7 && v > 0) {
                append_utf8(res, v);
                // Together with the loop's ++i, this skips all seven characters of the escape.
                i += 6;
                continue;
            }
        }
        res += out[i];
    }
    return res;
}

// UTF-8 documents are decoded and re-encoded, so malformed sequences come out as U+FFFD.
// Single-byte code pages keep ASCII bytes as they are and map 0x80..0xFF through the table.
std::string DocImpl::decode_bytes(std::string_view raw) const {
    std::string out;
    out.reserve(raw.size());
    if (utf8) {
        for (char32_t cp : utf8_to_u32(raw)) append_utf8(out, cp);
    } else if (multibyte_codepage(codepage)) {
        out = multibyte_to_utf8(raw, codepage);
    } else {
        const char16_t* table = codepage_table(codepage);
        for (char ch : raw) {
            const auto c = static_cast<unsigned char>(ch);
            append_utf8(out, c < 0x80 ? char32_t(c) : char32_t(table[c - 0x80]));
        }
    }
    return out;
}

// The reverse of decode. ASCII always passes through unchanged. When writing UTF-8, every other
// character is encoded as UTF-8. For a single-byte code page, the table is searched linearly for
// the character; a character it lacks is written as a \U+XXXX escape, which decode turns back into
// the character.
std::string DocImpl::encode(std::string_view text, bool to_utf8, int cp) {
    if (!to_utf8 && multibyte_codepage(cp)) return multibyte_from_utf32(utf8_to_u32(text), cp);
    std::string out;
    const char16_t* table = codepage_table(cp);
    for (char32_t c : utf8_to_u32(text)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (to_utf8) {
            append_utf8(out, c);
            continue;
        }
        int byte = -1;
        if (table)
            for (int k = 0; k < 128; ++k)
                if (table[k] == c) {
                    byte = 0x80 + k;
                    break;
                }
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else {
            append_unicode_escape(out, c);
        }
    }
    return out;
}

// Returns the first tag in the record with `code`, or nullptr. The reference must be valid; check
// is the test for that.
const Tag* DocImpl::find(EntityRef e, int code) const {
    const Section& s = sections[e.section];
    const Record& r = s.records[e.index];
    for (std::uint32_t i = r.begin; i < r.end; ++i)
        if (s.tags[i].code == code) return &s.tags[i];
    return nullptr;
}

// Rejects a section or record index out of range and a record marked deleted.
void DocImpl::check(EntityRef e) const {
    if (e.section >= sections.size() || e.index >= sections[e.section].records.size() ||
        sections[e.section].records[e.index].deleted)
        throw Error("DXF: invalid or removed entity reference");
}

// The upper-cased type from group 0. It is empty for a record that does not start with group 0,
// such as the header's single record.
std::string DocImpl::type_of(EntityRef e) const {
    const Section& s = sections[e.section];
    const Tag& t = s.tags[s.records[e.index].begin];
    return t.code == 0 ? upper(t.value()) : std::string();
}

// Built as the type, then " #" and the handle from group 5 if present, then " at " and where()'s
// text if that is non-empty. For example, type LINE with handle 2F begins "LINE #2F".
std::string DocImpl::describe(EntityRef e) const {
    std::string d = type_of(e);
    if (const Tag* h = find(e, 5)) d += " #" + std::string(trim(h->value()));
    const Section& s = sections[e.section];
    const std::string w = where(s.tags[s.records[e.index].begin]);
    if (!w.empty()) d += " at " + w;
    return d;
}

// Walks records [first, last), clipped to the section's size. It skips deleted records, records
// not starting with group 0, and records whose type is_follower accepts. With skip_paper it also
// skips records whose first group 67 is "1".
std::vector<EntityRef> DocImpl::entities_in(std::uint32_t sec, std::uint32_t first,
                                            std::uint32_t last, bool skip_paper) const {
    std::vector<EntityRef> out;
    const Section& s = sections[sec];
    for (std::uint32_t r = first; r < last && r < s.records.size(); ++r) {
        const Record& rec = s.records[r];
        if (rec.deleted) continue;
        const Tag& t0 = s.tags[rec.begin];
        if (t0.code != 0 || is_follower(trim(t0.value()))) continue;
        if (skip_paper) {
            bool paper = false;
            for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
                if (s.tags[i].code == 67) {
                    paper = trim(s.tags[i].value()) == "1";
                    break;
                }
            if (paper) continue;
        }
        out.push_back({sec, r});
    }
    return out;
}

// The first call seeds the counter. It takes the largest of the hex $HANDSEED, one more than the
// largest hex handle in groups 5 or 105 outside the header, and 1; values of 2^60 or more are
// ignored. For example, a largest handle of 2F and $HANDSEED 20 give 0x30: this call returns 0x30
// and the seed becomes 31.
std::uint64_t DocImpl::take_handle() {
    if (next_handle == 0) {
        std::uint64_t mx = 0;
        for (const Section& s : sections)
            for (const Tag& t : s.tags)
                if (s.name != "HEADER")
                    if (t.code == 5 || t.code == 105) {
                        std::uint64_t h = 0;
                        auto v = trim(t.value());
                        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), h, 16);
                        if (ec == std::errc() && h > mx && h < (std::uint64_t(1) << 60)) mx = h;
                    }
        std::uint64_t seed = 0;
        if (auto hs = header_value("$HANDSEED")) {
            auto [p, ec] = std::from_chars(hs->data(), hs->data() + hs->size(), seed, 16);
            if (ec != std::errc() || seed >= (std::uint64_t(1) << 60)) seed = 0;
        }
        next_handle = std::max({seed, mx + 1, std::uint64_t(1)});
    }
    const std::uint64_t h = next_handle++;
    // Writing the next free handle back keeps the saved seed ahead of every handle given out. This
    // happens only when a HEADER already exists; none is created for it.
    if (find_section("HEADER") >= 0) set_header(("$HANDSEED"), {{5, hex(next_handle)}});
    return h;
}

// Upper-case hexadecimal without leading zeros: 47 gives "2F".
std::string DocImpl::hex(std::uint64_t h) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, h, 16);
    std::string s(buf, p);
    for (char& c : s) c = ascii_upper(c);
    return s;
}

// Creates a HEADER section at the front when there is none. The first group 9 named `name` keeps
// its tag, and all its value groups up to the next group 9 or 0 are replaced by `values`. Later
// duplicates of the variable are left as they are. An absent variable is appended at the end.
void DocImpl::set_header(std::string_view name,
                         const std::vector<std::pair<int, std::string>>& values) {
    int hs = find_section("HEADER");
    if (hs < 0) {
        Section s;
        s.head0 = make_tag(0, "SECTION");
        s.head2 = make_tag(2, "HEADER");
        s.name = "HEADER";
        s.end = make_tag(0, "ENDSEC");
        sections.insert(sections.begin(), std::move(s));
        hs = 0;
    }
    Section& s = sections[hs];
    std::vector<Tag> out;
    out.reserve(s.tags.size() + values.size() + 1);
    bool done = false;
    for (std::size_t i = 0; i < s.tags.size();) {
        if (!done && s.tags[i].code == 9 && trim(s.tags[i].value()) == name) {
            out.push_back(s.tags[i]);
            for (const auto& [c, v] : values) out.push_back(make_tag(c, v));
            done = true;
            ++i;
            while (i < s.tags.size() && s.tags[i].code != 9 && s.tags[i].code != 0) ++i;
            continue;
        }
        out.push_back(s.tags[i++]);
    }
    if (!done) {
        out.push_back(make_tag(9, name));
        for (const auto& [c, v] : values) out.push_back(make_tag(c, v));
    }
    s.tags = std::move(out);
    // The header holds no group 0: one record over all of it.
    s.records.clear();
    // Tag indices shift when values are replaced, so the single record is rebuilt to cover the new
    // tags.
    if (!s.tags.empty()) s.records.push_back({0, static_cast<std::uint32_t>(s.tags.size()), false});
}

// Returns the group 5 handle of the TABLES record BLOCK_RECORD whose name (its first group 2)
// equals *Model_Space, ignoring case. It is empty when there is no TABLES section or no such
// record.
std::string DocImpl::modelspace_owner() const {
    const int ts = find_section("TABLES");
    if (ts < 0) return {};
    const Section& s = sections[ts];
    for (const Record& r : s.records) {
        if (r.deleted || s.tags[r.begin].code != 0 ||
            trim(s.tags[r.begin].value()) != "BLOCK_RECORD")
            continue;
        std::string_view name, handle;
        for (std::uint32_t i = r.begin; i < r.end; ++i) {
            if (s.tags[i].code == 2 && name.empty()) name = trim(s.tags[i].value());
            if (s.tags[i].code == 5 && handle.empty()) handle = trim(s.tags[i].value());
        }
        if (iequals(name, "*Model_Space")) return std::string(handle);
    }
    return {};
}

// Adds a LAYER record unless a non-deleted layer of that name, compared ignoring case, is already
// in the LAYER table. A TABLE record switches `in` on when its group 2 is LAYER, and its group 5
// becomes the owner handle. The ENDTAB of that table gives the insert position.
void DocImpl::ensure_layer(const std::string& name) {
    const int ts = find_section("TABLES");
    if (ts < 0) return;
    std::uint32_t endtab = 0;
    std::string table_handle;
    bool in = false, found_table = false;
    {
        const Section& s = sections[ts];
        for (std::uint32_t r = 0; r < s.records.size(); ++r) {
            const Record& rec = s.records[r];
            const Tag& t0 = s.tags[rec.begin];
            if (t0.code != 0) continue;
            const auto type = trim(t0.value());
            if (type == "TABLE") {
                in = false;
                for (std::uint32_t i = rec.begin; i < rec.end; ++i) {
                    if (s.tags[i].code == 2) in = trim(s.tags[i].value()) == "LAYER";
                    if (s.tags[i].code == 5 && in)
                        table_handle = std::string(trim(s.tags[i].value()));
                }
                found_table = found_table || in;
            } else if (type == "ENDTAB" && in) {
                endtab = r;
                break;
            } else if (in && type == "LAYER" && !rec.deleted) {
                for (std::uint32_t i = rec.begin; i < rec.end; ++i)
                    if (s.tags[i].code == 2) {
                        if (iequals(trim(s.tags[i].value()), name)) return;
                        break;
                    }
            }
        }
    }
    // endtab 0 means "not found": an ENDTAB counts only after a LAYER TABLE record, so it can
    // never sit at record 0.
    if (!found_table || endtab == 0) return;
    // From AC1015 on, the record also gets a handle, the table as owner (330) and the subclass
    // markers. Older files get only the name, flags 0, colour 7 and linetype. `name` is written as
    // given, already in the document's encoding.
    const bool modern = version_num() >= 1015;
    std::vector<Tag> tags;
    tags.push_back(make_tag(0, "LAYER"));
    if (modern) {
        tags.push_back(make_tag(5, hex(take_handle())));
        if (!table_handle.empty()) tags.push_back(make_tag(330, table_handle));
        tags.push_back(make_tag(100, "AcDbSymbolTableRecord"));
        tags.push_back(make_tag(100, "AcDbLayerTableRecord"));
    }
    tags.push_back(make_tag(2, name));
    tags.push_back(make_tag(70, "0"));
    tags.push_back(make_tag(62, "7"));
    tags.push_back(make_tag(6, modern ? "Continuous" : "CONTINUOUS"));
    Section& s = sections[ts];
    // Tags are stored at the end of the section, but the record is inserted before ENDTAB. write
    // follows the order of the records, so the layer comes out inside its table.
    const auto begin = static_cast<std::uint32_t>(s.tags.size());
    s.tags.insert(s.tags.end(), tags.begin(), tags.end());
    s.records.insert(s.records.begin() + endtab,
                     Record{begin, static_cast<std::uint32_t>(s.tags.size()), false});
}

// Checks the colour against 0..257 and encodes the layer, "0" when empty, into the document's
// encoding. The layer may hold no line end, since each value is one line. When ENTITIES is
// missing, it is created before OBJECTS or at the end. Group 90 carries `count` as given; nothing
// compares it with what `vertices` adds through `add`.
EntityRef DocImpl::add_lwpolyline_head(std::size_t count, bool closed, std::optional<int> color,
                                       std::string_view layer,
                                       const std::function<void(const AddGroup&)>& vertices) {
    if (color && (*color < 0 || *color > 257)) throw Error("DXF: colour number out of range");
    std::string lay = encode(layer.empty() ? std::string_view("0") : layer, utf8, codepage);
    for (char c : lay)
        if (c == '\r' || c == '\n') throw Error("DXF: a layer name cannot hold a line end");

    int es = find_section("ENTITIES");
    if (es < 0) {
        Section s;
        s.head0 = make_tag(0, "SECTION");
        s.head2 = make_tag(2, "ENTITIES");
        s.name = "ENTITIES";
        s.end = make_tag(0, "ENDSEC");
        int at = find_section("OBJECTS");
        if (at < 0) at = static_cast<int>(sections.size());
        sections.insert(sections.begin() + at, std::move(s));
        es = at;
    }
    ensure_layer(lay);
    const std::string handle = hex(take_handle());
    // The handle is taken after ensure_layer, which may take one for a new layer first. The
    // Section reference is taken only after these calls.
    const std::string owner = modelspace_owner();
    Section& s = sections[es];
    const auto begin = static_cast<std::uint32_t>(s.tags.size());
    auto add = [&](int code, std::string_view v) { s.tags.push_back(make_tag(code, v)); };
    add(0, "LWPOLYLINE");
    add(5, handle);
    if (!owner.empty()) add(330, owner);
    add(100, "AcDbEntity");
    add(8, lay);
    if (color) add(62, std::to_string(*color));
    add(100, "AcDbPolyline");
    add(90, std::to_string(count));
    add(70, closed ? "1" : "0");
    vertices(add);
    s.records.push_back({begin, static_cast<std::uint32_t>(s.tags.size()), false});
    // The new record is the section's last, so its index is records.size() - 1.
    return {static_cast<std::uint32_t>(es), static_cast<std::uint32_t>(s.records.size() - 1)};
}

// Writes each section's leading tags, its two head tags, each non-deleted record's raw bytes and
// its deferred vertices. r.deferred is a 1-based index into deferred, and 0 means none. Then comes
// the section's own ENDSEC, or a generated one. Untouched groups keep the bytes they were read
// with.
void DocImpl::write(const std::function<void(std::string_view)>& sink) const {
    // Groups are gathered in a buffer that goes to the sink about a megabyte at a time.
    std::string out;
    out.reserve(1 << 20);
    auto flush = [&] {
        if (!out.empty()) sink(out);
        out.clear();
    };
    auto put = [&](const Tag& t) {
        out.append(t.raw, t.raw_len);
        if (out.size() >= (1 << 20)) flush();
    };
    auto put_vertices = [&](const Document::VertexSource& v) {
        v.each([&](double x, double y, double bulge) {
            append_group(out, 10, format_double(x), eol);
            append_group(out, 20, format_double(y), eol);
            // Group 42 is written only when the source carries bulges and this bulge is nonzero.
            if (v.bulges && bulge != 0.0) append_group(out, 42, format_double(bulge), eol);
            if (out.size() >= (1 << 20)) flush();
        });
    };
    for (const Section& s : sections) {
        for (const Tag& t : s.leading) put(t);
        put(s.head0);
        put(s.head2);
        for (const Record& r : s.records) {
            if (r.deleted) continue;
            for (std::uint32_t i = r.begin; i < r.end; ++i) put(s.tags[i]);
            if (r.deferred) put_vertices(*deferred[r.deferred - 1]);
        }
        if (s.has_end && s.end.raw) {
            put(s.end);
        } else {
            // A section without a stored end tag gets a generated "  0"/ENDSEC pair using the
            // document's line end.
            out += "  0" + eol + "ENDSEC" + eol;
        }
    }
    bool has_eof = false;
    for (const Tag& t : trailer) {
        put(t);
        if (t.code == 0 && iequals(trim(t.value()), "EOF")) has_eof = true;
    }
    // An EOF is added when the trailer holds none, so the output always ends its groups with it.
    if (!has_eof) out += "  0" + eol + "EOF" + eol;
    // The bytes that followed the last group in the input come last, unchanged.
    out += tail;
    flush();
}

}  // namespace qv::dxf::detail
