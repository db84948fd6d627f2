// Shapes of entities in world coordinates, and the expansion of block references.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/fields.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf {

using detail::DocImpl;
using detail::Fields;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2 * std::numbers::pi;
constexpr std::size_t kMaxGridCells = 1'000'000;
constexpr std::size_t kMaxVirtual = 1'000'000;  // entities made by one call
constexpr std::size_t kMaxCurvePoints = 1'000'000;
constexpr std::size_t kMaxDepth = 100;

bool parallel_to_z(const Vec3& n) {
    return std::abs(n.x) < 1e-9 && std::abs(n.y) < 1e-9;
}

double norm_deg(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

// Whether the axes u and v (images of two perpendicular unit vectors) are of one length
// and perpendicular: the map keeps circles circles. Scales written as decimals differ in
// their last digits (0.0202500021 against 0.0202499968 for one intended scale), so the
// lengths are compared within a relative 1e-6, far below what a drawing can show.
bool conformal(const Vec3& u, const Vec3& v) {
    constexpr double kRel = 1e-6;
    const double lu = u.length(), lv = v.length();
    return lu > 0 && lv > 0 && std::abs(lu - lv) <= kRel * std::max(lu, lv) &&
           std::abs(u.dot(v)) <= kRel * lu * lv;
}

// The conic c + u*cos(t) + v*sin(t), t from t0 to t1 (radians, t1 >= t0), in world
// coordinates, as the simplest shape that draws it.
Shape conic(const Vec3& c, const Vec3& u, const Vec3& v, double t0, double t1, bool full,
            bool allow_circle) {
    const double lu = u.length(), lv = v.length();
    if (lu == 0 && lv == 0) return LineShape{c, c};
    const Vec3 uxv = u.cross(v);
    if (allow_circle && conformal(u, v)) {
        const Vec3 n = uxv / (lu * lv);
        if (parallel_to_z(n)) {
            // Scales equal but for their rounding: the mean radius.
            const double r = 0.5 * (lu + lv);
            if (full) return CircleShape{c, r};
            const double au = std::atan2(u.y, u.x);
            const double s = n.z > 0 ? au + t0 : au - t1;
            const double sd = norm_deg(s * 180 / kPi);
            return ArcShape{c, r, sd, sd + (t1 - t0) * 180 / kPi};
        }
    }
    // Principal axes from the conjugate diameters u, v.
    double tau = 0.5 * std::atan2(2 * u.dot(v), u.dot(u) - v.dot(v));
    Vec3 a = u * std::cos(tau) + v * std::sin(tau);
    Vec3 b = v * std::cos(tau) - u * std::sin(tau);
    if (b.length() > a.length()) {
        tau += kPi / 2;
        const Vec3 a2 = b;
        b = a * -1.0;
        a = a2;
    }
    const double la = a.length(), lb = b.length();
    Vec3 n{0, 0, 1};
    if (lb > 1e-300 * la && a.cross(b).length() > 0) {
        n = a.cross(b);
        n = n / n.length();
    } else if (uxv.length() > 0) {
        n = uxv / uxv.length();
    }
    double s0 = t0 - tau, s1 = t1 - tau;
    if (parallel_to_z(n) && n.z < 0) {
        n = {0, 0, 1};
        const double ns0 = -s1, ns1 = -s0;
        s0 = ns0;
        s1 = ns1;
    }
    EllipseShape el;
    el.center = c;
    el.major_axis = a;
    el.extrusion = n;
    el.ratio = la > 0 ? std::min(1.0, lb / la) : 0.0;
    if (full) {
        el.start_param = 0;
        el.end_param = kTau;
    } else {
        const double span = s1 - s0;
        double st = std::fmod(s0, kTau);
        if (st < 0) st += kTau;
        el.start_param = st;
        el.end_param = st + span;
    }
    return el;
}

// Points of the arc from p0 to p1 with the given bulge (2D, excluding both ends), every
// step within r * 1e-4 of the arc (about 1.6 degrees).
void bulge_points(const Vec3& p0, const Vec3& p1, double bulge, std::vector<Vec3>& out) {
    if (bulge == 0 || (p0.x == p1.x && p0.y == p1.y)) return;
    const double tol = geom::bulge_to_arc(p0, p1, bulge).radius * 1e-4;
    if (!(tol > 0) || !std::isfinite(tol)) return;  // a chord too short to bend
    const std::vector<Vec3> arc = geom::flatten_bulge(p0, p1, bulge, tol);
    out.insert(out.end(), arc.begin() + 1, arc.end() - 1);
}

// A 2D polyline (OCS points with bulges) placed by the affine map `m` (OCS to world).
PolylineShape polyline_shape(const std::vector<Vec3>& pts, std::vector<double> bulges, bool closed,
                             const Matrix44& m) {
    for (double& b : bulges)
        if (!(std::abs(b) <= kMaxBulge)) b = 0.0;
    PolylineShape out;
    out.closed = closed;
    const Vec3 u = m.transform_direction({1, 0, 0});
    const Vec3 v = m.transform_direction({0, 1, 0});
    const double lu = u.length(), lv = v.length();
    const bool any_bulge =
        std::any_of(bulges.begin(), bulges.end(), [](double b) { return b != 0; });
    bool keep = true;
    double sign = 1;
    if (any_bulge) {
        const Vec3 n = u.cross(v);
        keep = conformal(u, v) && parallel_to_z(n / (lu * lv));
        sign = n.z < 0 ? -1 : 1;
    }
    if (keep) {
        out.points.reserve(pts.size());
        for (const Vec3& p : pts) out.points.push_back(m.transform(p));
        out.bulges.reserve(pts.size());
        for (double b : bulges) out.bulges.push_back(b * sign);
        return out;
    }
    // Arcs that no longer are arcs (or not in the XY plane): follow them with points.
    std::vector<Vec3> local;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        local.push_back(pts[i]);
        if (i + 1 < n || closed) bulge_points(pts[i], pts[(i + 1) % n], bulges[i], local);
        if (local.size() > kMaxCurvePoints)
            throw Error("DXF: polyline with too many arc segments to follow");
    }
    for (const Vec3& p : local) out.points.push_back(m.transform(p));
    out.bulges.assign(out.points.size(), 0.0);
    return out;
}

