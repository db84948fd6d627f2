// Document: header variables, model space and blocks, editing, saving.
#include <QFile>

#include <algorithm>
#include <cmath>

#include "platform/dxf/detail/codepages.h"
#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "platform/fileio/atomic_write.h"

namespace qv::dxf {

using detail::iequals;
using detail::Record;
using detail::Section;
using detail::Tag;
using detail::trim;

namespace {

// 1 << 30 is 1073741824 bytes.
constexpr std::int64_t kMaxFileSize = std::int64_t(1) << 30;  // 1 GiB

}  // namespace

using detail::DocImpl;

// ---- Document --------------------------------------------------------------------------

Document::Document() : Document(new_drawing_r2000()) {}
Document::~Document() = default;
// Copies the whole DocImpl, so the two documents share no state afterwards.
Document::Document(const Document& o) : d_(std::make_unique<DocImpl>(*o.d_)) {}
Document& Document::operator=(const Document& o) {
    if (this != &o) d_ = std::make_unique<DocImpl>(*o.d_);
    return *this;
}
// A moved-from Document holds a null d_, so only assignment or destruction is valid on it.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::Document(std::unique_ptr<DocImpl> d) : d_(std::move(d)) {}

// load takes its own string, so the bytes are copied into one.
Document Document::read_bytes(std::string_view bytes) {
    return Document(detail::load(std::string(bytes)));
}

// Either branch produces one buffer, checked against the 1 GiB cap, that load parses.
Document Document::read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error("DXF: cannot open '" + path.toStdString() +
                    "': " + f.errorString().toStdString());
    const qint64 size = f.size();
    if (size > kMaxFileSize)
        throw Error("DXF: '" + path.toStdString() + "' is too large (" + std::to_string(size) +
                    " bytes; at most 1 GiB)");
    std::string buf;
    if (size > 0) {
        buf.resize(static_cast<std::size_t>(size));
        qint64 got = 0;
        // read may return fewer bytes than asked, so it loops. A return of 0 or -1 stops the loop,
        // and the size check below turns that into an error.
        while (got < size) {
            const qint64 r = f.read(buf.data() + got, size - got);
            if (r <= 0) break;
            got += r;
        }
        if (got != size)
            throw Error("DXF: cannot read '" + path.toStdString() +
                        "': " + f.errorString().toStdString());
    } else {
        // Files without a known size (pipes): read what is there, capped.
        QByteArray all = f.read(kMaxFileSize + 1);
        if (all.size() > kMaxFileSize)
            throw Error("DXF: '" + path.toStdString() + "' is too large (at most 1 GiB)");
        buf.assign(all.constData(), static_cast<std::size_t>(all.size()));
    }
    try {
        // Only qv::Error is rewrapped, with the path appended; other exceptions pass unchanged.
        return Document(detail::load(std::move(buf)));
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " (" + path.toStdString() + ")");
    }
}

std::string Document::version() const {
    auto v = d_->header_value("$ACADVER");
    // A drawing without $ACADVER is reported as "AC1009".
    return v ? *v : std::string("AC1009");
}

// Returns the value groups (trimmed) of the first variable whose trimmed name equals name exactly,
// case included. The vector is empty if there is no HEADER section or no such variable.
std::vector<std::pair<int, std::string>> Document::header_var(std::string_view name) const {
    std::vector<std::pair<int, std::string>> out;
    const int hs = d_->find_section("HEADER");
    if (hs < 0) return out;
    const Section& s = d_->sections[hs];
    for (std::size_t i = 0; i < s.tags.size(); ++i) {
        if (s.tags[i].code == 9 && trim(s.tags[i].value()) == name) {
            for (++i; i < s.tags.size() && s.tags[i].code != 9; ++i)
                out.emplace_back(s.tags[i].code, std::string(trim(s.tags[i].value())));
            break;
        }
    }
    return out;
}

