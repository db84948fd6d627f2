// The rebuild of pre-R2000 drawings as R2000 ones: the header, the tables and the blocks.
#include <algorithm>
#include <set>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/rebuilder.h"
#include "platform/dxf/detail/skeleton.h"
#include "platform/error.h"

namespace qv::dxf::detail {

// Builds the parts in a fixed order: copy_table fills seen_ and layer_handles_, which blocks() and
// entities() later read (dimension style names, frozen layers of viewports). Every h() call takes
// the next handle from next_, so handseed can only be set once every part has been built.
std::string Rebuilder::run() {
    // Without $DWGCODEPAGE in the old header, the Parts default "ANSI_1252" stays.
    if (auto cp = d_.header_value("$DWGCODEPAGE")) p_.codepage = *cp;
    header();
    tables();
    blocks();
    const int es = d_.find_section("ENTITIES");
    if (es >= 0) {
        const Section& s = d_.sections[es];
        Out o;
        // in_modelspace_ is true only during this pass, so entities() counts written_ and records
        // deferred_ pairs for model-space records only and not for block contents.
        in_modelspace_ = true;
        // Model-space entities are owned by "1F", and those whose group 67 is "1" by "1B"; both
        // are fixed skeleton handles below kFirstFree.
        entities(s, 0, static_cast<std::uint32_t>(s.records.size()), "1F", "1B", o);
        in_modelspace_ = false;
        p_.entities = o.take();
    }
    // next_ is the first handle h() has not handed out, so objects added after loading cannot
    // reuse a handle of the rebuild.
    p_.handseed = next_;
    return fill(p_);
}

// Of the 16 kept names, the 10 in in_skeleton are only noted in overrides_ (name and tag index)
// and applied by upgrade_to_r2000 after loading. The other 6, from $PDMODE to $LUPREC, are written
// here with their values into extra_header.
void Rebuilder::header() {
    static const char* keep[] = {"$INSBASE",     "$EXTMIN",   "$EXTMAX",   "$LIMMIN",
                                 "$LIMMAX",      "$LTSCALE",  "$TEXTSIZE", "$CLAYER",
                                 "$MEASUREMENT", "$INSUNITS", "$PDMODE",   "$PDSIZE",
                                 "$ANGBASE",     "$ANGDIR",   "$LUNITS",   "$LUPREC"};
    const int hs = d_.find_section("HEADER");
    // Without a HEADER section, extra_header stays empty and overrides_ gets nothing, so
    // upgrade_to_r2000 never reads the missing section.
    if (hs < 0) return;
    const Section& s = d_.sections[hs];
    // Values replace the skeleton's by being written after them: readers keep the last.
    // Simpler and safer: only add variables the skeleton lacks.
    static const std::set<std::string> in_skeleton = {
        "$INSBASE", "$EXTMIN",   "$EXTMAX", "$LIMMIN",      "$LIMMAX",
        "$LTSCALE", "$TEXTSIZE", "$CLAYER", "$MEASUREMENT", "$INSUNITS"};
    Out o;
    for (std::size_t i = 0; i < s.tags.size(); ++i) {
        // A group 9 starts a variable, and its values are the groups that follow up to the next
        // group 9.
        if (s.tags[i].code != 9) continue;
        const std::string name(trim(s.tags[i].value()));
        if (std::find(std::begin(keep), std::end(keep), name) == std::end(keep)) continue;
        if (in_skeleton.count(name)) {
            // Only the index of the name tag is kept; the values are read again from the old
            // section after the skeleton has been loaded.
            overrides_.emplace_back(name, i);
            continue;
        }
        o.tag(9, name);
        for (std::size_t k = i + 1; k < s.tags.size() && s.tags[k].code != 9; ++k)
            o.tag(s.tags[k].code, s.tags[k].value());
    }
    p_.extra_header = o.take();
}

void Rebuilder::copy_table(const TableRow& row) {
    Out o;
    // seen_ outlives this call: layer_values checks seen_["LTYPE"] and copy_by_layout checks
    // seen_["DIMSTYLE"], so their rows must be copied before those readers run.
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
        // The handle group is 5 for every row except DIMSTYLE, which uses 105.
        o.tag(row.handle_code, e.handle);
        o.tag(330, row.owner);
        o.tag(100, "AcDbSymbolTableRecord");
        o.tag(100, row.marker);
        o.tag(2, name);
        // With keep_flags false (APPID), the old flags are dropped and "0" is written.
        o.tag(70, row.keep_flags ? val(s, r, 70, "0") : "0");
        (this->*row.body)(o, row, e);
        ++(p_.*row.count);
    });
    p_.*row.text = o.take();
}