bool is_identity(const Matrix44& m) {
    return m.isclose(Matrix44::identity(), 0.0);
}

}  // namespace

// ---- Shapes ----------------------------------------------------------------------------

std::vector<Vec3> flatten_spline(const SplineShape& s, double tol) {
    return geom::flatten_spline(s.def, tol);
}

// ---- Shapes of entities ----------------------------------------------------------------

namespace {

// The grid lines of a polygon mesh: each row and each column of vertices joined in turn.
template <class Pt>
MeshShape mesh_shape(const PolygonMesh& p, Pt&& pt) {
    MeshShape s;
    s.vertices.reserve(p.vertices.size());
    for (const Vec3& v : p.vertices) s.vertices.push_back(pt(v));
    const auto m = static_cast<std::uint32_t>(p.m), n = static_cast<std::uint32_t>(p.n);
    auto at = [n](std::uint32_t i, std::uint32_t j) { return i * n + j; };
    auto add = [&s](std::uint32_t a, std::uint32_t b) {
        if (a != b) s.edges.emplace_back(a, b);
    };
    for (std::uint32_t i = 0; i < m; ++i)
        for (std::uint32_t j = 0; j < n; ++j) {
            if (j + 1 < n)
                add(at(i, j), at(i, j + 1));
            else if (p.closed_n)
                add(at(i, j), at(i, 0));
            if (i + 1 < m)
                add(at(i, j), at(i + 1, j));
            else if (p.closed_m)
                add(at(i, j), at(0, j));
        }
    return s;
}

// The visible edges of the faces of a polyface mesh: each vertex of a face joined to the
// next one, the last to the first; a negative vertex number hides the edge it starts.
template <class Pt>
MeshShape mesh_shape(const PolyfaceMesh& p, Pt&& pt) {
    MeshShape s;
    s.vertices.reserve(p.vertices.size());
    for (const Vec3& v : p.vertices) s.vertices.push_back(pt(v));
    for (const auto& face : p.faces) {
        std::array<int, 4> idx{};
        int k = 0;
        for (int i : face)
            if (i != 0) idx[k++] = i;
        // A face of two vertices is one edge, not the same edge there and back.
        const int edges = k >= 3 ? k : (k == 2 ? 1 : 0);
        for (int t = 0; t < edges; ++t) {
            if (idx[t] < 0) continue;
            const auto a = static_cast<std::uint32_t>(idx[t] - 1);
            const auto b = static_cast<std::uint32_t>(std::abs(idx[(t + 1) % k]) - 1);
            if (a != b) s.edges.emplace_back(a, b);
        }
    }
    return s;
}

// A circle or an arc as the conic that draws it through `pt`/`dir`.
template <class Pt, class Dir>
Shape circle_or_arc_shape(const Document& doc, EntityRef e, EntityKind kind, Pt&& pt, Dir&& dir) {
    Vec3 c, n;
    double r, t0 = 0, t1 = kTau;
    bool full = true;
    if (kind == EntityKind::Circle) {
        const Circle ci = doc.circle(e);
        c = ci.center, r = ci.radius, n = ci.extrusion;
    } else {
        const Arc a = doc.arc(e);
        c = a.center, r = a.radius, n = a.extrusion;
        // Counter-clockwise from start to end: an end below the start goes once more
        // round (350 to 10 sweeps 20 degrees), 0 to 360 is the whole circle and equal
        // angles sweep nothing.
        double sweep = a.end_angle - a.start_angle;
        if (sweep < 0) sweep = std::fmod(sweep, 360.0) + 360.0;
        sweep = std::min(sweep, 360.0);
        t0 = norm_deg(a.start_angle) * kPi / 180;
        t1 = t0 + sweep * kPi / 180;
        full = false;
    }
    const geom::Ocs ocs(n);
    return conic(pt(ocs.to_wcs(c)), dir(ocs.ux() * r), dir(ocs.uy() * r), t0, t1, full, true);
}

// A POLYLINE entity: a mesh, a 3D polyline or a 2D one in its OCS.
template <class Pt>
Shape polyline_entity_shape(const Document& doc, const DocImpl& d, EntityRef e, const Matrix44& m,
                            Pt&& pt) {
    const auto flags = Fields(d, e).get_int(70, 0);
    if (flags & 16) return mesh_shape(doc.polygon_mesh(e), pt);
    if (flags & 64) return mesh_shape(doc.polyface_mesh(e), pt);
    const Polyline p = doc.polyline(e);
    if (p.is_3d) {
        PolylineShape s;
        s.closed = p.closed;
        for (const Vec3& v : p.points) s.points.push_back(pt(v));
        s.bulges.assign(s.points.size(), 0.0);
        return s;
    }
    const geom::Ocs ocs(p.extrusion);
    const Matrix44 a = ocs.is_identity() ? m : ocs.matrix() * m;
    return polyline_shape(p.points, p.bulges, p.closed, a);
}

// A SPLINE's definition placed by `m`.
SplineShape spline_shape(const Document& doc, EntityRef e, const Matrix44& m, bool ident) {
    Spline s = doc.spline(e);
    if (!ident) {
        for (Vec3& v : s.def.control_points) v = m.transform(v);
        for (Vec3& v : s.def.fit_points) v = m.transform(v);
        if (s.def.start_tangent) s.def.start_tangent = m.transform_direction(*s.def.start_tangent);
        if (s.def.end_tangent) s.def.end_tangent = m.transform_direction(*s.def.end_tangent);
    }
    return SplineShape{std::move(s.def)};
}

std::optional<Shape> make_shape(const Document& doc, const DocImpl& d, EntityRef e,
                                const Matrix44& m, const std::string& layer,
                                const std::vector<std::string>& chain) {
    const EntityKind kind = entity_kind(d.type_of(e));
    const bool ident = is_identity(m);
    auto pt = [&](const Vec3& p) { return ident ? p : m.transform(p); };
    auto dir = [&](const Vec3& v) { return ident ? v : m.transform_direction(v); };
    switch (kind) {
        case EntityKind::Line: {
            const Line l = doc.line(e);
            return LineShape{pt(l.start), pt(l.end)};
        }
        case EntityKind::Circle:
        case EntityKind::Arc:
            return circle_or_arc_shape(doc, e, kind, pt, dir);
        case EntityKind::Ellipse: {
            const Ellipse el = doc.ellipse(e);
            const Vec3 n = el.extrusion / el.extrusion.length();
            const Vec3 minor = n.cross(el.major_axis) * el.ratio;
            double t0 = el.start_param, t1 = el.end_param;
            const bool full = std::abs(t1 - t0) >= kTau - 1e-9 || std::abs(t1 - t0) < 1e-12;
            if (t1 < t0) t1 += kTau;
            return conic(pt(el.center), dir(el.major_axis), dir(minor), t0, t1, full, false);
        }
        case EntityKind::LwPolyline: {
            const LwPolyline p = doc.lwpolyline(e);
            const geom::Ocs ocs(p.extrusion);
            const Matrix44 a = ocs.is_identity() ? m : ocs.matrix() * m;
            return polyline_shape(p.points, p.bulges, p.closed, a);
        }
        case EntityKind::Polyline:
            return polyline_entity_shape(doc, d, e, m, pt);
        case EntityKind::Spline:
            return spline_shape(doc, e, m, ident);
        case EntityKind::Insert:
        case EntityKind::MInsert: {
            InsertShape s;
            s.insert = doc.insert(e);
            s.transform = m;
            s.chain = chain;
            s.layer = layer;
            return s;
        }
        default:
            return std::nullopt;
    }
}

std::string shape_type(const Shape& s, const std::string& source) {
    switch (s.index()) {
        case 0:
            return "LINE";
        case 1:
            return source == "POLYLINE" ? "POLYLINE" : "LWPOLYLINE";
        case 2:
            return "CIRCLE";
        case 3:
            return "ARC";
        case 4:
            return "ELLIPSE";
        case 5:
            return "SPLINE";
        case 7:
            return "POLYLINE";
        default:
            return source == "MINSERT" ? "MINSERT" : "INSERT";
    }
}

}  // namespace