void Document::set_acadver(std::string_view ver) {
    static const int known[] = {1009, 1012, 1014, 1015, 1018, 1021, 1024, 1027, 1032};
    ver = trim(ver);
    int target = 0;
    // Only "AC" plus four digits is read, e.g. "AC1015" gives 1015. "ac1015" or "AC10x5" leaves 0,
    // which the known list rejects.
    if (ver.size() == 6 && ver.substr(0, 2) == "AC")
        target = detail::parse_int(ver.substr(2)).value_or(0);
    if (std::find(std::begin(known), std::end(known), target) == std::end(known))
        throw Error("DXF: unknown version '" + std::string(ver) + "'");
    int cur = d_->version_num();
    // Going from R2000 or later down to an older version is refused; the reverse rebuilds the
    // drawing first.
    if (target < 1015 && cur >= 1015)
        throw Error("DXF: cannot save an R2000 or later drawing as an older version");
    // After the rebuild the drawing is R2000, so cur becomes 1015 for the encoding check. For
    // example, AC1009 to AC1024 rebuilds, then re-encodes to UTF-8.
    if (cur < 1015 && target >= 1015) {
        d_ = detail::upgrade_to_r2000(*d_);
        cur = 1015;
    }
    if ((cur >= 1021) != (target >= 1021)) {
        // The text encoding changes: UTF-8 from AC1021 on, the code page before.
        const bool to_utf8 = target >= 1021;
        for (Section& s : d_->sections) {
            for (Tag& t : s.tags) {
                const auto v = t.value();
                // Pure ASCII values read the same in UTF-8 and in any code page, so only tags with
                // a byte of 0x80 or more are rewritten.
                if (std::none_of(v.begin(), v.end(), [](char c) { return (c & 0x80) != 0; }))
                    continue;
                // The loop runs before $ACADVER is rewritten, so decode_bytes sees the document as
                // it was.
                const std::string text = d_->decode_bytes(v);
                t = d_->make_tag(t.code, DocImpl::encode(text, to_utf8, d_->codepage));
            }
        }
    }
    // The trimmed string is stored, so " AC1015 " is written as "AC1015".
    d_->set_header("$ACADVER", {{1, std::string(ver)}});
    d_->refresh();
}

void Document::set_header_int(std::string_view name, int code, int value) {
    // Unlike set_acadver and set_codepage, this does not call refresh().
    if (name.empty() || name[0] != '$') throw Error("DXF: header variable names start with '$'");
    d_->set_header(name, {{code, std::to_string(value)}});
}

void Document::set_codepage(int cp) {
    // Only numbers with a table are accepted. The value is written as "ANSI_" plus the number,
    // e.g. 1252 gives "ANSI_1252"; existing text is not re-encoded.
    if (!detail::codepage_table(cp)) throw Error("DXF: unknown code page " + std::to_string(cp));
    d_->set_header("$DWGCODEPAGE", {{3, "ANSI_" + std::to_string(cp)}});
    d_->refresh();
}

// Characters below 0x80 always pass. Others must be among the table's 128 entries, and anything
// above 0xFFFF fails because the table holds char16_t. Unknown code pages give false, and empty
// text with a known page gives true.
bool codepage_holds(std::string_view text, int cp) {
    const char16_t* table = detail::codepage_table(cp);
    if (!table) return false;
    for (char32_t c : detail::utf8_to_u32(text)) {
        if (c < 0x80) continue;
        if (c > 0xFFFF || std::find(table, table + 128, static_cast<char16_t>(c)) == table + 128)
            return false;
    }
    return true;
}

void Document::set_extents(const Vec3& min, const Vec3& max) {
    // Checked before either variable is set, so invalid input leaves both unchanged.
    if (!min.is_finite() || !max.is_finite())
        throw Error("DXF: the drawing extents are not finite numbers");
    auto point = [](const Vec3& p) {
        return std::vector<std::pair<int, std::string>>{{10, detail::format_double(p.x)},
                                                        {20, detail::format_double(p.y)},
                                                        {30, detail::format_double(p.z)}};
    };
    d_->set_header("$EXTMIN", point(min));
    d_->set_header("$EXTMAX", point(max));
}

void Document::set_limits(double xmin, double ymin, double xmax, double ymax) {
    // Any non-finite value throws before $LIMMIN or $LIMMAX is touched.
    for (double v : {xmin, ymin, xmax, ymax})
        if (!std::isfinite(v)) throw Error("DXF: the drawing limits are not finite numbers");
    d_->set_header("$LIMMIN",
                   {{10, detail::format_double(xmin)}, {20, detail::format_double(ymin)}});
    d_->set_header("$LIMMAX",
                   {{10, detail::format_double(xmax)}, {20, detail::format_double(ymax)}});
}

