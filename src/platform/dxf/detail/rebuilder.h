#pragma once
// The rebuild of a pre-R2000 drawing as the text of an R2000 one: the skeleton of a new
// drawing filled with the old drawing's header values, table entries, blocks and
// entities, each given a handle, an owner and its subclass markers.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/skeleton.h"

namespace qv::dxf::detail {

struct Layout;  // where the groups of an old-style entity go (upgrade_entities.cpp)

class Rebuilder {
  public:
    explicit Rebuilder(const DocImpl& d) : d_(d) {}

    // The new drawing's text.
    std::string run();

    // Header variables of the skeleton the old drawing has values for, with where the
    // values start in its HEADER section.
    std::vector<std::pair<std::string, std::size_t>> overrides_;
    // Polylines whose vertices are made as the drawing is written: (the record's index in
    // the new ENTITIES section, Record::deferred of the old record).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> deferred_;

  private:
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

    std::string h() { return DocImpl::hex(next_++); }

    static std::string_view val(const Section& s, const Record& r, int code,
                                std::string_view def = {}) {
        for (std::uint32_t i = r.begin; i < r.end; ++i)
            if (s.tags[i].code == code) return trim(s.tags[i].value());
        return def;
    }

    // Calls f(section, record) for each entry of the table named `table`.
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

    // The header, the tables and the blocks (upgrade.cpp).
    void header();
    void copy_table(const TableRow& row);
    void ltype_values(Out& o, const TableRow&, const Entry& e);
    bool layer_zero(const Section& s, const Record& r, std::string_view name);
    void layer_values(Out& o, const TableRow&, const Entry& e);
    void style_values(Out& o, const TableRow&, const Entry& e);
    void no_values(Out&, const TableRow&, const Entry&) {}
    void dimstyle_values(Out& o, const TableRow&, const Entry& e);
    void values_and_extras(Out& o, const TableRow& row, const Entry& e);
    void tables();
    void block_bound(Out& o, const char* type, const std::string& owner, const std::string& layer,
                     const char* marker);
    void blocks();

    // The entities (upgrade_entities.cpp).
    void entities(const Section& s, std::uint32_t first, std::uint32_t last,
                  const std::string& owner, const std::string& paper_owner, Out& o);
    void copy_marked(const Section& s, const Record& rec, Out& o);
    void copy_by_layout(const Section& s, const Record& rec, const std::string& type,
                        const Layout& lay, Out& o);
    static void copy_verbatim(const Section& s, const Record& rec, Out& o);
    void viewport(const Section& s, const Record& rec, const std::string& handle,
                  const std::string& owner, Out& o);

    const DocImpl& d_;
    Parts p_;
    bool in_modelspace_ = false;  // entities() is copying the ENTITIES section
    std::uint32_t written_ = 0;   // records it has written there
    std::uint64_t next_ = kFirstFree;
    // The upper-case names of each table's entries copied so far.
    std::map<std::string_view, std::set<std::string>> seen_{{"DIMSTYLE", {"STANDARD"}}};
    std::map<std::string, std::string> layer_handles_{{"0", "10"}};  // upper-case name -> handle
};

}  // namespace qv::dxf::detail
