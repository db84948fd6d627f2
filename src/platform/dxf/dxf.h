#pragma once
// DXF drawings: read (ASCII of every version from R12 on, and binary), look at the
// entities of model space and blocks, expand block references, edit, and save as ASCII.
//
// A Document keeps every group of the file as it was read (code line and value line,
// with their own blanks and line ends), so whatever this library does not interpret is
// written back byte for byte. Geometry comes in two forms:
//  - typed views (Line, LwPolyline, ...) with the values as stored in the file, in the
//    entity's object coordinate system where DXF stores OCS values;
//  - shapes (Shape), resolved to world coordinates, which model-space entities and the
//    virtual entities of block references both yield.
//
// Every failure (unreadable, truncated or malformed file, bad values, a block that
// inserts itself, a failed save) throws qv::Error whose message says what and where.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/error.h"
#include "platform/geom/curves.h"
#include "platform/geom/spline.h"
#include "platform/geom/vec.h"

namespace qv::dxf {

using geom::Matrix44;
using geom::Vec3;

namespace detail {
struct DocImpl;
}

// Thrown when block references would expand to more entities than allowed: the walk's
// budget, or the limits of one call without a budget.
class ExpansionLimit : public Error {
  public:
    using Error::Error;
};

// An entity of a document: the entity's main record (a POLYLINE stands for its VERTEX
// and SEQEND records too). Only meaningful for the document that gave it.
struct EntityRef {
    std::uint32_t section = 0;
    std::uint32_t index = 0;
    bool operator==(const EntityRef&) const = default;
};

// ---- Typed views: the values as stored ----------------------------------------------

struct Line {
    Vec3 start, end;  // WCS
    Vec3 extrusion{0, 0, 1};
};

struct LwPolyline {
    std::vector<Vec3> points;    // OCS x, y; z = elevation
    std::vector<double> bulges;  // one per point (bulge of the segment starting there)
    bool closed = false;
    double elevation = 0;
    Vec3 extrusion{0, 0, 1};
};

struct Polyline {
    std::vector<Vec3> points;    // 2D: OCS (z = elevation); 3D: WCS
    std::vector<double> bulges;  // one per point; always 0 for 3D polylines
    bool closed = false;
    bool is_3d = false;
    Vec3 extrusion{0, 0, 1};
};

// A polygon mesh (POLYLINE flag 16): an m x n grid of vertices stored row by row, vertex
// (i, j) at i * n + j. Closed in m joins the last row to the first, closed in n the last
// column to the first.
struct PolygonMesh {
    int m = 0, n = 0;
    std::vector<Vec3> vertices;  // WCS; m * n of them
    bool closed_m = false;       // flag 1
    bool closed_n = false;       // flag 32
};

// A polyface mesh (POLYLINE flag 64): its vertices and its face records. A face lists up
// to four vertex numbers (groups 71 to 74), counted from 1; 0 is no vertex, and a negative
// number makes the edge from that vertex to the next one of the face invisible.
struct PolyfaceMesh {
    std::vector<Vec3> vertices;  // WCS
    std::vector<std::array<int, 4>> faces;
};

struct Circle {
    Vec3 center;  // OCS
    double radius = 0;
    Vec3 extrusion{0, 0, 1};
};

struct Arc {
    Vec3 center;  // OCS
    double radius = 0;
    double start_angle = 0, end_angle = 0;  // degrees, counter-clockwise about the extrusion
    Vec3 extrusion{0, 0, 1};
};

struct Ellipse {
    Vec3 center, major_axis;  // WCS
    double ratio = 1;
    double start_param = 0, end_param = 0;  // radians
    Vec3 extrusion{0, 0, 1};
};

struct Spline {
    geom::SplineDef def;  // WCS
    Vec3 extrusion{0, 0, 1};
};

struct Insert {
    std::string block;  // UTF-8
    Vec3 insert;        // OCS
    Vec3 scale{1, 1, 1};
    double rotation = 0;  // degrees
    int columns = 1, rows = 1;
    double column_spacing = 0, row_spacing = 0;
    Vec3 extrusion{0, 0, 1};
};

// The entity types this library reads as shapes; every other type is Other.
enum class EntityKind {
    Line,
    Circle,
    Arc,
    Ellipse,
    LwPolyline,
    Polyline,
    Spline,
    Insert,
    MInsert,
    Other
};
// The kind of an entity type name ("LINE" -> Line); upper case, as Document::type() gives it.
EntityKind entity_kind(std::string_view type);

// ---- Shapes: world coordinates -------------------------------------------------------
//
// Circles and arcs are in a plane parallel to XY and turn counter-clockwise seen from +Z
// (a mirrored or extrusion (0,0,-1) arc is re-expressed that way). Circles and arcs in
// any other plane, and circles and arcs under a non-uniform scale, are EllipseShapes.

struct LineShape {
    Vec3 start, end;
};

// Bulges beyond this magnitude (arcs within a quarter of a millidegree of a full turn)
// are not drawing data: a writer's tan of a quarter turn or garbage. Their circle's size
// comes from the rounding of a near-zero chord, so shapes take such segments as straight.
inline constexpr double kMaxBulge = 1e6;

// Bulges are for the XY plane seen from +Z (negated for a polyline seen from below).
// A polyline whose arcs could not stay arcs (non-uniform scale, or a plane other than
// XY) has its arc segments replaced by points along the true curve and zero bulges.
// A stored bulge beyond kMaxBulge in magnitude becomes a straight segment (bulge 0).
struct PolylineShape {
    std::vector<Vec3> points;
    std::vector<double> bulges;  // same size as points
    bool closed = false;
};

struct CircleShape {
    Vec3 center;
    double radius = 0;
};

// Runs counter-clockwise from start_angle (in [0, 360)) to end_angle (in [start_angle,
// start_angle + 360]); equal angles are a point, a difference of 360 the whole circle.
struct ArcShape {
    Vec3 center;
    double radius = 0;
    double start_angle = 0, end_angle = 0;  // degrees from +X
};

// An elliptic arc in world coordinates (see geom::EllipseDef); flattened by
// geom::flatten_ellipse().
using EllipseShape = geom::EllipseDef;

struct SplineShape {
    geom::SplineDef def;
};

// The visible edges of a polygon or polyface mesh: pairs of indices into `vertices`.
struct MeshShape {
    std::vector<Vec3> vertices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
};

// A block reference placed in the world: `transform` is what the reference's parents
// (enclosing inserts) apply; `chain` names the blocks being expanded above it.
struct InsertShape {
    Insert insert;
    Matrix44 transform;
    std::vector<std::string> chain;
    std::string layer;  // effective layer, for entities of the block on layer "0"
};

using Shape = std::variant<LineShape, PolylineShape, CircleShape, ArcShape, EllipseShape,
                           SplineShape, InsertShape, MeshShape>;

// An entity of an expanded block reference. `type` names the shape's kind ("LINE",
// "LWPOLYLINE", "POLYLINE" (meshes too), "CIRCLE", "ARC", "ELLIPSE", "SPLINE", "INSERT").
struct VirtualEntity {
    std::string type;
    std::string layer;  // UTF-8; entities on layer "0" take the reference's layer
    Shape shape;
};

// Points along a spline (geom::flatten_spline); throws qv::Error when it cannot be evaluated.
std::vector<Vec3> flatten_spline(const SplineShape& s, double tol);

// The checks add_lwpolyline makes of a polyline's values, in its order: one bulge per
// point (or none), every bulge and every point finite. Throws qv::Error.
void check_lwpolyline_values(const std::vector<std::pair<double, double>>& pts,
                             const std::vector<double>& bulges);

// Whether Windows code page `cp` (874, 1250..1258) holds every character of
// the UTF-8 text, so that a drawing in that code page needs no \\U+XXXX escape.
bool codepage_holds(std::string_view text, int cp);

// A minimal DXF R12 (AC1009) drawing of polylines for old cutting software:
// header with $EXTMIN/$EXTMAX and $MEASUREMENT 1 (metric), the CONTINUOUS line
// type, the layers, and one POLYLINE with its VERTEXes and SEQEND per polyline;
// no handles. Layer names are UTF-8, written in the drawing's code page,
// Windows 1252, with \\U+XXXX escapes for characters beyond it.
struct R12Layer {
    std::string name;
    int color = 7;
};
struct R12Polyline {
    std::vector<std::pair<double, double>> pts;
    bool closed = true;
    std::size_t layer = 0;  // index into the layers
    // Empty, or one per point: the bulge of the segment that starts there
    // (as in LWPOLYLINE), written as group 42 of the VERTEX where not 0.
    std::vector<double> bulges;
};
// The code page a drawing of the layers is written in: Windows 1252, which
// readers take without $DWGCODEPAGE, else Windows 1250 (Central European,
// named in the header) when it holds every name; 0 when neither does.
int layer_codepage(const std::vector<R12Layer>& layers);
// Why an R12 drawing cannot name the layers (empty when it can).
std::string r12_codepage_refusal(const std::vector<R12Layer>& layers);
// The file text. Polylines of fewer than 2 points are left out. Throws
// qv::Error for a non-finite coordinate or bulge, a bulge count other than
// the points', a layer index out of range, a layer name with a line end or
// layer names that no code page of layer_codepage holds.
std::string r12_polyline_text(const std::vector<R12Layer>& layers,
                              const std::vector<R12Polyline>& polylines);

class Document {
  public:
    Document();
    ~Document();
    Document(const Document&);
    Document& operator=(const Document&);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Reading. Throws qv::Error naming the problem and its line (ASCII) or byte offset.
    static Document read_file(const QString& path);
    static Document read_bytes(std::string_view bytes);
    // A new, empty drawing for DXF R2000 (AC1015) with the default tables and objects.
    static Document new_drawing_r2000();

