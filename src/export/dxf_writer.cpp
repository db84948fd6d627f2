#include "export/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "export/shop_output.h"
#include "export/text_file.h"

namespace qv {

namespace {

// The box of the paths drawn, for readers that place or scale the drawing by it.
struct Extents {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

    // The path's points as the document takes them; each widens the box.
    const std::vector<std::pair<double, double>>& take(const MmContour& path) {
        pts_.clear();
        pts_.reserve(path.size());
        for (const MmPoint& p : path) {
            pts_.emplace_back(p.x, p.y);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return pts_;
    }

    // An empty drawing keeps the new drawing's extents at the origin and its
    // default limits.
    void apply(dxf::Document& doc) const {
        if (x0 <= x1 && y0 <= y1) {
            doc.set_extents({x0, y0, 0}, {x1, y1, 0});
            doc.set_limits(x0, y0, x1, y1);
        }
    }

  private:
    std::vector<std::pair<double, double>> pts_;
};

dxf::Document new_mm_drawing() {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    return doc;
}

}  // namespace

dxf::Document dxf_drawing(const MmContours& contours) {
    dxf::Document doc = new_mm_drawing();
    Extents box;
    for (const MmContour& contour : contours) {
        if (contour.size() < 2) continue;
        doc.add_lwpolyline(box.take(contour), /*closed=*/true, kDxfContourColor);
    }
    box.apply(doc);
    return doc;
}

void write_dxf_contours(const MmContours& contours, const QString& path) {
    dxf_drawing(contours).save(path);
}

void set_mm_extents(dxf::Document& doc, const MmContours& paths) {
    Extents box;
    for (const MmContour& path : paths) box.take(path);
    box.apply(doc);
}

DxfStyle dxf_style(const OutputSettings& s) {
    DxfStyle style;
    style.r12 = s.dxf_version == DxfVersion::R12;
    style.role_layers = s.role_layers;
    style.layer_outer = kCutLayer;
    style.color_outer = kCutLayerColor;
    style.layer_hole = kHoleLayer;
    style.color_hole = kHoleLayerColor;
    return style;
}

std::vector<dxf::R12Layer> r12_layers(const DxfStyle& style) {
    std::vector<dxf::R12Layer> layers{{"0", kDxfContourColor}};
    if (style.role_layers) {
        layers.push_back({style.layer_outer, style.color_outer});
        layers.push_back({style.layer_hole, style.color_hole});
    }
    return layers;
}

void write_dxf_styled(const MmContours& contours, const std::vector<int>& depth,
                      const DxfStyle& style, const QString& path) {
    const auto is_hole = [&](std::size_t i) {
        return style.role_layers && i < depth.size() && depth[i] % 2 == 1;
    };
    if (style.r12) {
        const std::vector<dxf::R12Layer> layers = r12_layers(style);
        std::vector<dxf::R12Polyline> polys;
        polys.reserve(contours.size());
        for (std::size_t i = 0; i < contours.size(); ++i) {
            dxf::R12Polyline p;
            p.pts.reserve(contours[i].size());
            for (const MmPoint& q : contours[i]) p.pts.emplace_back(q.x, q.y);
            p.layer = style.role_layers ? (is_hole(i) ? 2 : 1) : 0;
            polys.push_back(std::move(p));
        }
        write_file_atomic(path, dxf::r12_polyline_text(layers, polys));
        return;
    }
    if (!style.role_layers) {
        write_dxf_contours(contours, path);
        return;
    }
    dxf::Document doc = new_mm_drawing();
    Extents box;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].size() < 2) continue;
        const bool hole = is_hole(i);
        doc.add_lwpolyline(box.take(contours[i]), /*closed=*/true,
                           hole ? style.color_hole : style.color_outer,
                           hole ? style.layer_hole : style.layer_outer);
    }
    box.apply(doc);
    doc.save(path);
}

dxf::Document dxf_drawing(const MmContours& contours, const MmContours& open_paths) {
    dxf::Document doc = new_mm_drawing();
    Extents box;
    for (const MmContours* set : {&contours, &open_paths}) {
        for (const MmContour& path : *set) {
            if (path.size() < 2) continue;
            doc.add_lwpolyline(box.take(path), /*closed=*/set == &contours, kDxfContourColor);
        }
    }
    box.apply(doc);
    return doc;
}

}  // namespace qv
