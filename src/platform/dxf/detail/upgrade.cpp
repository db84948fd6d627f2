// Version changes, and the rebuild of pre-R2000 drawings as R2000 ones.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/skeleton.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf {

using detail::DocImpl;
using detail::Section;
using detail::Tag;
using detail::trim;

namespace detail {
namespace {

// Where each group of an old-style entity goes: 0 = AcDbEntity, 1.. = the subclasses
// named by `markers`, -1 = dropped.
struct Layout {
    std::vector<std::string> markers;
    std::function<int(int code)> place;
    std::string rename = {};  // the type written, when it differs
};

// The groups of the dimension's common part; the rest belong to its subtype.
bool dimension_common_code(int c) {
    switch (c) {
        case 1:
        case 2:
        case 3:
        case 10:
        case 20:
        case 30:
        case 11:
        case 21:
        case 31:
        case 41:
        case 42:
        case 51:
        case 53:
        case 70:
        case 71:
        case 72:
        case 210:
        case 220:
        case 230:
        case 280:
            return true;
        default:
            return false;
    }
}

Layout dimension_layout(long long flags) {
    const auto common = [](int c) { return dimension_common_code(c); };
    switch (flags & 7) {
        case 0:  // rotated, horizontal or vertical
            return Layout{{"AcDbDimension", "AcDbAlignedDimension", "AcDbRotatedDimension"},
                          [common](int c) { return common(c)              ? 1
                                                   : (c == 50 || c == 52) ? 3
                                                                          : 2; }};
        case 1:
            return Layout{{"AcDbDimension", "AcDbAlignedDimension"},
                          [common](int c) { return common(c) ? 1 : 2; }};
        default: {
            static const char* const sub[] = {"",
                                              "",
                                              "AcDb2LineAngularDimension",
                                              "AcDbDiametricDimension",
                                              "AcDbRadialDimension",
                                              "AcDb3PointAngularDimension",
                                              "AcDbOrdinateDimension",
                                              "AcDbOrdinateDimension"};
            // The insertion point for clones only exists for aligned dimensions.
            return Layout{{"AcDbDimension", sub[flags & 7]}, [common](int c) {
                              return common(c) ? 1 : (c == 12 || c == 22 || c == 32) ? -1 : 2;
                          }};
        }
    }
}

bool common_code(int c) {
    return c == 8 || c == 6 || c == 62 || c == 67 || c == 48 || c == 60 || c == 370 || c == 420 ||
           c == 430 || c == 440;
}

std::optional<Layout> layout_for(const std::string& type, long long flags, long long vflags) {
    auto one = [](std::string m) { return Layout{{std::move(m)}, [](int) { return 1; }}; };
    if (type == "LINE") return one("AcDbLine");
    if (type == "3DLINE") return Layout{{"AcDbLine"}, [](int) { return 1; }, "LINE"};
    if (type == "DIMENSION") return dimension_layout(flags);
    if (type == "POINT") return one("AcDbPoint");
    if (type == "CIRCLE") return one("AcDbCircle");
    if (type == "SOLID" || type == "TRACE") return one("AcDbTrace");
    if (type == "3DFACE") return one("AcDbFace");
    if (type == "SHAPE") return one("AcDbShape");
    if (type == "LWPOLYLINE") return one("AcDbPolyline");
    if (type == "ELLIPSE") return one("AcDbEllipse");
    if (type == "SPLINE") return one("AcDbSpline");
    if (type == "ARC")
        return Layout{{"AcDbCircle", "AcDbArc"}, [](int c) { return c == 50 || c == 51 ? 2 : 1; }};
    if (type == "TEXT")
        return Layout{{"AcDbText", "AcDbText"}, [](int c) { return c == 73 ? 2 : 1; }};
    if (type == "ATTRIB")
        return Layout{{"AcDbText", "AcDbAttribute"},
                      [](int c) { return c == 2 || c == 70 || c == 73 || c == 74 ? 2 : 1; }};
    if (type == "ATTDEF")
        return Layout{{"AcDbText", "AcDbAttributeDefinition"}, [](int c) {
                          return c == 3 || c == 2 || c == 70 || c == 73 || c == 74 ? 2 : 1;
                      }};
    if (type == "INSERT")
        return one(flags > 1 || vflags > 1 ? "AcDbMInsertBlock" : "AcDbBlockReference");
    if (type == "POLYLINE")
        return one((flags & 8)    ? "AcDb3dPolyline"
                   : (flags & 16) ? "AcDbPolygonMesh"
                   : (flags & 64) ? "AcDbPolyFaceMesh"
                                  : "AcDb2dPolyline");
    if (type == "VERTEX") {
        if ((vflags & 128) && !(vflags & 64))
            return Layout{{"AcDbFaceRecord"}, [](int) { return 1; }};
        std::string sub = (vflags & 32)    ? "AcDb3dPolylineVertex"
                          : (vflags & 128) ? "AcDbPolyFaceMeshVertex"
                          : (vflags & 64)  ? "AcDbPolygonMeshVertex"
                                           : "AcDb2dVertex";
        return Layout{{"AcDbVertex", sub}, [](int) { return 2; }};
    }
    if (type == "SEQEND") return Layout{{}, [](int) { return 0; }};
    return std::nullopt;
}

class Rebuilder {
  public:
    explicit Rebuilder(const DocImpl& d) : d_(d) {}

