#include "export/spline_convert.h"

#include <QFileInfo>

#include <cmath>

#include "engine/curves.h"
#include "export/export_paths.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "platform/fileio/regular_file.h"

namespace qv {

namespace {

// Share of the tolerance for the flattening that the arcs are fitted to, and
// for the fit itself: together within the tolerance.
constexpr double kArcFlattenShare = 0.05, kArcFitShare = 0.9;

// The polyline of one spline with the options: points, bulges (empty: none),
// closed flag. Throws qv::Error when the spline cannot be evaluated.
struct SplinePolyline {
    std::vector<std::pair<double, double>> pts;
    std::vector<double> bulges;
    bool closed = false;
};

SplinePolyline spline_polyline(const geom::SplineDef& def, const SplineConvertOptions& opt) {
    SplinePolyline out;
    const double flat_tol = opt.arcs ? opt.tolerance * kArcFlattenShare : opt.tolerance;
    Contour pts;
    for (const auto& p : dxf::flatten_spline(dxf::SplineShape{def}, flat_tol))
        pts.emplace_back(p.x, p.y);
    if (opt.close && pts.size() >= 3) {
        const cv::Point2d gap = pts.back() - pts.front();
        if (def.closed || def.periodic || std::hypot(gap.x, gap.y) <= opt.tolerance) {
            out.closed = true;
            if (std::hypot(gap.x, gap.y) <= opt.tolerance) pts.pop_back();
        }
    }
    if (!opt.arcs) {
        for (const cv::Point2d& p : pts) out.pts.emplace_back(p.x, p.y);
        return out;
    }
    const Curve c = fit_arcs_to_chain(pts, opt.tolerance * kArcFitShare, out.closed);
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
// replace. true when the spline was replaced.
template <class Add>
bool replace_spline(dxf::Document& doc, dxf::EntityRef spline, Add add) {
    std::optional<dxf::EntityRef> added;
    try {
        added = add();
        doc.remove(spline);
        return true;
    } catch (const std::exception&) {
        if (added) {
            try {
                doc.remove(*added);
            } catch (const std::exception&) {
            }
        }
        return false;
    }
}

}  // namespace

int convert_splines(dxf::Document& doc, const SplineConvertOptions& opt) {
    if (!(opt.tolerance > 0.0) || !std::isfinite(opt.tolerance))
        throw Error("Tolerancja musi być dodatnią liczbą");
    std::vector<dxf::EntityRef> splines;
    for (const dxf::EntityRef e : doc.modelspace())
        if (doc.kind(e) == dxf::EntityKind::Spline) splines.push_back(e);

    int count = 0;
    for (const dxf::EntityRef e : splines) {
        SplinePolyline poly;
        std::string layer;
        try {
            poly = spline_polyline(doc.spline(e).def, opt);
            layer = doc.layer(e);
        } catch (const std::exception&) {
            continue;  // cannot be evaluated: stays as it is
        }
        if (poly.pts.size() < 2) continue;
        if (replace_spline(doc, e, [&] {
                return doc.add_lwpolyline(poly.pts, poly.bulges, poly.closed, std::nullopt, layer);
            }))
            ++count;
    }
    return count;
}

int convert_splines(dxf::Document& doc) {
    std::vector<dxf::EntityRef> splines;
    for (const dxf::EntityRef e : doc.modelspace())
        if (doc.kind(e) == dxf::EntityKind::Spline) splines.push_back(e);

    int count = 0;
    for (const dxf::EntityRef e : splines) {
        std::vector<std::pair<double, double>> pts;
        std::string layer;
        try {
            for (const auto& p :
                 dxf::flatten_spline(dxf::SplineShape{doc.spline(e).def}, SPLINE_TOL))
                pts.emplace_back(p.x, p.y);
            layer = doc.layer(e);
        } catch (const std::exception&) {
            continue;  // cannot be evaluated: stays as it is
        }
        if (pts.size() < 2) continue;
        if (replace_spline(doc, e,
                           [&] { return doc.add_lwpolyline(pts, false, std::nullopt, layer); }))
            ++count;
    }
    return count;
}

ConversionResult convert_dxf_file(const QString& input, const QString& output) {
    return convert_dxf_file(input, output, SplineConvertOptions{});
}

ConversionResult convert_dxf_file(const QString& input, const QString& output,
                                  const SplineConvertOptions& opt) {
    regular_file_info(input);  // a named pipe would block the read, a device never end
    dxf::Document doc = dxf::Document::read_file(input);
    ConversionResult r;
    const bool defaults = opt.tolerance == SPLINE_TOL && !opt.arcs && !opt.close;
    r.count = defaults ? convert_splines(doc) : convert_splines(doc, opt);
    doc.set_acadver("AC1018");
    doc.save(output);
    r.message = QStringLiteral("Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE")
                    .arg(file_name_of(output))
                    .arg(r.count);
    return r;
}

}  // namespace qv