// Group 73 is the number of 49 groups found. An entry with 49 0.5 and 49 -0.25 gives 73 2, then 49
// 0.5, 74 0, 49 -0.25, 74 0.
void Rebuilder::ltype_values(Out& o, const TableRow&, const Entry& e) {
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
bool Rebuilder::layer_zero(const Section& s, const Record& r, std::string_view name) {
    // Used as the LAYER row's skip: layer "0" (an exact match) is never copied. If its 62 value
    // does not parse, layer0_color keeps its default 7.
    if (name != "0") return false;
    if (auto c = parse_int(val(s, r, 62, "7"))) p_.layer0_color = static_cast<int>(*c);
    return true;
}

void Rebuilder::layer_values(Out& o, const TableRow&, const Entry& e) {
    // Keyed by the upper-cased name so that viewport() can turn frozen layer names into 331
    // handles regardless of case.
    layer_handles_[upper(e.name)] = e.handle;
    o.tag(62, val(e.s, e.r, 62, "7"));
    auto ltype = val(e.s, e.r, 6, "Continuous");
    // A linetype that was not copied and is not one of the three built-ins becomes Continuous. For
    // example, "DASHED" missing from the old LTYPE table is written as "Continuous".
    if (!seen_["LTYPE"].count(upper(ltype)) && !iequals(ltype, "CONTINUOUS") &&
        !iequals(ltype, "BYLAYER") && !iequals(ltype, "BYBLOCK"))
        ltype = "Continuous";
    o.tag(6, ltype);
    o.tag(390, "F");
}

void Rebuilder::style_values(Out& o, const TableRow&, const Entry& e) {
    o.tag(40, val(e.s, e.r, 40, "0.0"));
    o.tag(41, val(e.s, e.r, 41, "1.0"));
    o.tag(50, val(e.s, e.r, 50, "0.0"));
    o.tag(71, val(e.s, e.r, 71, "0"));
    o.tag(42, val(e.s, e.r, 42, "2.5"));
    o.tag(3, val(e.s, e.r, 3, "txt"));
    o.tag(4, val(e.s, e.r, 4));
}

// The values; the arrow block names (5, 6, 7) became handles and are left out, as is
// a text style, which falls back to Standard.
void Rebuilder::dimstyle_values(Out& o, const TableRow&, const Entry& e) {
    // Starting at begin + 1 skips the group 0. Groups 2 and 70 are outside the kept ranges because
    // copy_table has already written them.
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
void Rebuilder::values_and_extras(Out& o, const TableRow& row, const Entry& e) {
    std::set<int> codes;
    for (std::uint32_t i = e.r.begin + 1; i < e.r.end; ++i) {
        const Tag& t = e.s.tags[i];
        const int c = t.code;
        // Skipped: 2 and 70, already written; handle, owner and marker groups (5, 105, 330, 360,
        // 100, 102); the old 68 and 69; and extended data (1000 and up).
        if (c == 2 || c == 5 || c == 70 || c == 68 || c == 69 || c == 100 || c == 102 || c == 105 ||
            c == 330 || c == 360 || c >= 1000)
            continue;
        codes.insert(c);
        o.tag(c, trim(t.value()));
    }
    // An extra group is written only if the entry lacks its code. For example, an old VPORT that
    // already has 110 keeps its own value, and the 110 0.0 of kViewportExtras is skipped.
    for (std::string_view x : row.extras) o.lines(x, [&](int c) { return !codes.count(c); });
}

// The order of rows matters: LTYPE comes before LAYER because layer_values reads seen_["LTYPE"].
// The table name, owner handle, marker, handle code, keep_flags, built-ins, Parts text member,
// count member, body, extras and skip are what copy_table reads from each row.
void Rebuilder::tables() {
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
void Rebuilder::block_bound(Out& o, const char* type, const std::string& owner,
                            const std::string& layer, const char* marker) {
    o.tag(0, type);
    // Each BLOCK and each ENDBLK takes a new handle of its own.
    o.tag(5, h());
    o.tag(330, owner);
    o.tag(100, "AcDbEntity");
    o.tag(8, layer);
    o.tag(100, marker);
}

// Model and paper space blocks (with "*" or "$") and nameless blocks are left out. Each other
// block gets one handle that serves as its BLOCK_RECORD handle and as the owner of its BLOCK, its
// ENDBLK and its entities.
void Rebuilder::blocks() {
    Out br, bl;
    for (const std::string& key : d_.block_order) {
        const BlockInfo& b = d_.blocks.at(key);
        if (key == "*MODEL_SPACE" || key == "*PAPER_SPACE" || key == "$MODEL_SPACE" ||
            key == "$PAPER_SPACE" || b.name.empty())
            continue;
        const Section& s = d_.sections[b.section];
        const Record& begin = s.records[b.block_record];
        // Taken before block_bound, so the record handle precedes the two that BLOCK and ENDBLK
        // take.
        const std::string rec = h();
        br.tag(0, "BLOCK_RECORD");
        br.tag(5, rec);
        br.tag(330, "1");
        br.tag(100, "AcDbSymbolTableRecord");
        br.tag(100, "AcDbBlockTableRecord");
        br.tag(2, b.name);
        // nblockrec starts at 2 in Parts and grows by one per copied block.
        ++p_.nblockrec;
        // The BLOCK record's layer, "0" if it has none, is used for both the BLOCK and the ENDBLK.
        const std::string layer(val(s, begin, 8, "0"));
        block_bound(bl, "BLOCK", rec, layer, "AcDbBlockBegin");
        bl.tag(2, b.name);
        bl.tag(70, val(s, begin, 70, "0"));
        bl.tag(10, val(s, begin, 10, "0.0"));
        bl.tag(20, val(s, begin, 20, "0.0"));
        bl.tag(30, val(s, begin, 30, "0.0"));
        bl.tag(3, b.name);
        bl.tag(1, val(s, begin, 1));
        // Passing rec as both owners gives paper-space entities inside a block the block as owner
        // too.
        entities(s, b.first, b.last, rec, rec, bl);
        block_bound(bl, "ENDBLK", rec, layer, "AcDbBlockEnd");
    }
    p_.block_records = br.take();
    p_.blocks = bl.take();
}

// Rebuilds the text, parses it again with load, then writes the old values of skeleton variables
// and moves deferred vertex sources onto the new records.
std::unique_ptr<DocImpl> upgrade_to_r2000(const DocImpl& d) {
    Rebuilder rb(d);
    std::string text = rb.run();
    auto out = load(std::move(text));
    // Header values the old drawing had for variables of the skeleton.
    const int hs = d.find_section("HEADER");
    // hs is valid here: header() fills overrides_ only after finding HEADER. set_header replaces
    // the skeleton's value groups with the old ones.
    for (const auto& [name, at] : rb.overrides_) {
        const Section& s = d.sections[hs];
        std::vector<std::pair<int, std::string>> values;
        for (std::size_t k = at + 1; k < s.tags.size() && s.tags[k].code != 9; ++k)
            values.emplace_back(s.tags[k].code, std::string(s.tags[k].value()));
        out->set_header(name, values);
    }
    const int es = out->find_section("ENTITIES");
    // at is the count of model-space records written before the entity, and source is its old
    // 1-based deferred index. After push_back, size() is the new 1-based index: with two sources
    // already present, the record gets 3.
    for (const auto& [at, source] : rb.deferred_) {
        out->deferred.push_back(d.deferred[source - 1]);
        out->sections[es].records[at].deferred = static_cast<std::uint32_t>(out->deferred.size());
    }
    // Called after all header and deferred edits so the reloaded document reflects them.
    out->refresh();
    return out;
}

}  // namespace qv::dxf::detail