    std::string run() {
        if (auto cp = d_.header_value("$DWGCODEPAGE")) p_.codepage = *cp;
        header();
        tables();
        blocks();
        const int es = d_.find_section("ENTITIES");
        if (es >= 0) {
            const Section& s = d_.sections[es];
            Out o;
            entities(s, 0, static_cast<std::uint32_t>(s.records.size()), "1F", "1B", o);
            p_.entities = o.take();
        }
        p_.handseed = next_;
        return fill(p_);
    }

  private:
    std::string h() { return DocImpl::hex(next_++); }

    void header() {
        static const char* keep[] = {"$INSBASE",     "$EXTMIN",   "$EXTMAX",   "$LIMMIN",
                                     "$LIMMAX",      "$LTSCALE",  "$TEXTSIZE", "$CLAYER",
                                     "$MEASUREMENT", "$INSUNITS", "$PDMODE",   "$PDSIZE",
                                     "$ANGBASE",     "$ANGDIR",   "$LUNITS",   "$LUPREC"};
        const int hs = d_.find_section("HEADER");
        if (hs < 0) return;
        const Section& s = d_.sections[hs];
        // Values replace the skeleton's by being written after them: readers keep the last.
        // Simpler and safer: only add variables the skeleton lacks.
        static const std::set<std::string> in_skeleton = {
            "$INSBASE", "$EXTMIN",   "$EXTMAX", "$LIMMIN",      "$LIMMAX",
            "$LTSCALE", "$TEXTSIZE", "$CLAYER", "$MEASUREMENT", "$INSUNITS"};
        Out o;
        for (std::size_t i = 0; i < s.tags.size(); ++i) {
            if (s.tags[i].code != 9) continue;
            const std::string name(trim(s.tags[i].value()));
            if (std::find(std::begin(keep), std::end(keep), name) == std::end(keep)) continue;
            if (in_skeleton.count(name)) {
                overrides_.emplace_back(name, i);
                continue;
            }
            o.tag(9, name);
            for (std::size_t k = i + 1; k < s.tags.size() && s.tags[k].code != 9; ++k)
                o.tag(s.tags[k].code, s.tags[k].value());
        }
        p_.extra_header = o.take();
    }

    template <class F>
    void each_entry(std::string_view table, F&& f) {
        const int ts = d_.find_section("TABLES");
        if (ts < 0) return;
        const Section& s = d_.sections[ts];
        bool in = false;
        for (const Record& r : s.records) {
            const Tag& t0 = s.tags[r.begin];
            if (t0.code != 0) continue;
            const auto type = trim(t0.value());
            if (type == "TABLE") {
                in = false;
                for (std::uint32_t i = r.begin; i < r.end; ++i)
                    if (s.tags[i].code == 2) in = iequals(trim(s.tags[i].value()), table);
                continue;
            }
            if (type == "ENDTAB") {
                in = false;
                continue;
            }
            if (in && !r.deleted && iequals(type, table)) f(s, r);
        }
    }

