#include "export/spline_convert.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <optional>

#include "engine/curves.h"
#include "export/export_paths.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "platform/fileio/regular_file.h"

namespace qv {

namespace {

// Share of the tolerance for the flattening that the arcs are fitted to, and
// for the fit itself: together within the tolerance. (A finer flattening costs
// samples, as the inverse square root of its share, for few arcs saved.)
constexpr double kArcFlattenShare = 0.25, kArcFitShare = 0.7;

// Arcs are fitted to at most this many flattened points per vertex of the budget:
// what bounds the work of a conversion to arcs, whose samples outnumber the
// vertices written by far at fine tolerances.
constexpr std::size_t kArcSamplesPerVertex = 4;

// How many reasons the notes name one by one; the rest share one line.
constexpr std::size_t kNamedReasons = 5;

double cross(cv::Point2d u, cv::Point2d v) {
    return u.x * v.y - u.y * v.x;
}

// The arc through a, m and b (m between them on it); nullopt when the three
// points are (nearly) on one line.
std::optional<CurveSegment> arc_through(cv::Point2d a, cv::Point2d m, cv::Point2d b) {
    const cv::Point2d u = m - a, v = b - m;
    const double turn = std::atan2(cross(u, v), u.dot(v));  // = sweep / 2
    if (std::abs(turn) < 1e-9) return std::nullopt;
    return CurveSegment::arc(a, b, std::tan(turn / 2.0));
}

double point_segment_distance(cv::Point2d p, cv::Point2d a, cv::Point2d b) {
    const cv::Point2d d = b - a;
    const double len2 = d.dot(d);
    const double t = len2 > 0.0 ? std::clamp((p - a).dot(d) / len2, 0.0, 1.0) : 0.0;
    const cv::Point2d e = p - (a + t * d);
    return std::hypot(e.x, e.y);
}

// Distance from points to one line or arc, with the arc's circle worked out once
// (as distance_to_segment measures it: to the circle where the point lies in the
// arc's sector, else to the nearer end).
class Probe {
  public:
    explicit Probe(const CurveSegment& s) : s_(s) {
        if (s.kind != CurveSegment::Kind::Arc) return;
        const ArcGeometry g = arc_geometry(s);
        c_ = g.centre;
        r_ = g.radius;
        dir_ = g.sweep >= 0 ? 1.0 : -1.0;
        major_ = std::abs(g.sweep) > std::numbers::pi;
        ca_ = s.a - c_;
        cb_ = s.b - c_;
    }

    double distance(cv::Point2d p) const {
        if (s_.kind != CurveSegment::Kind::Arc) return point_segment_distance(p, s_.a, s_.b);
        const cv::Point2d cp = p - c_;
        const double from_a = dir_ * cross(ca_, cp), to_b = dir_ * cross(cp, cb_);
        // In the sector: between the rays to the ends turning the arc's way; past half a
        // turn, anywhere but strictly inside the sector of the rest of the circle.
        const bool inside = major_ ? !(from_a < 0 && to_b < 0) : (from_a >= 0 && to_b >= 0);
        if (inside) return std::abs(std::hypot(cp.x, cp.y) - r_);
        const cv::Point2d da = p - s_.a, db = p - s_.b;
        return std::min(std::hypot(da.x, da.y), std::hypot(db.x, db.y));
    }

