#pragma once
// The two parsers (ASCII and binary DXF) and the builder of sections and records they
// feed group by group.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dxf/detail/internal.h"
#include "platform/error.h"

namespace qv::dxf::detail {

constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

// Parses the bytes of an ASCII file (`data`, `n` bytes, kept alive by d's arena) into `d`.
void parse_ascii(DocData& d, const char* data, std::size_t n);
// Parses the bytes of a binary file, sentinel included, into `d`.
void parse_binary(DocData& d, const char* data, std::size_t n);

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

}  // namespace qv::dxf::detail
