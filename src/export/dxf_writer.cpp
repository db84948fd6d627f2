#include "export/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qv {

dxf::Document dxf_drawing(const MmContours& contours) {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    std::vector<std::pair<double, double>> pts;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const MmContour& contour : contours) {
        if (contour.size() < 2) continue;
        pts.clear();
        pts.reserve(contour.size());
        for (const MmPoint& p : contour) {
            pts.emplace_back(p.x, p.y);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        doc.add_lwpolyline(pts, /*closed=*/true, kDxfContourColor);
    }
    // The box of the outlines, for readers that place or scale the drawing by it; an
    // empty drawing keeps the new drawing's extents at the origin and its default limits.
    if (x0 <= x1 && y0 <= y1) {
        doc.set_extents({x0, y0, 0}, {x1, y1, 0});
        doc.set_limits(x0, y0, x1, y1);
    }
    return doc;
}

void write_dxf_contours(const MmContours& contours, const QString& path) {
    dxf_drawing(contours).save(path);
}

dxf::Document dxf_drawing(const MmContours& contours, const MmContours& open_paths) {
    dxf::Document doc = dxf_drawing(contours);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    std::vector<std::pair<double, double>> pts;
    for (const MmContours* set : {&contours, &open_paths}) {
        for (const MmContour& path : *set) {
            if (path.size() < 2) continue;
            pts.clear();
            for (const MmPoint& p : path) {
                pts.emplace_back(p.x, p.y);
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            if (set == &open_paths) doc.add_lwpolyline(pts, /*closed=*/false, kDxfContourColor);
        }
    }
    if (x0 <= x1 && y0 <= y1) {
        doc.set_extents({x0, y0, 0}, {x1, y1, 0});
        doc.set_limits(x0, y0, x1, y1);
    }
    return doc;
}

}  // namespace qv
