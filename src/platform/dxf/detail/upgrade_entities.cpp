// The rebuild of pre-R2000 drawings as R2000 ones: the entities, each with its subclass
// markers, and the viewports of paper space.
#include <array>
#include <functional>
#include <optional>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/rebuilder.h"
#include "platform/dxf/detail/skeleton.h"

namespace qv::dxf::detail {

// Where each group of an old-style entity goes: 0 = AcDbEntity, 1.. = the subclasses
// named by `markers`, -1 = dropped.
struct Layout {
    std::vector<std::string> markers;
    std::function<int(int code)> place;
    std::string rename = {};  // the type written, when it differs
};

namespace {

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

// The ACAD application's MVIEW list of an old viewport, in order: its points, reals,
// integers and frozen layer names, and where the list lies among the record's groups.
struct MView {
    std::vector<std::array<std::string_view, 3>> pts;
    std::vector<std::string_view> reals, ints;
    std::vector<std::string_view> frozen;
    std::uint32_t begin = 0, end = 0;
};

MView read_mview(const Section& s, const Record& rec) {
    MView mv;
    mv.begin = mv.end = rec.end;
    for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
        if (s.tags[i].code != 1001) continue;
        const bool acad = iequals(trim(s.tags[i].value()), "ACAD");
        std::uint32_t k = i + 1;
        while (k < rec.end && s.tags[k].code != 1001) ++k;
        if (acad && i + 1 < k && s.tags[i + 1].code == 1000 &&
            iequals(trim(s.tags[i + 1].value()), "MVIEW")) {
            mv.begin = i;
            mv.end = k;
            for (std::uint32_t j = i + 2; j < k; ++j) {
                const Tag& t = s.tags[j];
                const auto v = trim(t.value());
                if (t.code == 1010) mv.pts.push_back({v, "0.0", "0.0"});
                if (t.code == 1020 && !mv.pts.empty()) mv.pts.back()[1] = v;
                if (t.code == 1030 && !mv.pts.empty()) mv.pts.back()[2] = v;
                if (t.code == 1040) mv.reals.push_back(v);
                if (t.code == 1070) mv.ints.push_back(v);
                if (t.code == 1003) mv.frozen.push_back(v);
            }
        }
        i = k - 1;
    }
    return mv;
}

}  // namespace

void Rebuilder::entities(const Section& s, std::uint32_t first, std::uint32_t last,
                         const std::string& owner, const std::string& paper_owner, Out& o) {
    std::string parent;     // handle of the POLYLINE or INSERT that followers belong to
    bool verbatim = false;  // followers of an entity copied as read are copied too
    for (std::uint32_t r = first; r < last && r < s.records.size(); ++r) {
        const Record& rec = s.records[r];
        if (rec.deleted) continue;
        const Tag& t0 = s.tags[rec.begin];
        if (t0.code != 0) continue;
        if (in_modelspace_) {  // each record left gives one record of the new drawing
            if (rec.deferred) deferred_.emplace_back(written_, rec.deferred);
            ++written_;
        }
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
        if (has_markers)
            copy_marked(s, rec, o);
        else
            copy_by_layout(s, rec, type, *lay, o);
    }
}

// The groups of an entity that has its subclass markers already, without its handle,
// owner and the application groups that name other objects.
void Rebuilder::copy_marked(const Section& s, const Record& rec, Out& o) {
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
}

// The groups of an old-style entity under the markers its layout gives them.
void Rebuilder::copy_by_layout(const Section& s, const Record& rec, const std::string& type,
                               const Layout& lay, Out& o) {
    o.tag(100, "AcDbEntity");
    for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
        if (common_code(s.tags[i].code)) o.tag(s.tags[i].code, s.tags[i].value());
    for (std::size_t k = 0; k < lay.markers.size(); ++k) {
        o.tag(100, lay.markers[k]);
        for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i) {
            const Tag& t = s.tags[i];
            if (common_code(t.code) || t.code == 5 || t.code >= 1000 || t.code == 38 ||
                (t.code == 66 && type != "INSERT" && type != "POLYLINE"))
                continue;
            if (lay.place(t.code) != static_cast<int>(k + 1)) continue;
            if (type == "DIMENSION" && t.code == 3)
                o.tag(3, seen_["DIMSTYLE"].count(upper(trim(t.value()))) ? t.value() : "Standard");
            else
                o.tag(t.code, t.value());
        }
    }
    for (std::uint32_t i = rec.begin + 1; i < rec.end; ++i)
        if (s.tags[i].code >= 1000) o.tag(s.tags[i].code, s.tags[i].value());
}

// The groups of a record, codes and values as read.
void Rebuilder::copy_verbatim(const Section& s, const Record& rec, Out& o) {
    for (std::uint32_t i = rec.begin; i < rec.end; ++i) o.tag(s.tags[i].code, s.tags[i].value());
}

// A viewport of an old drawing's paper space keeps its view in the ACAD application's
// MVIEW extended data; later versions give it groups of its own.
void Rebuilder::viewport(const Section& s, const Record& rec, const std::string& handle,
                         const std::string& owner, Out& o) {
    const MView mv = read_mview(s, rec);
    const auto& reals = mv.reals;
    const auto& ints = mv.ints;
    auto real = [&](std::size_t k, std::string_view def) {
        return k < reals.size() ? reals[k] : def;
    };
    // ints[0] is the version of the list.
    auto flag = [&](std::size_t k) { return k < ints.size() ? parse_int(ints[k]).value_or(0) : 0; };
    auto point = [&](std::size_t k, std::array<std::string_view, 3> def) {
        return k < mv.pts.size() ? mv.pts[k] : def;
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
    for (auto name : mv.frozen) {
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
        if (s.tags[i].code >= 1000 && (i < mv.begin || i >= mv.end))
            o.tag(s.tags[i].code, s.tags[i].value());
}

}  // namespace qv::dxf::detail
