// The minimal R12 drawing of polylines.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf {

namespace {

// Collects the drawing as text: every value goes through pair, which writes the group code on one
// line and the value on the next, each ended by a newline.
class R12Out {
  public:
    void pair(int code, std::string_view value) {
        // The group code right-aligned in three columns.
        char buf[16] = {' ', ' ', ' '};
        const auto r = std::to_chars(buf + 3, buf + sizeof buf, code);
        const std::ptrdiff_t len = r.ptr - (buf + 3);
        // The three spaces before the digits are the padding: code 8 puts "8" at buf+3 (len 1), so
        // first is buf+1 and "  8" is written; a code of three or more digits starts at buf+3
        // unpadded.
        const char* first = len < 3 ? r.ptr - 3 : buf + 3;
        text_ += std::string_view(first, static_cast<std::size_t>(r.ptr - first));
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }
    void num(int code, double v) {
        if (!std::isfinite(v)) throw Error("DXF: współrzędna nie jest liczbą skończoną");
        if (v == 0.0) v = 0.0;  // no "-0"
        char buf[64];
        // Without a format, to_chars writes the shortest text that reads back as the same double.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string s(buf, r.ptr);
        // A whole value such as 5 comes out as "5" and becomes "5.0"; exponent forms such as
        // "1e+20" already hold 'e' and are kept.
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        pair(code, s);
    }
    void integer(int code, int v) { pair(code, std::to_string(v)); }
    void point(double x, double y) {
        num(10, x);
        num(20, y);
        // Z is always written as 0.0, since every point of this drawing lies in the XY plane.
        num(30, 0.0);
    }
    // Moves the text out, so it is called once, after the final pair.
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace

// Tries 1252 first, then 1250, and returns the first that holds every layer name; with no layers
// all_of is true and 1252 is chosen; 0 means no single page fits.
int layer_codepage(const std::vector<R12Layer>& layers) {
    for (const int cp : {1252, 1250})
        if (std::all_of(layers.begin(), layers.end(),
                        [cp](const R12Layer& l) { return codepage_holds(l.name, cp); }))
            return cp;
    return 0;
}

// Empty when a code page fits; otherwise it names the first layer that fits neither page.
std::string r12_codepage_refusal(const std::vector<R12Layer>& layers) {
    if (layer_codepage(layers) != 0) return {};
    for (const R12Layer& l : layers)
        if (!codepage_holds(l.name, 1252) && !codepage_holds(l.name, 1250))
            return "DXF R12: the layer name \"" + l.name +
                   "\" holds characters that neither Windows code page 1252 nor 1250 has; use "
                   "DXF R2000";
    // Reached when each name fits one of the pages but no one page fits them all.
    return "DXF R12: the layer names need more than one Windows code page; use DXF R2000";
}

namespace {

// The box of the drawing: its points and the farthest points of its arcs.
struct Box {
    // The box starts inverted (min at +infinity, max at -infinity), so the first add sets all four
    // bounds and an unused box fails x0 <= x1.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    void add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Widens `box` by the points of the arc from a to b with bulge `bz` where it is farthest
// along an axis.
void add_arc_extremes(Box& box, std::pair<double, double> a, std::pair<double, double> b,
                      double bz) {
    const auto [ax, ay] = a;
    const auto [bx, by] = b;
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    // A zero chord has no arc, and the divisions by len below would fail.
    if (len == 0.0) return;
    // The bulge is the tangent of a quarter of the sweep; off is the signed distance from the
    // chord's midpoint to the centre along its left normal.
    const double off = len / 2.0 * (1.0 - bz * bz) / (2.0 * bz);
    const double cx = (ax + bx) / 2.0 - dy / len * off, cy = (ay + by) / 2.0 + dx / len * off;
    const double r = len * (1.0 + bz * bz) / (4.0 * std::abs(bz));
    const double start = std::atan2(ay - cy, ax - cx), sweep = 4.0 * std::atan(bz);
    constexpr double pi = std::numbers::pi;
    // Only the four axis directions can extend the box; rel is the angle from the start in the
    // arc's turning direction, reduced to [0, 2pi). For a=(0,0), b=(2,0), bulge 1: centre (1,0), r
    // 1, start pi, sweep pi, so angles 0, pi and 3pi/2 pass and (1,-1) is added.
    for (int k = 0; k < 4; ++k) {
        const double ang = k * pi / 2.0;
        double rel = sweep >= 0 ? ang - start : start - ang;
        rel = std::fmod(rel, 2.0 * pi);
        if (rel < 0) rel += 2.0 * pi;
        if (rel > std::abs(sweep)) continue;
        box.add(cx + r * std::cos(ang), cy + r * std::sin(ang));
    }
}

// The polylines checked, and the box they cover (all zero when there is nothing).
Box checked_extents(const std::vector<R12Layer>& layers,
                    const std::vector<R12Polyline>& polylines) {
    Box box;
    for (const R12Polyline& p : polylines) {
        // Polylines of fewer than two points are skipped here and in write_entities alike, so they
        // are neither checked nor written.
        if (p.pts.size() < 2) continue;
        // write_entities indexes layers and names by p.layer without checking, so the index is
        // checked here.
        if (p.layer >= layers.size()) throw Error("DXF: nieznana warstwa polilinii");
        if (!p.bulges.empty() && p.bulges.size() != p.pts.size())
            throw Error("DXF: liczba wybrzuszeń inna niż liczba wierzchołków");
        for (const auto& [x, y] : p.pts) box.add(x, y);
        for (std::size_t i = 0; i < p.bulges.size(); ++i) {
            const double b = p.bulges[i];
            if (!std::isfinite(b)) throw Error("DXF: współrzędna nie jest liczbą skończoną");
            // Bulge i bends the segment from vertex i to i+1; the last vertex's bulge counts only
            // when the polyline is closed, joining back to vertex 0.
            if (b == 0.0 || (!p.closed && i + 1 == p.pts.size())) continue;
            add_arc_extremes(box, p.pts[i], p.pts[(i + 1) % p.pts.size()], b);
        }
    }
    if (!(box.x0 <= box.x1)) box.x0 = box.y0 = box.x1 = box.y1 = 0.0;
    return box;
}

void write_header(R12Out& o, int codepage, const Box& box) {
    o.pair(0, "SECTION");
    o.pair(2, "HEADER");
    o.pair(9, "$ACADVER");
    o.pair(1, "AC1009");
    // Code page 1252 is written without a $DWGCODEPAGE entry; 1250 gets "ANSI_1250".
    if (codepage != 1252) {
        o.pair(9, "$DWGCODEPAGE");
        o.pair(3, "ANSI_" + std::to_string(codepage));
    }
    o.pair(9, "$INSBASE");
    o.point(0.0, 0.0);
    o.pair(9, "$EXTMIN");
    o.point(box.x0, box.y0);
    o.pair(9, "$EXTMAX");
    o.point(box.x1, box.y1);
    o.pair(9, "$LIMMIN");
    o.num(10, box.x0);
    o.num(20, box.y0);
    o.pair(9, "$LIMMAX");
    o.num(10, box.x1);
    o.num(20, box.y1);
    // Metric, as in the R2000 drawings: readers that take the units from the file
    // (Inkscape among them) take a drawing without it for inches.
    o.pair(9, "$MEASUREMENT");
    o.integer(70, 1);
    o.pair(0, "ENDSEC");
}

// names holds the encoded layer names, parallel by index to layers; the layer count goes in group
// 70 before the entries.
void write_tables(R12Out& o, const std::vector<R12Layer>& layers,
                  const std::vector<std::string>& names) {
    o.pair(0, "SECTION");
    o.pair(2, "TABLES");
    o.pair(0, "TABLE");
    o.pair(2, "LTYPE");
    o.integer(70, 1);
    o.pair(0, "LTYPE");
    o.pair(2, "CONTINUOUS");
    o.integer(70, 0);
    o.pair(3, "Solid line");
    o.integer(72, 65);
    o.integer(73, 0);
    o.num(40, 0.0);
    o.pair(0, "ENDTAB");
    o.pair(0, "TABLE");
    o.pair(2, "LAYER");
    o.integer(70, static_cast<int>(layers.size()));
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const R12Layer& l = layers[k];
        o.pair(0, "LAYER");
        o.pair(2, names[k]);
        o.integer(70, 0);
        o.integer(62, l.color);
        o.pair(6, "CONTINUOUS");
    }
    o.pair(0, "ENDTAB");
    o.pair(0, "ENDSEC");
}

// Each polyline is a POLYLINE header (66 set to 1, a point at the origin, 70 set to 1 when
// closed), one VERTEX per point and a SEQEND, all on the layer's encoded name.
void write_entities(R12Out& o, const std::vector<R12Layer>& layers,
                    const std::vector<std::string>& names,
                    const std::vector<R12Polyline>& polylines) {
    o.pair(0, "SECTION");
    o.pair(2, "ENTITIES");
    for (const R12Polyline& p : polylines) {
        if (p.pts.size() < 2) continue;
        const R12Layer& layer = layers[p.layer];
        const std::string& name = names[p.layer];
        o.pair(0, "POLYLINE");
        o.pair(8, name);
        o.integer(62, layer.color);
        o.integer(66, 1);
        o.point(0.0, 0.0);
        o.integer(70, p.closed ? 1 : 0);
        for (std::size_t i = 0; i < p.pts.size(); ++i) {
            o.pair(0, "VERTEX");
            o.pair(8, name);
            o.point(p.pts[i].first, p.pts[i].second);
            // Group 42 is written only for a nonzero bulge; an empty bulges vector writes none.
            if (i < p.bulges.size() && p.bulges[i] != 0.0) o.num(42, p.bulges[i]);
        }
        o.pair(0, "SEQEND");
        o.pair(8, name);
    }
    o.pair(0, "ENDSEC");
}

}  // namespace

std::string r12_polyline_text(const std::vector<R12Layer>& layers,
                              const std::vector<R12Polyline>& polylines) {
    // Every polyline is checked before anything is written, so a bad input throws and no partial
    // text is returned.
    const Box box = checked_extents(layers, polylines);
    const int codepage = layer_codepage(layers);
    if (codepage == 0) throw Error(r12_codepage_refusal(layers));
    std::vector<std::string> names;
    names.reserve(layers.size());
    for (const R12Layer& l : layers)
        names.push_back(detail::DocImpl::encode(l.name, /*to_utf8=*/false, codepage));
    // A line end inside a name would split its value line and shift every later code and value
    // pair.
    for (const std::string& name : names)
        if (name.find_first_of("\r\n") != std::string::npos)
            throw Error("DXF: a layer name cannot hold a line end");

    R12Out o;
    write_header(o, codepage, box);
    write_tables(o, layers, names);
    // The BLOCKS section is written empty.
    o.pair(0, "SECTION");
    o.pair(2, "BLOCKS");
    o.pair(0, "ENDSEC");
    write_entities(o, layers, names, polylines);
    o.pair(0, "EOF");
    return o.take();
}

}  // namespace qv::dxf