std::optional<Shape> Document::shape(EntityRef e) const {
    d_->check(e);
    return make_shape(*this, *d_, e, Matrix44::identity(), layer(e), {});
}

std::vector<VirtualEntity> Document::virtual_entities(EntityRef insert, std::size_t* budget) const {
    auto s = shape(insert);
    if (!s || !std::holds_alternative<InsertShape>(*s))
        throw Error("DXF: " + d_->describe(insert) + " is not a block reference");
    return virtual_entities(std::get<InsertShape>(*s), budget);
}

namespace {

bool all_finite(const Matrix44& m) {
    return std::all_of(m.m.begin(), m.m.end(), [](double v) { return std::isfinite(v); });
}

bool is_zero(const Vec3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Expands a block reference entity by entity (see Document::virtual_entities).
// `call_limits`: the limits of one call apply (a list is being built, or there is no budget).
void expand(const Document& doc, const DocImpl& d, const InsertShape& ins, std::size_t* budget,
            bool call_limits, const std::function<void(VirtualEntity&&)>& fn) {
    const Insert& in = ins.insert;
    const std::string raw = detail::DocImpl::encode(in.block, d.utf8, d.codepage);
    const auto& blk = d.block(raw);
    for (const std::string& up : ins.chain)
        if (detail::iequals(up, in.block))
            throw Error("DXF: block '" + in.block + "' inserts itself");
    if (ins.chain.size() >= kMaxDepth)
        throw Error("DXF: blocks nested deeper than " + std::to_string(kMaxDepth) + " levels");
    const std::size_t cells =
        static_cast<std::size_t>(in.columns) * static_cast<std::size_t>(in.rows);
    if (call_limits && cells > kMaxGridCells)
        throw ExpansionLimit("DXF: block reference to '" + in.block + "' has too many grid cells");
    // A zero X or Y scale factor flattens the block onto a line or a point: it places
    // nothing to draw in plan view. A zero Z scale only flattens the block onto its own
    // plane, which is how some writers (LibreCAD among them) store every 2D reference.
    if (in.scale.x == 0 || in.scale.y == 0) return;

    const Vec3 base = d.base_point(blk);
    const geom::Ocs ocs(in.extrusion);
    const Matrix44 place = Matrix44::z_rotate(in.rotation * kPi / 180) *
                           Matrix44::translate(in.insert) * ocs.matrix() * ins.transform;
    const Matrix44 local =
        Matrix44::translate(base * -1.0) * Matrix44::scale(in.scale.x, in.scale.y, in.scale.z);
    const Matrix44 whole = local * place;
    if (!all_finite(whole))
        throw Error("DXF: block reference to '" + in.block + "' is placed out of range");
    // X or Y scales that are not zero but whose product is (nested tiny scales) collapse
    // too; the product of Z scales, like a zero Z scale, does not.
    if (is_zero(whole.ux()) || is_zero(whole.uy())) return;

    const std::vector<EntityRef> ents = d.entities_in(blk.section, blk.first, blk.last, false);
    if (ents.empty()) return;
    // Counted before anything is made; cells * size cannot overflow past these checks.
    if (call_limits && cells > kMaxVirtual / ents.size())
        throw ExpansionLimit("DXF: block reference to '" + in.block +
                             "' expands to too many entities");
    if (budget) {
        if (cells > *budget / ents.size())
            throw ExpansionLimit(
                "DXF: the block references expand to too many entities (at block '" + in.block +
                "')");
        *budget -= cells * ents.size();
    }

    std::vector<std::string> chain = ins.chain;
    chain.push_back(in.block);
    std::vector<std::pair<std::string, std::string>> types;  // type, layer per entity
    types.reserve(ents.size());
    for (EntityRef e : ents) {
        std::string lay = doc.layer(e);
        if (lay == "0" && !ins.layer.empty()) lay = ins.layer;
        types.emplace_back(d.type_of(e), std::move(lay));
    }
    for (int r = 0; r < in.rows; ++r) {
        for (int c = 0; c < in.columns; ++c) {
            const Matrix44 m =
                local * Matrix44::translate(c * in.column_spacing, r * in.row_spacing, 0) * place;
            if (!all_finite(m))
                throw Error("DXF: block reference to '" + in.block + "' is placed out of range");
            for (std::size_t i = 0; i < ents.size(); ++i) {
                auto s = make_shape(doc, d, ents[i], m, types[i].second, chain);
                if (!s) continue;
                fn({shape_type(*s, types[i].first), types[i].second, std::move(*s)});
            }
        }
    }
}

}  // namespace

void Document::for_each_virtual_entity(const InsertShape& ins,
                                       const std::function<void(VirtualEntity&&)>& fn,
                                       std::size_t* budget) const {
    expand(*this, *d_, ins, budget, budget == nullptr, fn);
}

std::vector<VirtualEntity> Document::virtual_entities(const InsertShape& ins,
                                                      std::size_t* budget) const {
    std::vector<VirtualEntity> out;
    expand(*this, *d_, ins, budget, true,
           [&out](VirtualEntity&& v) { out.push_back(std::move(v)); });
    return out;
}

}  // namespace qv::dxf