    static std::string_view val(const Section& s, const Record& r, int code,
                                std::string_view def = {}) {
        for (std::uint32_t i = r.begin; i < r.end; ++i)
            if (s.tags[i].code == code) return trim(s.tags[i].value());
        return def;
    }

    // One entry being copied.
    struct Entry {
        const Section& s;
        const Record& r;
        std::string_view name;
        std::string handle;
    };

    // How the entries of one table are copied: the common start of an entry (type,
    // handle, owner, markers, name, flags) comes from the row, the rest from `body`.
    struct TableRow {
        std::string_view type;  // of the table and of its entries
        const char* owner;      // the table's handle in the skeleton
        const char* marker;     // the entries' subclass marker
        int handle_code;
        bool keep_flags;                        // else written as 0
        std::vector<std::string_view> builtin;  // names the skeleton has already
        std::string Parts::*text;
        int Parts::*count;
        void (Rebuilder::*body)(Out&, const TableRow&, const Entry&);
        std::vector<std::string_view> extras = {};  // for values_and_extras
        // Leaves an entry out before anything of it is written.
        bool (Rebuilder::*skip)(const Section&, const Record&, std::string_view) = nullptr;
    };

    void copy_table(const TableRow& row) {
        Out o;
        std::set<std::string>& seen = seen_[row.type];
        each_entry(row.type, [&](const Section& s, const Record& r) {
            const auto name = val(s, r, 2);
            if (name.empty() ||
                std::any_of(row.builtin.begin(), row.builtin.end(),
                            [&](std::string_view b) { return iequals(name, b); }) ||
                !seen.insert(upper(name)).second || (row.skip && (this->*row.skip)(s, r, name)))
                return;
            o.tag(0, row.type);
            const Entry e{s, r, name, h()};
            o.tag(row.handle_code, e.handle);
            o.tag(330, row.owner);
            o.tag(100, "AcDbSymbolTableRecord");
            o.tag(100, row.marker);
            o.tag(2, name);
            o.tag(70, row.keep_flags ? val(s, r, 70, "0") : "0");
            (this->*row.body)(o, row, e);
            ++(p_.*row.count);
        });
        p_.*row.text = o.take();
    }

    void ltype_values(Out& o, const TableRow&, const Entry& e) {
        o.tag(3, val(e.s, e.r, 3));
        o.tag(72, val(e.s, e.r, 72, "65"));
        std::vector<std::string_view> dashes;
        for (std::uint32_t i = e.r.begin; i < e.r.end; ++i)
            if (e.s.tags[i].code == 49) dashes.push_back(trim(e.s.tags[i].value()));
        o.tag(73, std::to_string(dashes.size()));
        o.tag(40, val(e.s, e.r, 40, "0.0"));
        for (auto dash : dashes) {
            o.tag(49, dash);
            o.tag(74, "0");
        }
    }

    // Layer 0 is the skeleton's; only its colour is taken.
    bool layer_zero(const Section& s, const Record& r, std::string_view name) {
        if (name != "0") return false;
        if (auto c = parse_int(val(s, r, 62, "7"))) p_.layer0_color = static_cast<int>(*c);
        return true;
    }

    void layer_values(Out& o, const TableRow&, const Entry& e) {
        layer_handles_[upper(e.name)] = e.handle;
        o.tag(62, val(e.s, e.r, 62, "7"));
        auto ltype = val(e.s, e.r, 6, "Continuous");
        if (!seen_["LTYPE"].count(upper(ltype)) && !iequals(ltype, "CONTINUOUS") &&
            !iequals(ltype, "BYLAYER") && !iequals(ltype, "BYBLOCK"))
            ltype = "Continuous";
        o.tag(6, ltype);
        o.tag(390, "F");
    }

    void style_values(Out& o, const TableRow&, const Entry& e) {
        o.tag(40, val(e.s, e.r, 40, "0.0"));
        o.tag(41, val(e.s, e.r, 41, "1.0"));
        o.tag(50, val(e.s, e.r, 50, "0.0"));
        o.tag(71, val(e.s, e.r, 71, "0"));
        o.tag(42, val(e.s, e.r, 42, "2.5"));
        o.tag(3, val(e.s, e.r, 3, "txt"));
        o.tag(4, val(e.s, e.r, 4));
    }