std::vector<EntityRef> Document::modelspace() const {
    std::vector<EntityRef> out;
    // Every section named ENTITIES contributes, in section order.
    for (std::uint32_t i = 0; i < d_->sections.size(); ++i) {
        if (d_->sections[i].name != "ENTITIES") continue;
        auto part =
            d_->entities_in(i, 0, static_cast<std::uint32_t>(d_->sections[i].records.size()), true);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::vector<std::string> Document::block_names() const {
    std::vector<std::string> out;
    for (const auto& key : d_->block_order) out.push_back(d_->decode(d_->blocks.at(key).name));
    return out;
}

std::vector<EntityRef> Document::block_entities(std::string_view block) const {
    // The name is encoded the way the document stores text, so the lookup compares raw bytes.
    const std::string raw = d_->encode(block, d_->utf8, d_->codepage);
    const auto& b = d_->block(raw);
    return d_->entities_in(b.section, b.first, b.last, false);
}

std::string Document::type(EntityRef e) const {
    d_->check(e);
    return d_->type_of(e);
}

EntityKind Document::kind(EntityRef e) const {
    return entity_kind(type(e));
}

EntityKind entity_kind(std::string_view type) {
    // Matching is exact and case-sensitive; a type not listed, such as "DIMENSION", gives Other.
    static constexpr std::pair<std::string_view, EntityKind> kinds[] = {
        {"LINE", EntityKind::Line},
        {"CIRCLE", EntityKind::Circle},
        {"ARC", EntityKind::Arc},
        {"ELLIPSE", EntityKind::Ellipse},
        {"LWPOLYLINE", EntityKind::LwPolyline},
        {"POLYLINE", EntityKind::Polyline},
        {"SPLINE", EntityKind::Spline},
        {"INSERT", EntityKind::Insert},
        {"MINSERT", EntityKind::MInsert},
    };
    for (const auto& [name, kind] : kinds)
        if (name == type) return kind;
    return EntityKind::Other;
}

std::string Document::layer(EntityRef e) const {
    d_->check(e);
    const Tag* t = d_->find(e, 8);
    // An entity without group 8 is reported on layer "0".
    if (!t) return "0";
    return d_->decode(trim(t->value()));
}

std::optional<int> Document::color(EntityRef e) const {
    d_->check(e);
    const Tag* t = d_->find(e, 62);
    if (!t) return std::nullopt;
    auto v = detail::parse_int(t->value());
    // The value must parse and fit a 16-bit signed integer: "40000" throws, while a missing group
    // 62 gives nullopt.
    if (!v || *v < -32768 || *v > 32767) throw Error("DXF: invalid colour in " + d_->describe(e));
    return static_cast<int>(*v);
}

std::optional<std::string> Document::group(EntityRef e, int code) const {
    d_->check(e);
    const Tag* t = d_->find(e, code);
    if (!t) return std::nullopt;
    // The value comes back untrimmed and not decoded, unlike layer().
    return std::string(t->value());
}

std::string Document::decode(std::string_view raw) const {
    return d_->decode(raw);
}

EntityRef Document::add_lwpolyline(const std::vector<std::pair<double, double>>& pts, bool closed,
                                   std::optional<int> color, std::string_view layer) {
    // With no bulges, no 42 groups are written.
    return add_lwpolyline(pts, std::vector<double>(), closed, color, layer);
}

void check_lwpolyline_values(const std::vector<std::pair<double, double>>& pts,
                             const std::vector<double>& bulges) {
    // Bulges are either absent or one per point; 3 points with 2 bulges throws. All checks run
    // before anything is added, so a failure leaves the document unchanged.
    if (!bulges.empty() && bulges.size() != pts.size())
        throw Error("DXF: a polyline needs one bulge per point");
    for (double b : bulges)
        if (!std::isfinite(b)) throw Error("DXF: a polyline bulge is not a finite number");
    for (const auto& [x, y] : pts)
        if (!std::isfinite(x) || !std::isfinite(y))
            throw Error("DXF: a polyline point is not a finite number");
}

EntityRef Document::add_lwpolyline(const std::vector<std::pair<double, double>>& pts,
                                   const std::vector<double>& bulges, bool closed,
                                   std::optional<int> color, std::string_view layer) {
    check_lwpolyline_values(pts, bulges);
    return d_->add_lwpolyline_head(pts.size(), closed, color, layer,
                                   [&](const detail::DocImpl::AddGroup& add) {
                                       for (std::size_t i = 0; i < pts.size(); ++i) {
                                           add(10, detail::format_double(pts[i].first));
                                           add(20, detail::format_double(pts[i].second));
                                           // A zero bulge is a straight segment and is left out.
                                           if (!bulges.empty() && bulges[i] != 0.0)
                                               add(42, detail::format_double(bulges[i]));
                                       }
                                   });
}

EntityRef Document::add_lwpolyline(VertexSource source, bool closed, std::optional<int> color,
                                   std::string_view layer) {
    // The head is written with no vertex groups. The source is kept in deferred, and the record
    // stores its 1-based index (the size after push_back).
    const std::size_t count = source.count;
    const EntityRef e = d_->add_lwpolyline_head(count, closed, color, layer,
                                                [](const detail::DocImpl::AddGroup&) {});
    d_->deferred.push_back(std::make_shared<const VertexSource>(std::move(source)));
    d_->sections[e.section].records[e.index].deferred =
        static_cast<std::uint32_t>(d_->deferred.size());
    return e;
}

void Document::set_layer_color(std::string_view name, int color) {
    if (color < 1 || color > 255) throw Error("DXF: layer colour number out of range");
    // An empty name means layer "0". The line-end check is made on the encoded bytes.
    const std::string lay =
        d_->encode(name.empty() ? std::string_view("0") : name, d_->utf8, d_->codepage);
    for (char c : lay)
        if (c == '\r' || c == '\n') throw Error("DXF: a layer name cannot hold a line end");
    d_->ensure_layer(lay);
    const int ts = d_->find_section("TABLES");
    if (ts < 0) return;
    Section& s = d_->sections[ts];
    bool in = false;
    for (const Record& rec : s.records) {
        const auto type = trim(s.tags[rec.begin].value());
        // A TABLE record decides, from its group 2, whether the entries after it belong to the
        // LAYER table.
        if (type == "TABLE") {
            in = false;
            for (std::uint32_t i = rec.begin; i < rec.end; ++i)
                if (s.tags[i].code == 2) {
                    in = trim(s.tags[i].value()) == "LAYER";
                    break;
                }
            continue;
        }
        if (!in || type != "LAYER" || rec.deleted) continue;
        std::uint32_t color_at = rec.end;
        bool named = false;
        for (std::uint32_t i = rec.begin; i < rec.end; ++i) {
            if (s.tags[i].code == 2 && !named) {
                // Only the first group 2 is the name; a mismatch ends the scan and leaves named
                // false.
                if (!iequals(trim(s.tags[i].value()), lay)) break;
                named = true;
            }
            if (s.tags[i].code == 62) color_at = i;
        }
        if (!named) continue;
        // A negative number marks a layer switched off; it stays off.
        int sign = 1;
        // An entry without group 62 is left unchanged. A layer switched off with -3 and set to 5
        // becomes -5.
        if (color_at < rec.end) {
            const auto old = detail::parse_int(s.tags[color_at].value());
            if (old && *old < 0) sign = -1;
            s.tags[color_at] = d_->make_tag(62, std::to_string(sign * color));
        }
        // Only the first matching layer entry is changed.
        return;
    }
}

void Document::remove(EntityRef e) {
    d_->check(e);
    Section& s = d_->sections[e.section];
    s.records[e.index].deleted = true;
    // The records that follow (as is_follower decides) are deleted too, up to and including a
    // SEQEND, or up to the first record that is not a follower.
    for (std::uint32_t r = e.index + 1; r < s.records.size(); ++r) {
        Record& rec = s.records[r];
        const Tag& t = s.tags[rec.begin];
        if (t.code != 0 || !detail::is_follower(trim(t.value()))) break;
        const bool seqend = trim(t.value()) == "SEQEND";
        rec.deleted = true;
        if (seqend) break;
    }
}

std::string Document::to_dxf_bytes() const {
    std::string out;
    // Collects every chunk write produces into one string.
    d_->write([&](std::string_view chunk) { out.append(chunk); });
    return out;
}

void Document::save(const QString& path) const {
    // Written next to the target, which is replaced only when everything was written:
    // a failure leaves an existing file as it was.
    const auto why = write_file_atomically(path, [&](const ChunkSink& sink) { d_->write(sink); });
    // why holds the error text and is empty on success.
    if (why) throw Error("DXF: cannot write '" + path.toStdString() + "': " + why->toStdString());
}

}  // namespace qv::dxf