    // ---- Header ----
    std::string version() const;  // $ACADVER, "AC1009" when the file has none
    // The values of a header variable as (group code, text) pairs; empty when absent.
    std::vector<std::pair<int, std::string>> header_var(std::string_view name) const;
    void set_header_int(std::string_view name, int code, int value);
    // Sets $DWGCODEPAGE to Windows code page `cp` (874, 1250..1258), the
    // encoding of the texts written from here on in drawings before R2007.
    // Throws for another code page.
    void set_codepage(int cp);
    // $EXTMIN / $EXTMAX: the corners of the box holding the drawing's geometry (a new
    // drawing starts with both at the origin). Throws qv::Error for a non-finite value.
    void set_extents(const Vec3& min, const Vec3& max);
    // $LIMMIN / $LIMMAX: the drawing limits in the XY plane. Throws like set_extents.
    void set_limits(double xmin, double ymin, double xmax, double ymax);
    // Sets $ACADVER (AC1009 ... AC1032). A drawing before R2000 (AC1015) going to R2000 or
    // later is rebuilt as a fresh R2000 drawing that carries over the header's units and
    // extents, the layers, line types, text styles, application ids, viewports, views and
    // UCSs, blocks and entities (paper-space viewports included), re-written with handles,
    // owners and subclass markers. Entities of types that rebuild does not know (REPEAT,
    // ENDREP, ...) stay in their place with their groups as read, and EntityRefs taken
    // before no longer apply. From AC1021 on (UTF-8) down to an older version,
    // non-ASCII text is re-encoded in the drawing's code page, or written as \U+XXXX where it has
    // no byte. R2000 and later cannot go back below R2000 (throws).
    void set_acadver(std::string_view ver);