    void no_values(Out&, const TableRow&, const Entry&) {}

    // The values; the arrow block names (5, 6, 7) became handles and are left out, as is
    // a text style, which falls back to Standard.
    void dimstyle_values(Out& o, const TableRow&, const Entry& e) {
        for (std::uint32_t i = e.r.begin + 1; i < e.r.end; ++i) {
            const int c = e.s.tags[i].code;
            if (c == 3 || c == 4 || (c >= 40 && c <= 49) || (c >= 71 && c <= 78) ||
                (c >= 140 && c <= 147) || (c >= 170 && c <= 178) || (c >= 270 && c <= 289))
                o.tag(c, e.s.tags[i].value());
        }
    }

    // The values of a viewport, view or UCS entry (the old entry's id and status groups,
    // which later versions lack, left out), then the groups of later versions from the
    // row's extras that the entry does not have.
    void values_and_extras(Out& o, const TableRow& row, const Entry& e) {
        std::set<int> codes;
        for (std::uint32_t i = e.r.begin + 1; i < e.r.end; ++i) {
            const Tag& t = e.s.tags[i];
            const int c = t.code;
            if (c == 2 || c == 5 || c == 70 || c == 68 || c == 69 || c == 100 || c == 102 ||
                c == 105 || c == 330 || c == 360 || c >= 1000)
                continue;
            codes.insert(c);
            o.tag(c, trim(t.value()));
        }
        for (std::string_view x : row.extras) o.lines(x, [&](int c) { return !codes.count(c); });
    }

    void tables() {
        using R = Rebuilder;
        // clang-format off
        static const TableRow rows[] = {
            {"LTYPE", "5", "AcDbLinetypeTableRecord", 5, true, {"BYBLOCK", "BYLAYER", "CONTINUOUS"},
             &Parts::ltypes, &Parts::nltype, &R::ltype_values},
            {"LAYER", "2", "AcDbLayerTableRecord", 5, true, {}, &Parts::layers, &Parts::nlayer,
             &R::layer_values, {}, &R::layer_zero},
            {"STYLE", "3", "AcDbTextStyleTableRecord", 5, true, {"STANDARD"}, &Parts::styles,
             &Parts::nstyle, &R::style_values},
            {"APPID", "9", "AcDbRegAppTableRecord", 5, false, {"ACAD"}, &Parts::appids,
             &Parts::nappid, &R::no_values},
            {"DIMSTYLE", "A", "AcDbDimStyleTableRecord", 105, true, {}, &Parts::dimstyles,
             &Parts::ndimstyle, &R::dimstyle_values},
            // Groups that later versions have in these entries, with the values for old ones.
            {"VPORT", "8", "AcDbViewportTableRecord", 5, true, {}, &Parts::vports, &Parts::nvport,
             &R::values_and_extras, {"281 0\n65 1\n", kViewportExtras}},
            {"VIEW", "6", "AcDbViewTableRecord", 5, true, {}, &Parts::views, &Parts::nview,
             &R::values_and_extras, {"281 0\n72 0\n"}},
            {"UCS", "7", "AcDbUCSTableRecord", 5, true, {}, &Parts::ucss, &Parts::nucs,
             &R::values_and_extras, {"79 0\n"}},
        };
        // clang-format on
        for (const TableRow& row : rows) copy_table(row);
    }

    // The common groups of a BLOCK or ENDBLK.
    void block_bound(Out& o, const char* type, const std::string& owner, const std::string& layer,
                     const char* marker) {
        o.tag(0, type);
        o.tag(5, h());
        o.tag(330, owner);
        o.tag(100, "AcDbEntity");
        o.tag(8, layer);
        o.tag(100, marker);
    }

