// Typed views of entities: their groups read and checked, values as stored in the file.
#include <algorithm>
#include <numbers>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/fields.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf {

using detail::DocImpl;
using detail::Fields;
using detail::Record;
using detail::Section;
using detail::Tag;
using detail::trim;

namespace {

// The default end parameter of an ELLIPSE, one full turn in radians, so an ellipse without group
// 42 runs the whole way round.
constexpr double kTau = 2 * std::numbers::pi;
// Caps vertex counts, mesh sizes and face vertex numbers, so that m * n and the casts to int below
// stay in range.
constexpr std::size_t kMaxVertices = 50'000'000;

// Throws unless the entity's type is one of `types`; the message names only the first one, so for
// {"INSERT", "MINSERT"} any other entity is reported as not an INSERT.
void expect_type(const DocImpl& d, EntityRef e, std::initializer_list<std::string_view> types) {
    d.check(e);
    const std::string t = d.type_of(e);
    for (auto x : types)
        if (t == x) return;
    throw Error("DXF: " + d.describe(e) + " is not a " + std::string(*types.begin()));
}

}  // namespace

// ---- Typed views -----------------------------------------------------------------------

Line Document::line(EntityRef e) const {
    expect_type(*d_, e, {"LINE"});
    Fields f(*d_, e);
    // Groups 10 and 11 are required here (no default), so a LINE missing either point throws.
    return {f.point(10), f.point(11), f.extrusion()};
}

Circle Document::circle(EntityRef e) const {
    expect_type(*d_, e, {"CIRCLE"});
    Fields f(*d_, e);
    // Group 40 has no default, so a missing radius throws; zero is accepted and only a negative
    // radius is refused.
    Circle c{f.point(10), f.get(40), f.extrusion()};
    if (c.radius < 0) f.fail("negative radius");
    return c;
}

Arc Document::arc(EntityRef e) const {
    expect_type(*d_, e, {"ARC"});
    Fields f(*d_, e);
    // Angles default to 0 and 360, so an ARC without groups 50 and 51 comes back as a full circle.
    Arc a{f.point(10), f.get(40), f.get(50, 0.0), f.get(51, 360.0), f.extrusion()};
    if (a.radius < 0) f.fail("negative radius");
    return a;
}

Ellipse Document::ellipse(EntityRef e) const {
    expect_type(*d_, e, {"ELLIPSE"});
    Fields f(*d_, e);
    Ellipse el{f.point(10),    f.point(11),     f.get(40, 1.0),
               f.get(41, 0.0), f.get(42, kTau), f.extrusion()};
    // Written as !(ratio > 0) so that NaN fails as well; the upper bound allows for rounding, so
    // 1.0000005 passes and 1.00001 fails.
    if (!(el.ratio > 0) || el.ratio > 1.000001) f.fail("axis ratio out of range");
    // A zero major axis gives the ellipse neither size nor direction, so it is refused.
    if (el.major_axis.length() == 0) f.fail("zero major axis");
    return el;
}

LwPolyline Document::lwpolyline(EntityRef e) const {
    expect_type(*d_, e, {"LWPOLYLINE"});
    Fields f(*d_, e);
    LwPolyline p;
    p.elevation = f.get(38, 0.0);
    p.closed = (f.get_int(70, 0) & 1) != 0;
    p.extrusion = f.extrusion();
    // Each point starts at a group 10, so the entity's group count bounds the number of points.
    const std::size_t count = f.end() - f.begin();
    // Groups are read in order: 10 opens a point at the elevation with bulge 0, and the next 20
    // and 42 fill in its y and bulge. For 10 1, 20 2, 42 0.5, 10 3, 20 4 this gives (1,2), (3,4)
    // with bulges 0.5, 0. A 20 or 42 before any 10 is ignored.
    for (const Tag* t = f.begin(); t != f.end(); ++t) {
        if (t->code == 10) {
            if (p.points.size() >= count) break;
            p.points.push_back({f.num(*t), 0, p.elevation});
            p.bulges.push_back(0);
        } else if (t->code == 20 && !p.points.empty()) {
            p.points.back().y = f.num(*t);
        } else if (t->code == 42 && !p.points.empty()) {
            p.bulges.back() = f.num(*t);
        }
    }
    return p;
}

