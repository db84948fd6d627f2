#pragma once
// Reads the groups of one entity record, with the checks every typed view makes.
#include <cmath>
#include <optional>
#include <string>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf::detail {

// Coordinates beyond this are taken for garbage: nothing real is that large, and it keeps
// every later product finite.
constexpr double kMaxCoord = 1e100;

// Reads the groups of one entity record.
class Fields {
  public:
    Fields(const DocImpl& d, EntityRef e) : d_(d), e_(e) {
        const Section& s = d.sections[e.section];
        const Record& r = s.records[e.index];
        begin_ = s.tags.data() + r.begin;
        end_ = s.tags.data() + r.end;
    }

    const Tag* begin() const { return begin_; }
    const Tag* end() const { return end_; }

    [[noreturn]] void fail(const std::string& what) const {
        throw Error("DXF: " + what + " in " + d_.describe(e_));
    }
    double num(const Tag& t) const {
        auto v = parse_double(t.value());
        if (!v)
            fail("invalid number '" + std::string(trim(t.value()).substr(0, 40)) + "' (group " +
                 std::to_string(t.code) + ")");
        if (std::abs(*v) > kMaxCoord)
            fail("value out of range (group " + std::to_string(t.code) + ")");
        return *v;
    }
    long long integer(const Tag& t) const {
        auto v = parse_int(t.value());
        if (!v)
            fail("invalid integer '" + std::string(trim(t.value()).substr(0, 40)) + "' (group " +
                 std::to_string(t.code) + ")");
        return *v;
    }
    const Tag* find(int code) const {
        for (const Tag* t = begin_; t != end_; ++t)
            if (t->code == code) return t;
        return nullptr;
    }
    double get(int code, std::optional<double> def = std::nullopt) const {
        if (const Tag* t = find(code)) return num(*t);
        if (!def) fail("group " + std::to_string(code) + " missing");
        return *def;
    }
    long long get_int(int code, long long def) const {
        const Tag* t = find(code);
        return t ? integer(*t) : def;
    }
    Vec3 point(int code, std::optional<Vec3> def = std::nullopt) const {
        const Tag* x = find(code);
        if (!x) {
            if (!def) fail("point (group " + std::to_string(code) + ") missing");
            return *def;
        }
        return {num(*x), get(code + 10, 0.0), get(code + 20, 0.0)};
    }
    Vec3 extrusion() const {
        // Missing components are 0 when any is given; none given is +Z. A zero direction
        // (some writers put one on splines) counts as +Z too.
        const Tag* x = find(210);
        const Tag* y = find(220);
        const Tag* z = find(230);
        if (!x && !y && !z) return {0, 0, 1};
        Vec3 n{x ? num(*x) : 0.0, y ? num(*y) : 0.0, z ? num(*z) : 0.0};
        if (n.length() < 1e-12) return {0, 0, 1};
        return n;
    }

  private:
    const DocImpl& d_;
    EntityRef e_;
    const Tag* begin_ = nullptr;
    const Tag* end_ = nullptr;
};

}  // namespace qv::dxf::detail
