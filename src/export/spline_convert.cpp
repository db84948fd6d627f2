#include "export/spline_convert.h"

#include <QFileInfo>

#include "export/export_paths.h"
#include "platform/dxf/dxf.h"
#include "platform/fileio/regular_file.h"

namespace qv {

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
        std::optional<dxf::EntityRef> added;
        try {
            added = doc.add_lwpolyline(pts, false, std::nullopt, layer);
            doc.remove(e);
            ++count;
        } catch (const std::exception&) {
            // Never leave a polyline beside the spline it was meant to replace.
            if (added) {
                try {
                    doc.remove(*added);
                } catch (const std::exception&) {
                }
            }
        }
    }
    return count;
}

ConversionResult convert_dxf_file(const QString& input, const QString& output) {
    regular_file_info(input);  // a named pipe would block the read, a device never end
    dxf::Document doc = dxf::Document::read_file(input);
    ConversionResult r;
    r.count = convert_splines(doc);
    doc.set_acadver("AC1018");
    doc.save(output);
    r.message = QStringLiteral("Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE")
                    .arg(file_name_of(output))
                    .arg(r.count);
    return r;
}

}  // namespace qv