namespace {

// Calls fn(Fields of the VERTEX) for each vertex record following a POLYLINE.
template <class Fn>
void for_each_vertex(const DocImpl& d, EntityRef e, Fn&& fn) {
    const Section& s = d.sections[e.section];
    for (std::uint32_t r = e.index + 1; r < s.records.size(); ++r) {
        const Record& rec = s.records[r];
        const Tag& t0 = s.tags[rec.begin];
        // The walk ends at the first record that is not a VERTEX (the SEQEND or the next entity);
        // deleted vertices are skipped without ending it.
        if (t0.code != 0 || trim(t0.value()) != "VERTEX") break;
        if (rec.deleted) continue;
        fn(Fields(d, {e.section, r}));
    }
}

}  // namespace

PolygonMesh Document::polygon_mesh(EntityRef e) const {
    expect_type(*d_, e, {"POLYLINE"});
    Fields f(*d_, e);
    const long long flags = f.get_int(70, 0);
    if (!(flags & 16)) f.fail("not a polygon mesh");
    const long long m = f.get_int(71, 0), n = f.get_int(72, 0);
    // Divides instead of multiplying so that the check itself cannot overflow: with n = 10000, the
    // limit for m is 5000, so m = 5001 fails.
    if (m < 0 || n < 0 || m > static_cast<long long>(kMaxVertices) ||
        n > static_cast<long long>(kMaxVertices) ||
        (n > 0 && m > static_cast<long long>(kMaxVertices) / n))
        f.fail("polygon mesh size out of range");
    PolygonMesh p;
    p.m = static_cast<int>(m);
    p.n = static_cast<int>(n);
    p.closed_m = (flags & 1) != 0;
    p.closed_n = (flags & 32) != 0;
    // When m or n is 0, want is 0, so no vertices are kept and the count check below always
    // passes.
    const auto want = static_cast<std::size_t>(m * n);
    for_each_vertex(*d_, e, [&](const Fields& v) {
        if (p.vertices.size() < want) p.vertices.push_back(v.point(10));
    });
    // Vertices beyond m x n are not part of the grid.
    if (p.vertices.size() < want)
        f.fail("polygon mesh of " + std::to_string(m) + " x " + std::to_string(n) + " has only " +
               std::to_string(p.vertices.size()) + " vertices");
    return p;
}

PolyfaceMesh Document::polyface_mesh(EntityRef e) const {
    expect_type(*d_, e, {"POLYLINE"});
    Fields f(*d_, e);
    const long long flags = f.get_int(70, 0);
    if (!(flags & 64) || (flags & 16)) f.fail("not a polyface mesh");
    PolyfaceMesh p;
    for_each_vertex(*d_, e, [&](const Fields& v) {
        // Flag 128 without 64 marks a face record. Anything else, including 192 (a mesh vertex),
        // is read as a vertex point.
        if ((v.get_int(70, 0) & 192) == 128) {  // a face record
            std::array<int, 4> face{};
            for (int k = 0; k < 4; ++k) {
                // Groups 71..74 default to 0, which is no vertex.
                const long long i = v.get_int(71 + k, 0);
                if (i < -static_cast<long long>(kMaxVertices) ||
                    i > static_cast<long long>(kMaxVertices))
                    f.fail("face vertex number " + std::to_string(i) + " out of range");
                face[k] = static_cast<int>(i);
            }
            p.faces.push_back(face);
        } else {
            p.vertices.push_back(v.point(10));
        }
        // Vertices and faces share one cap, so a file cannot grow either list without bound.
        if (p.vertices.size() + p.faces.size() > kMaxVertices) f.fail("too many vertices");
    });
    // Checked once every record has been read, against the final vertex count. With 4 vertices,
    // face number 5 fails, while -3 passes (its sign only hides an edge) and 0 always passes.
    for (const auto& face : p.faces)
        for (int i : face)
            if (static_cast<std::size_t>(std::abs(i)) > p.vertices.size())
                f.fail("face refers to vertex " + std::to_string(std::abs(i)) + " of " +
                       std::to_string(p.vertices.size()));
    return p;
}