    void blocks() {
        Out br, bl;
        for (const std::string& key : d_.block_order) {
            const BlockInfo& b = d_.blocks.at(key);
            if (key == "*MODEL_SPACE" || key == "*PAPER_SPACE" || key == "$MODEL_SPACE" ||
                key == "$PAPER_SPACE" || b.name.empty())
                continue;
            const Section& s = d_.sections[b.section];
            const Record& begin = s.records[b.block_record];
            const std::string rec = h();
            br.tag(0, "BLOCK_RECORD");
            br.tag(5, rec);
            br.tag(330, "1");
            br.tag(100, "AcDbSymbolTableRecord");
            br.tag(100, "AcDbBlockTableRecord");
            br.tag(2, b.name);
            ++p_.nblockrec;
            const std::string layer(val(s, begin, 8, "0"));
            block_bound(bl, "BLOCK", rec, layer, "AcDbBlockBegin");
            bl.tag(2, b.name);
            bl.tag(70, val(s, begin, 70, "0"));
            bl.tag(10, val(s, begin, 10, "0.0"));
            bl.tag(20, val(s, begin, 20, "0.0"));
            bl.tag(30, val(s, begin, 30, "0.0"));
            bl.tag(3, b.name);
            bl.tag(1, val(s, begin, 1));
            entities(s, b.first, b.last, rec, rec, bl);
            block_bound(bl, "ENDBLK", rec, layer, "AcDbBlockEnd");
        }
        p_.block_records = br.take();
        p_.blocks = bl.take();
    }

    void entities(const Section& s, std::uint32_t first, std::uint32_t last,
                  const std::string& owner, const std::string& paper_owner, Out& o) {
        std::string parent;     // handle of the POLYLINE or INSERT that followers belong to
        bool verbatim = false;  // followers of an entity copied as read are copied too
        for (std::uint32_t r = first; r < last && r < s.records.size(); ++r) {
            const Record& rec = s.records[r];
            if (rec.deleted) continue;
            const Tag& t0 = s.tags[rec.begin];
            if (t0.code != 0) continue;
            const std::string type(trim(t0.value()));
            const bool follower = is_follower(type);
            if (follower && verbatim) {
                copy_verbatim(s, rec, o);
                continue;
            }
            verbatim = false;
            bool paper = false, has_markers = false;
            long long f70 = 0, f71 = 0;
            for (std::uint32_t i = rec.begin; i < rec.end; ++i) {
                const Tag& t = s.tags[i];
                if (t.code == 67) paper = trim(t.value()) == "1";
                if (t.code == 100) has_markers = true;
                if (t.code == 70 && !f70) f70 = parse_int(t.value()).value_or(0);
                if (t.code == 71 && !f71) f71 = parse_int(t.value()).value_or(0);
            }
            if (!has_markers && type == "VIEWPORT") {
                const std::string handle = h();
                parent = handle;
                viewport(s, rec, handle, paper ? paper_owner : owner, o);
                continue;
            }
            std::optional<Layout> lay;
            if (!has_markers) {
                lay = type == "INSERT"   ? layout_for(type, f70, f71)
                      : type == "VERTEX" ? layout_for(type, 0, f70)
                                         : layout_for(type, f70, 0);
                if (!lay) {
                    // A type this rebuild does not know (REPEAT and ENDREP of old
                    // drawings, a writer's own): kept in its place with its groups as
                    // read, and so are the vertices or attributes that follow it.
                    copy_verbatim(s, rec, o);
                    verbatim = true;
                    continue;
                }
            }
            const std::string handle = h();
            const std::string own =
                follower ? (parent.empty() ? owner : parent) : (paper ? paper_owner : owner);
            if (!follower) parent = handle;
            o.tag(0, lay && !lay->rename.empty() ? lay->rename : type);
            o.tag(5, handle);
            o.tag(330, own);
            if (has_markers) {
                bool in_app = false;
                for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
                    const Tag& t = s.tags[i];
                    if (t.code == 102) {
                        in_app = !in_app && trim(t.value()).starts_with("{");
                        continue;
                    }
                    if (in_app || t.code == 5 || t.code == 330 || t.code == 360) continue;
                    o.tag(t.code, t.value());
                }
                continue;
            }
            o.tag(100, "AcDbEntity");
            for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
                if (common_code(s.tags[i].code)) o.tag(s.tags[i].code, s.tags[i].value());
            for (std::size_t k = 0; k < lay->markers.size(); ++k) {
                o.tag(100, lay->markers[k]);
                for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
                    const Tag& t = s.tags[i];
                    if (common_code(t.code) || t.code == 5 || t.code >= 1000 || t.code == 38 ||
                        (t.code == 66 && type != "INSERT" && type != "POLYLINE"))
                        continue;
                    if (lay->place(t.code) != static_cast<int>(k + 1)) continue;
                    if (type == "DIMENSION" && t.code == 3)
                        o.tag(3, seen_["DIMSTYLE"].count(upper(trim(t.value()))) ? t.value()
                                                                                 : "Standard");
                    else
                        o.tag(t.code, t.value());
                }
            }
            for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
                if (s.tags[i].code >= 1000) o.tag(s.tags[i].code, s.tags[i].value());
        }
    }