  private:
    CurveSegment s_;
    cv::Point2d c_, ca_, cb_;
    double r_ = 0.0, dir_ = 1.0;
    bool major_ = false;
};

// Whether the segment stays within tol of the points q[i..j] and of the chords
// between them (their points and midpoints near it, and an arc's own points
// near the chords).
bool fits(const CurveSegment& s, const std::vector<cv::Point2d>& q, std::size_t i, std::size_t j,
          double tol) {
    const Probe probe(s);
    for (std::size_t k = i; k < j; ++k) {
        if (k > i && probe.distance(q[k]) > tol) return false;
        if (probe.distance((q[k] + q[k + 1]) * 0.5) > tol) return false;
    }
    if (s.kind == CurveSegment::Kind::Arc) {
        constexpr int kSamples = 16;
        for (int n = 1; n < kSamples; ++n) {
            const cv::Point2d p = curve_point(s, static_cast<double>(n) / kSamples);
            double best = INFINITY;
            for (std::size_t k = i; k < j && best > tol; ++k)
                best = std::min(best, point_segment_distance(p, q[k], q[k + 1]));
            if (best > tol) return false;
        }
    }
    return true;
}

// The line, else the arc through the middle point, from q[i] to q[j] when it
// fits.
std::optional<CurveSegment> piece(const std::vector<cv::Point2d>& q, std::size_t i, std::size_t j,
                                  double tol) {
    if (q[i] == q[j]) return std::nullopt;
    const CurveSegment line = CurveSegment::line(q[i], q[j]);
    if (fits(line, q, i, j, tol)) return line;
    const auto arc = arc_through(q[i], q[(i + j) / 2], q[j]);
    if (arc && fits(*arc, q, i, j, tol)) return arc;
    return std::nullopt;
}

// Lines and arcs through a chain of points (closed: back to the first) within
// tol of it. Each piece reaches as far along the chain as one fits: the end is
// found by doubling the reach, then halving the gap between the last end that
// fitted and the first that did not, so a piece over r points costs about
// r log r and the whole chain about n log n however long its smooth runs.
Curve fit_chain(const std::vector<cv::Point2d>& pts, double tol, bool closed) {
    std::vector<cv::Point2d> q = pts;
    if (closed) q.push_back(q.front());
    Curve out;
    const std::size_t last = q.size() - 1;
    std::size_t i = 0;
    while (i < last) {
        CurveSegment best = CurveSegment::line(q[i], q[i + 1]);
        std::size_t good = i + 1, bad = 0;
        for (std::size_t reach = 1; good < last; reach *= 2) {
            const std::size_t j = std::min(last, i + 1 + reach);
            if (const auto p = piece(q, i, j, tol)) {
                best = *p;
                good = j;
            } else {
                bad = j;
                break;
            }
        }
        while (bad > good + 1) {
            const std::size_t mid = good + (bad - good) / 2;
            if (const auto p = piece(q, i, mid, tol)) {
                best = *p;
                good = mid;
            } else {
                bad = mid;
            }
        }
        if (best.a != best.b) out.push_back(best);
        i = good;
    }
    return out;
}

// The polyline of one spline with the options: points, bulges (empty: none),
// closed flag. Throws qv::Error when the spline cannot be evaluated.
struct SplinePolyline {
    std::vector<std::pair<double, double>> pts;
    std::vector<double> bulges;
    bool closed = false;
};

// A conversion over its budget: ends the conversion (not only the spline's).
class OverBudget : public Error {
  public:
    using Error::Error;
};

// samples_left: how many more flattened points arcs may be fitted to (taken).
SplinePolyline spline_polyline(const geom::SplineDef& def, const SplineConvertOptions& opt,
                               std::size_t& samples_left) {
    SplinePolyline out;
    const double flat_tol = opt.arcs ? opt.tolerance * kArcFlattenShare : opt.tolerance;
    std::vector<cv::Point2d> pts;
    for (const auto& p : dxf::flatten_spline(dxf::SplineShape{def}, flat_tol))
        pts.emplace_back(p.x, p.y);
    if (opt.arcs) {
        if (pts.size() > samples_left)
            throw OverBudget(QStringLiteral("Dopasowanie łuków do spline'ów wymagałoby ponad %1 "
                                            "punktów; zwiększ tolerancję (teraz %2)")
                                 .arg(opt.max_vertices * kArcSamplesPerVertex)
                                 .arg(opt.tolerance)
                                 .toStdString());
        samples_left -= pts.size();
    }
    if (opt.close && pts.size() >= 3) {
        const cv::Point2d gap = pts.back() - pts.front();
        if (def.closed || def.periodic || std::hypot(gap.x, gap.y) <= opt.tolerance) {
            out.closed = true;
            if (std::hypot(gap.x, gap.y) <= opt.tolerance) pts.pop_back();
        }
    }
    if (!opt.arcs) {
        out.pts.reserve(pts.size());
        for (const cv::Point2d& p : pts) out.pts.emplace_back(p.x, p.y);
        return out;
    }
    if (pts.size() < 2) return out;
    if (out.closed && pts.size() < 3) {  // two points there and back: no arc to fit
        for (const cv::Point2d& p : pts) out.pts.emplace_back(p.x, p.y);
        out.bulges.assign(out.pts.size(), 0.0);
        return out;
    }
    const Curve c = fit_chain(pts, opt.tolerance * kArcFitShare, out.closed);
    for (const CurveSegment& s : c) {
        out.pts.emplace_back(s.a.x, s.a.y);
        out.bulges.push_back(s.kind == CurveSegment::Kind::Arc ? s.bulge : 0.0);
    }
    if (!out.closed && !c.empty()) {
        out.pts.emplace_back(c.back().b.x, c.back().b.y);
        out.bulges.push_back(0.0);
    }
    return out;
}

// Adds the spline's replacement (add returns it), then removes the spline: all
// or nothing, a polyline is never left beside the spline it was meant to
// replace. Empty when the spline was replaced, else why not.
template <class Add>
std::optional<std::string> replace_spline(dxf::Document& doc, dxf::EntityRef spline, Add add) {
    std::optional<dxf::EntityRef> added;
    try {
        added = add();
        doc.remove(spline);
        return std::nullopt;
    } catch (const std::exception& e) {
        if (added) {
            try {
                doc.remove(*added);
            } catch (const std::exception&) {
            }
        }
        return std::string(e.what());
    }
}

// One spline's conversion as planned: what it becomes. Its polyline's points are kept
// only when the polylines are to be held in the drawing; otherwise they are made again
// when the drawing is written.
struct Planned {
    dxf::EntityRef spline;
    std::shared_ptr<const geom::SplineDef> def;
    std::string layer;
    SplinePolyline poly;  // held: the polyline; else only its flags
    std::size_t count = 0;
    bool bulges = false;
    std::optional<std::string> invalid;  // why the polyline could not be added
};

// Every polyline first, counted against the budget, so that a drawing asking for too
// many is refused before it changes. The splines that cannot be converted are counted
// in `why`. `hold`: keep each polyline's points (else checked and dropped).
std::vector<Planned> plan_conversion(const dxf::Document& doc, const SplineConvertOptions& opt,
                                     std::map<std::string, int>& why, bool hold) {
    if (!(opt.tolerance > 0.0) || !std::isfinite(opt.tolerance))
        throw Error("Tolerancja musi być dodatnią liczbą");
    std::vector<dxf::EntityRef> splines;
    for (const dxf::EntityRef e : doc.modelspace())
        if (doc.kind(e) == dxf::EntityKind::Spline) splines.push_back(e);
    std::vector<Planned> planned;
    std::size_t vertices = 0;
    std::size_t samples_left = opt.max_vertices > SIZE_MAX / kArcSamplesPerVertex
                                   ? SIZE_MAX
                                   : opt.max_vertices * kArcSamplesPerVertex;
    for (const dxf::EntityRef e : splines) {
        Planned p;
        p.spline = e;
        try {
            p.def = std::make_shared<const geom::SplineDef>(doc.spline(e).def);
            p.poly = spline_polyline(*p.def, opt, samples_left);
            p.layer = doc.layer(e);
        } catch (const OverBudget&) {
            throw;
        } catch (const std::exception& x) {
            ++why[x.what()];  // cannot be evaluated: stays as it is
            continue;
        }
        if (p.poly.pts.size() < 2) {
            ++why["Spline daje mniej niż dwa punkty"];
            continue;
        }
        vertices += p.poly.pts.size();
        if (vertices > opt.max_vertices)
            throw Error(QStringLiteral("Polilinie spline'ów miałyby ponad %1 wierzchołków; "
                                       "zwiększ tolerancję (teraz %2)")
                            .arg(opt.max_vertices)
                            .arg(opt.tolerance)
                            .toStdString());
        p.count = p.poly.pts.size();
        p.bulges = !p.poly.bulges.empty();
        if (!hold) {
            try {
                dxf::check_lwpolyline_values(p.poly.pts, p.poly.bulges);
            } catch (const std::exception& x) {
                p.invalid = x.what();
            }
            p.poly.pts = {};
            p.poly.bulges = {};
        } else {
            p.def = nullptr;
        }
        planned.push_back(std::move(p));
    }
    return planned;
}

// The vertices of a planned polyline, made again from its spline as the drawing is
// written.
dxf::Document::VertexSource vertices_of(const Planned& p, const SplineConvertOptions& opt) {
    dxf::Document::VertexSource v;
    v.count = p.count;
    v.bulges = p.bulges;
    v.each = [def = p.def, opt, count = p.count](const dxf::Document::VertexFn& vertex) {
        std::size_t unlimited = SIZE_MAX;
        const SplinePolyline poly = spline_polyline(*def, opt, unlimited);
        if (poly.pts.size() != count)
            throw Error("DXF: a converted spline changed its number of vertices");
        for (std::size_t i = 0; i < poly.pts.size(); ++i)
            vertex(poly.pts[i].first, poly.pts[i].second,
                   poly.bulges.empty() ? 0.0 : poly.bulges[i]);
    };
    return v;
}

// Puts each planned polyline in place of its spline; returns how many.
int apply_conversion(dxf::Document& doc, std::vector<Planned>& planned,
                     const SplineConvertOptions& opt, std::map<std::string, int>& why, bool hold) {
    int count = 0;
    for (Planned& p : planned) {
        const auto failed = replace_spline(doc, p.spline, [&] {
            if (hold)
                return doc.add_lwpolyline(p.poly.pts, p.poly.bulges, p.poly.closed, std::nullopt,
                                          p.layer);
            if (p.invalid) throw Error(*p.invalid);
            return doc.add_lwpolyline(vertices_of(p, opt), p.poly.closed, std::nullopt, p.layer);
        });
        if (failed)
            ++why[*failed];
        else
            ++count;
        p.poly = {};  // the document holds it now
    }
    return count;
}

void summarize(const std::map<std::string, int>& why, SplinesLeft* left) {
    if (!left) return;
    left->count = 0;
    left->reasons.assign(why.begin(), why.end());
    for (const auto& r : left->reasons) left->count += r.second;
    std::stable_sort(left->reasons.begin(), left->reasons.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
}

// Converts the splines of `doc`; `hold`: the polylines are held in the drawing, else
// made as it is written.
int convert(dxf::Document& doc, const SplineConvertOptions& opt, SplinesLeft* left, bool hold) {
    std::map<std::string, int> why;
    std::vector<Planned> planned = plan_conversion(doc, opt, why, hold);
    const int count = apply_conversion(doc, planned, opt, why, hold);
    summarize(why, left);
    return count;
}

}  // namespace

int convert_splines(dxf::Document& doc, const SplineConvertOptions& opt, SplinesLeft* left) {
    return convert(doc, opt, left, /*hold=*/true);
}

int convert_splines(dxf::Document& doc) {
    return convert_splines(doc, SplineConvertOptions{});
}

QStringList splines_left_notes(const SplinesLeft& left) {
    QStringList notes;
    int named = 0;
    for (std::size_t i = 0; i < left.reasons.size() && i < kNamedReasons; ++i) {
        notes << QStringLiteral("Pozostawiono %1 spline(ów) bez zmian: %2")
                     .arg(left.reasons[i].second)
                     .arg(QString::fromStdString(left.reasons[i].first));
        named += left.reasons[i].second;
    }
    if (left.count > named)
        notes << QStringLiteral("Pozostawiono %1 spline(ów) bez zmian z innych powodów")
                     .arg(left.count - named);
    return notes;
}

ConversionResult convert_dxf_file(const QString& input, const QString& output) {
    return convert_dxf_file(input, output, SplineConvertOptions{});
}

ConversionResult convert_dxf_file(const QString& input, const QString& output,
                                  const SplineConvertOptions& opt) {
    regular_file_info(input);  // a named pipe would block the read, a device never end
    dxf::Document doc = dxf::Document::read_file(input);
    ConversionResult r;
    // The polylines' vertices are made as the file is written: the memory follows
    // the drawing read, not the one written.
    r.count = convert(doc, opt, &r.left, /*hold=*/false);
    r.notes = splines_left_notes(r.left);
    doc.set_acadver("AC1018");
    doc.save(output);
    r.message = QStringLiteral("Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE")
                    .arg(file_name_of(output))
                    .arg(r.count);
    return r;
}

}  // namespace qv