Polyline Document::polyline(EntityRef e) const {
    expect_type(*d_, e, {"POLYLINE"});
    Fields f(*d_, e);
    Polyline p;
    const long long flags = f.get_int(70, 0);
    // Meshes are refused here; polygon_mesh and polyface_mesh read them instead.
    if (flags & (16 | 64)) f.fail("polygon and polyface meshes are not polylines");
    p.closed = (flags & 1) != 0;
    p.is_3d = (flags & 8) != 0;
    p.extrusion = f.extrusion();
    // A 2D polyline's elevation is the z of the POLYLINE's own group 10 (origin when absent). Each
    // vertex's z is replaced by it: a vertex (1,2,9) under elevation 5 becomes (1,2,5).
    const double elevation = f.point(10, Vec3{}).z;
    for_each_vertex(*d_, e, [&](const Fields& v) {
        const long long vf = v.get_int(70, 0);
        if (vf & 16) return;  // spline frame control point: not on the curve
        Vec3 pt = v.point(10);
        if (!p.is_3d) pt.z = elevation;
        p.points.push_back(pt);
        // Bulges are read only for 2D polylines, keeping the two vectors the same length.
        p.bulges.push_back(p.is_3d ? 0.0 : v.get(42, 0.0));
        if (p.points.size() > kMaxVertices) f.fail("too many vertices");
    });
    return p;
}

Spline Document::spline(EntityRef e) const {
    expect_type(*d_, e, {"SPLINE"});
    Fields f(*d_, e);
    Spline s;
    auto& d = s.def;
    const long long flags = f.get_int(70, 0);
    d.closed = (flags & 1) != 0;
    d.periodic = (flags & 2) != 0;
    d.rational = (flags & 4) != 0;
    // Group 71 defaults to degree 3, and anything outside 1..kMaxSplineDegree throws.
    const long long degree = f.get_int(71, 3);
    if (degree < 1 || degree > geom::kMaxSplineDegree)
        f.fail("invalid degree " + std::to_string(degree));
    d.degree = static_cast<int>(degree);
    s.extrusion = f.extrusion();
    // Tracks which list got the latest x, so that a following y or z goes to that point. Groups 20
    // and 30 apply only after a control point, and 21 and 31 only after a fit point; so after 11 a
    // group 20 is dropped.
    std::vector<Vec3>* last = nullptr;
    for (const Tag* t = f.begin(); t != f.end(); ++t) {
        switch (t->code) {
            case 40:
                d.knots.push_back(f.num(*t));
                break;
            case 41:
                d.weights.push_back(f.num(*t));
                break;
            case 10:
                d.control_points.push_back({f.num(*t), 0, 0});
                last = &d.control_points;
                break;
            case 11:
                d.fit_points.push_back({f.num(*t), 0, 0});
                last = &d.fit_points;
                break;
            case 20:
            case 21:
                if (last && !last->empty() && (t->code == 20) == (last == &d.control_points))
                    last->back().y = f.num(*t);
                break;
            case 30:
            case 31:
                if (last && !last->empty() && (t->code == 30) == (last == &d.control_points))
                    last->back().z = f.num(*t);
                break;
            default:
                break;
        }
    }
    // Tangents are set only when their groups are present, otherwise they keep SplineDef's
    // defaults.
    if (f.find(12)) d.start_tangent = f.point(12);
    if (f.find(13)) d.end_tangent = f.point(13);
    return s;
}

Insert Document::insert(EntityRef e) const {
    expect_type(*d_, e, {"INSERT", "MINSERT"});
    Fields f(*d_, e);
    Insert in;
    const Tag* name = f.find(2);
    // Only the block name is required; the name is trimmed and decoded from the drawing's encoding
    // to UTF-8.
    if (!name) f.fail("block name (group 2) missing");
    in.block = d_->decode(trim(name->value()));
    in.insert = f.point(10, Vec3{});
    in.scale = {f.get(41, 1.0), f.get(42, 1.0), f.get(43, 1.0)};
    in.rotation = f.get(50, 0.0);
    const long long cols = f.get_int(70, 1), rows = f.get_int(71, 1);
    // A column or row count of 0 or below becomes 1, and 5,000,000 becomes 1,000,000.
    in.columns = static_cast<int>(std::clamp(cols, 1LL, 1'000'000LL));
    in.rows = static_cast<int>(std::clamp(rows, 1LL, 1'000'000LL));
    in.column_spacing = f.get(44, 0.0);
    in.row_spacing = f.get(45, 0.0);
    in.extrusion = f.extrusion();
    return in;
}

std::string Document::describe(EntityRef e) const {
    // Checks the reference before naming it, so a stale or foreign EntityRef is caught here.
    d_->check(e);
    return d_->describe(e);
}

// The base point is group 10 of the record at b.block_record in b.section, and the origin when
// that group is absent.
Vec3 detail::DocImpl::base_point(const BlockInfo& b) const {
    const EntityRef e{b.section, b.block_record};
    Fields f(*this, e);
    return f.point(10, Vec3{});
}

}  // namespace qv::dxf