    // ---- Entities ----
    // Entities of model space in stored order (ENTITIES section, not in paper space).
    std::vector<EntityRef> modelspace() const;
    // Block names (UTF-8) in stored order, and the entities of a block.
    std::vector<std::string> block_names() const;
    std::vector<EntityRef> block_entities(std::string_view block) const;  // throws if unknown

    std::string type(EntityRef e) const;          // "LINE", "SPLINE", ...
    EntityKind kind(EntityRef e) const;           // type() as an EntityKind
    std::string layer(EntityRef e) const;         // group 8, UTF-8; "0" when absent
    std::optional<int> color(EntityRef e) const;  // group 62
    // "LWPOLYLINE #2F at line 120": the entity named for a message.
    std::string describe(EntityRef e) const;
    // The value of the first group `code` of the entity (raw bytes), if present.
    std::optional<std::string> group(EntityRef e, int code) const;

    // Typed views; each throws qv::Error when the entity is not of that type or a
    // value is missing, not a number or out of range.
    Line line(EntityRef e) const;
    LwPolyline lwpolyline(EntityRef e) const;
    Polyline polyline(EntityRef e) const;           // throws for polyface and polygon meshes
    PolygonMesh polygon_mesh(EntityRef e) const;    // POLYLINE with flag 16
    PolyfaceMesh polyface_mesh(EntityRef e) const;  // POLYLINE with flag 64 (and not 16)
    Circle circle(EntityRef e) const;
    Arc arc(EntityRef e) const;
    Ellipse ellipse(EntityRef e) const;
    Spline spline(EntityRef e) const;
    Insert insert(EntityRef e) const;  // INSERT and MINSERT

