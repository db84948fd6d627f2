#include "export/dxf_writer.h"

#include <utility>
#include <vector>

namespace qv {

dxf::Document dxf_drawing(const MmContours& contours) {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    std::vector<std::pair<double, double>> pts;
    for (const MmContour& contour : contours) {
        if (contour.size() < 2) continue;
        pts.clear();
        pts.reserve(contour.size());
        for (const MmPoint& p : contour) pts.emplace_back(p.x, p.y);
        doc.add_lwpolyline(pts, /*closed=*/true, kDxfContourColor);
    }
    return doc;
}

void write_dxf_contours(const MmContours& contours, const QString& path) {
    dxf_drawing(contours).save(path);
}

}  // namespace qv