    // The groups of a record, codes and values as read.
    static void copy_verbatim(const Section& s, const Record& rec, Out& o) {
        for (std::uint32_t i = rec.begin; i < rec.end; ++i)
            o.tag(s.tags[i].code, s.tags[i].value());
    }

    // A viewport of an old drawing's paper space keeps its view in the ACAD application's
    // MVIEW extended data; later versions give it groups of its own.
    void viewport(const Section& s, const Record& rec, const std::string& handle,
                  const std::string& owner, Out& o) {
        // The MVIEW list, in order: its points, reals, integers and frozen layer names.
        std::vector<std::array<std::string_view, 3>> pts;
        std::vector<std::string_view> reals, ints;
        std::vector<std::string_view> frozen;
        std::uint32_t mview_begin = rec.end, mview_end = rec.end;
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
            if (s.tags[i].code != 1001) continue;
            const bool acad = iequals(trim(s.tags[i].value()), "ACAD");
            std::uint32_t k = i + 1;
            while (k < rec.end && s.tags[k].code != 1001) ++k;
            if (acad && i + 1 < k && s.tags[i + 1].code == 1000 &&
                iequals(trim(s.tags[i + 1].value()), "MVIEW")) {
                mview_begin = i;
                mview_end = k;
                for (std::uint32_t j = i + 2; j < k; ++j) {
                    const Tag& t = s.tags[j];
                    const auto v = trim(t.value());
                    if (t.code == 1010) pts.push_back({v, "0.0", "0.0"});
                    if (t.code == 1020 && !pts.empty()) pts.back()[1] = v;
                    if (t.code == 1030 && !pts.empty()) pts.back()[2] = v;
                    if (t.code == 1040) reals.push_back(v);
                    if (t.code == 1070) ints.push_back(v);
                    if (t.code == 1003) frozen.push_back(v);
                }
            }
            i = k - 1;
        }
        auto real = [&](std::size_t k, std::string_view def) {
            return k < reals.size() ? reals[k] : def;
        };
        // ints[0] is the version of the list.
        auto flag = [&](std::size_t k) {
            return k < ints.size() ? parse_int(ints[k]).value_or(0) : 0;
        };
        auto point = [&](std::size_t k, std::array<std::string_view, 3> def) {
            return k < pts.size() ? pts[k] : def;
        };
        const auto height = val(s, rec, 41, "1.0");