    // The entity in world coordinates, or nullopt for types without a shape (TEXT, ...).
    std::optional<Shape> shape(EntityRef e) const;

    // The entities of a reference's block placed by the reference (base point, scale,
    // rotation, extrusion, MINSERT grid), made afresh on each call. Nested references
    // come back as InsertShapes that expand again. A reference with a zero X or Y scale
    // factor (or X or Y scales whose product through nesting is zero) collapses its block
    // and gives nothing; a zero Z scale does not. Throws qv::Error for an unknown block, a
    // block that inserts itself or a placement out of range, and ExpansionLimit for too
    // many entities.
    //
    // `budget`, when given, is shared by a whole walk: the whole expansion of a call (grid
    // cells times block entities) is taken from it before any entity is made, and the
    // call throws ExpansionLimit when it does not fit, so that blocks nesting many copies
    // of each other cannot make a walk of the drawing run for ever.
    std::vector<VirtualEntity> virtual_entities(EntityRef insert,
                                                std::size_t* budget = nullptr) const;
    std::vector<VirtualEntity> virtual_entities(const InsertShape& insert,
                                                std::size_t* budget = nullptr) const;
    // The same entities, handed to `fn` one at a time as they are made, so that a walk
    // holds one entity per nesting level however large the grids. With a budget, the
    // budget alone limits the expansion; without one, the limits of virtual_entities apply.
    void for_each_virtual_entity(const InsertShape& insert,
                                 const std::function<void(VirtualEntity&&)>& fn,
                                 std::size_t* budget = nullptr) const;

    // ---- Editing ----
    // Appends an LWPOLYLINE to model space (new handle from $HANDSEED, which is bumped).
    // `layer` is UTF-8.
    EntityRef add_lwpolyline(const std::vector<std::pair<double, double>>& pts, bool closed,
                             std::optional<int> color = std::nullopt, std::string_view layer = "0");
    // The same with bulges: one per point, for the segment that starts there (tan of a
    // quarter of its signed sweep, counter-clockwise positive; 0 straight), written as
    // group 42 after the point where not 0. Throws for a count other than the points'
    // or a bulge that is not finite.
    EntityRef add_lwpolyline(const std::vector<std::pair<double, double>>& pts,
                             const std::vector<double>& bulges, bool closed,
                             std::optional<int> color = std::nullopt, std::string_view layer = "0");
    // The vertices of a polyline made when the drawing is written rather than held in
    // it: `each` calls `vertex(x, y, bulge)` once per vertex, `count` times, the same
    // vertices each time the drawing is written (it may be written more than once).
    // The typed views see such a polyline without its vertices.
    using VertexFn = std::function<void(double x, double y, double bulge)>;
    struct VertexSource {
        std::size_t count = 0;
        bool bulges = false;  // group 42 after a vertex whose bulge is not 0
        std::function<void(const VertexFn& vertex)> each;
    };
    // Appends an LWPOLYLINE as add_lwpolyline does, with its vertices from `source`
    // (their values are checked by the caller: check_lwpolyline_values). Throws for
    // the colour and the layer name as add_lwpolyline does.
    EntityRef add_lwpolyline(VertexSource source, bool closed,
                             std::optional<int> color = std::nullopt, std::string_view layer = "0");
    // Gives the layer `name` (UTF-8) the colour number `color` (1..255) in the
    // LAYER table, adding the layer when the drawing has none of that name.
    // Throws for a colour out of range or a name with a line end.
    void set_layer_color(std::string_view name, int color);
    // Removes an entity (with its vertices or attributes).
    void remove(EntityRef e);

    // ---- Writing ----
    std::string to_dxf_bytes() const;  // ASCII DXF
    // Writes atomically: a failed save leaves an existing file as it was. Throws qv::Error.
    void save(const QString& path) const;

    // Text of the file (bytes in the drawing's encoding) as UTF-8.
    std::string decode(std::string_view raw) const;

  private:
    std::unique_ptr<detail::DocImpl> d_;
    explicit Document(std::unique_ptr<detail::DocImpl> d);
};

}  // namespace qv::dxf