        o.tag(0, "VIEWPORT");
        o.tag(5, handle);
        o.tag(330, owner);
        o.tag(100, "AcDbEntity");
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
            if (common_code(s.tags[i].code)) o.tag(s.tags[i].code, s.tags[i].value());
        o.tag(100, "AcDbViewport");
        o.tag(10, val(s, rec, 10, "0.0"));
        o.tag(20, val(s, rec, 20, "0.0"));
        o.tag(30, val(s, rec, 30, "0.0"));
        o.tag(40, val(s, rec, 40, "1.0"));
        o.tag(41, height);
        o.tag(68, val(s, rec, 68, "1"));
        o.tag(69, val(s, rec, 69, "2"));
        o.tag(12, real(2, "0.0"));
        o.tag(22, real(3, "0.0"));
        o.tag(13, real(8, "0.0"));
        o.tag(23, real(9, "0.0"));
        o.tag(14, real(10, "10.0"));
        o.tag(24, real(11, "10.0"));
        o.tag(15, real(12, "10.0"));
        o.tag(25, real(13, "10.0"));
        const auto dir = point(1, {"0.0", "0.0", "1.0"}), target = point(0, {"0.0", "0.0", "0.0"});
        o.tag(16, dir[0]);
        o.tag(26, dir[1]);
        o.tag(36, dir[2]);
        o.tag(17, target[0]);
        o.tag(27, target[1]);
        o.tag(37, target[2]);
        o.tag(42, real(4, "50.0"));
        o.tag(43, real(5, "0.0"));
        o.tag(44, real(6, "0.0"));
        o.tag(45, real(1, height));
        o.tag(50, real(7, "0.0"));
        o.tag(51, real(0, "0.0"));
        o.tag(72, ints.size() > 2 ? ints[2] : std::string_view("100"));
        for (auto name : frozen) {
            auto it = layer_handles_.find(upper(name));
            if (it != layer_handles_.end()) o.tag(331, it->second);
        }
        // Status bits: the view mode (perspective, clipping, UCS follow) as it is, then
        // UCS icon, fast zoom, snap, grid, isometric snap, hidden in plots, isometric plane.
        const long long ucsicon = flag(4);
        long long bits = (flag(1) & 31) | ((ucsicon & 1) ? 32 : 0) | ((ucsicon & 2) ? 64 : 0) |
                         (flag(3) ? 128 : 0) | (flag(5) ? 256 : 0) | (flag(6) ? 512 : 0) |
                         (flag(7) ? 1024 : 0) | (flag(9) ? 2048 : 0);
        if (flag(8) == 1) bits |= 4096;
        if (flag(8) == 2) bits |= 8192;
        o.tag(90, std::to_string(bits));
        o.tag(1, "");
        o.tag(281, "0");
        o.tag(71, "1");
        o.tag(74, std::to_string(ucsicon));
        o.lines(kViewportExtras);
        o.tag(170, "0");
        // Other applications' data stays.
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
            if (s.tags[i].code >= 1000 && (i < mview_begin || i >= mview_end))
                o.tag(s.tags[i].code, s.tags[i].value());
    }

  public:
    std::vector<std::pair<std::string, std::size_t>> overrides_;

  private:
    const DocImpl& d_;
    Parts p_;
    std::uint64_t next_ = kFirstFree;
    // The upper-case names of each table's entries copied so far.
    std::map<std::string_view, std::set<std::string>> seen_{{"DIMSTYLE", {"STANDARD"}}};
    std::map<std::string, std::string> layer_handles_{{"0", "10"}};  // upper-case name -> handle
};

}  // namespace

std::unique_ptr<DocImpl> upgrade_to_r2000(const DocImpl& d) {
    Rebuilder rb(d);
    std::string text = rb.run();
    auto out = load(std::move(text));
    // Header values the old drawing had for variables of the skeleton.
    const int hs = d.find_section("HEADER");
    for (const auto& [name, at] : rb.overrides_) {
        const Section& s = d.sections[hs];
        std::vector<std::pair<int, std::string>> values;
        for (std::size_t k = at + 1; k < s.tags.size() && s.tags[k].code != 9; ++k)
            values.emplace_back(s.tags[k].code, std::string(s.tags[k].value()));
        out->set_header(name, values);
    }
    out->refresh();
    return out;
}

}  // namespace detail

void Document::set_acadver(std::string_view ver) {
    static const int known[] = {1009, 1012, 1014, 1015, 1018, 1021, 1024, 1027, 1032};
    ver = trim(ver);
    int target = 0;
    if (ver.size() == 6 && ver.substr(0, 2) == "AC")
        target = detail::parse_int(ver.substr(2)).value_or(0);
    if (std::find(std::begin(known), std::end(known), target) == std::end(known))
        throw Error("DXF: unknown version '" + std::string(ver) + "'");
    int cur = d_->version_num();
    if (target < 1015 && cur >= 1015)
        throw Error("DXF: cannot save an R2000 or later drawing as an older version");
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
                if (std::none_of(v.begin(), v.end(), [](char c) { return (c & 0x80) != 0; }))
                    continue;
                const std::string text = d_->decode_bytes(v);
                t = d_->make_tag(t.code, DocImpl::encode(text, to_utf8, d_->codepage));
            }
        }
    }
    d_->set_header("$ACADVER", {{1, std::string(ver)}});
    d_->refresh();
}

}  // namespace qv::dxf
