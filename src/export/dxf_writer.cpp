/*
 * Writes millimetre paths to DXF. The plain functions make a new R2000 drawing in millimetres with
 * every path on layer 0 in colour 7. The styled functions turn output settings into a DxfStyle,
 * the style into a layer plan with layer 0 first, and then write either a minimal R12 file of
 * POLYLINEs or an R2000 drawing with the plan's layers. An Extents helper hands each path's points
 * to the document and widens a box, which is applied as extents and limits after every path has
 * been added.
 */
#include "export/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "export/shop_output.h"
#include "export/text_file.h"
#include "platform/geom/plane.h"

namespace qv {

namespace {

// The box of the paths drawn, for readers that place or scale the drawing by it.
struct Extents {
    geom::Box2 box;

    // The path's points as the document takes them; each widens the box.
    const std::vector<std::pair<double, double>>& take(const MmContour& path) {
        // The buffer is reused from path to path, so the returned reference holds only until the
        // next take().
        pts_.clear();
        pts_.reserve(path.size());
        for (const MmPoint& p : path) {
            pts_.emplace_back(p.x, p.y);
            box.add(p);
        }
        return pts_;
    }

    // An empty drawing keeps the new drawing's extents at the origin and its
    // default limits.
    void apply(dxf::Document& doc) const {
        // Called after all paths are added so the box covers them all; with no point taken the
        // document's values stay.
        if (!box.empty()) {
            doc.set_extents({box.x0, box.y0, 0}, {box.x1, box.y1, 0});
            doc.set_limits(box.x0, box.y0, box.x1, box.y1);
        }
    }

  private:
    std::vector<std::pair<double, double>> pts_;
};

dxf::Document new_mm_drawing() {
    dxf::Document doc = dxf::Document::new_drawing_r2000();
    // Readers take the coordinates as millimetres from this header variable.
    doc.set_header_int("$INSUNITS", 70, kDxfUnitsMillimetres);
    return doc;
}

}  // namespace

dxf::Document dxf_drawing(const MmContours& contours) {
    dxf::Document doc = new_mm_drawing();
    Extents box;
    for (const MmContour& contour : contours) {
        // A contour of 0 or 1 point is skipped before take(), so it does not widen the box either.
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
    const auto name = [](const std::string& own, const char* profile) {
        return own.empty() ? std::string(profile) : own;
    };
    // A colour of 0 or less counts as unset: layer_outer_color 0 gives kCutLayerColor.
    const auto color = [](int own, int profile) { return own > 0 ? own : profile; };
    DxfStyle style;
    style.r12 = s.dxf_version == DxfVersion::R12;
    style.role_layers = s.role_layers;
    style.layer_outer = name(s.layer_outer, kCutLayer);
    style.color_outer = color(s.layer_outer_color, kCutLayerColor);
    style.layer_hole = name(s.layer_hole, kHoleLayer);
    style.color_hole = color(s.layer_hole_color, kHoleLayerColor);
    // The single layer reuses the outer layer's name and colour, but falls back to "0" and colour
    // 7 instead of the cut layer's defaults.
    style.layer_single = name(s.layer_outer, "0");
    style.color_single = color(s.layer_outer_color, kDxfContourColor);
    return style;
}

DxfLayerPlan dxf_layer_plan(const DxfStyle& style) {
    DxfLayerPlan plan;
    plan.layers.push_back({"0", kDxfContourColor});
    bool zero_named = false;
    const auto add = [&](const std::string& name, int color) {
        // An empty name means layer "0"; names are compared without case, so "cut" and "CUT" are
        // one entry and its first spelling is kept.
        const QString q = QString::fromStdString(name.empty() ? std::string("0") : name);
        for (std::size_t k = 0; k < plan.layers.size(); ++k) {
            if (q.compare(QString::fromStdString(plan.layers[k].name), Qt::CaseInsensitive) != 0)
                continue;
            // Only the first style layer naming "0" sets its colour: outer "0" in colour 3 and
            // hole "0" in colour 5 leave layer 0 in colour 3. A repeat of another name returns its
            // entry with the colour unchanged.
            if (k == 0 && !zero_named) plan.layers[0].color = color;
            zero_named = zero_named || k == 0;
            return k;
        }
        plan.layers.push_back({q.toStdString(), color});
        return plan.layers.size() - 1;
    };
    if (style.role_layers) {
        plan.outer = add(style.layer_outer, style.color_outer);
        plan.hole = add(style.layer_hole, style.color_hole);
    } else {
        // Both roles then share one entry, so every outline goes on the single layer.
        plan.outer = plan.hole = add(style.layer_single, style.color_single);
    }
    return plan;
}

std::vector<dxf::R12Layer> r12_layers(const DxfStyle& style) {
    return dxf_layer_plan(style).layers;
}

std::string dxf_style_refusal(const DxfStyle& style) {
    // Only R12 styles are checked; every other style gives an empty string, meaning it can be
    // written.
    return style.r12 ? dxf::r12_codepage_refusal(dxf_layer_plan(style).layers) : std::string();
}

dxf::Document dxf_styled_drawing(const DxfLayerPlan& plan) {
    dxf::Document doc = new_mm_drawing();
    // Names beyond the drawing's Windows 1252 take Windows 1250 (Central
    // European) when it holds them all; others are written as \U+XXXX escapes.
    if (dxf::layer_codepage(plan.layers) == 1250) doc.set_codepage(1250);
    for (const dxf::R12Layer& l : plan.layers) doc.set_layer_color(l.name, l.color);
    return doc;
}

void write_dxf_styled(const MmContours& contours, const std::vector<int>& depth,
                      const DxfStyle& style, const QString& path, const std::vector<char>* open) {
    // A null or short open vector reads as closed, so it may be shorter than the contours.
    const auto is_open = [&](std::size_t i) { return open && i < open->size() && (*open)[i] != 0; };
    const auto is_hole = [&](std::size_t i) {
        // Open paths are never holes, nor is anything without role layers; a contour with no depth
        // entry reads as outer.
        return style.role_layers && !is_open(i) && i < depth.size() && depth[i] % 2 == 1;
    };
    const bool any_open = open && std::find(open->begin(), open->end(), 1) != open->end();
    const DxfLayerPlan plan = dxf_layer_plan(style);
    if (style.r12) {
        std::vector<dxf::R12Polyline> polys;
        polys.reserve(contours.size());
        for (std::size_t i = 0; i < contours.size(); ++i) {
            dxf::R12Polyline p;
            p.pts.reserve(contours[i].size());
            for (const MmPoint& q : contours[i]) p.pts.emplace_back(q.x, q.y);
            // Unlike the R2000 path, R12 keeps every contour, those of fewer than 2 points too.
            p.closed = !is_open(i);
            p.layer = is_hole(i) ? plan.hole : plan.outer;
            polys.push_back(std::move(p));
        }
        // The whole text is built first and then written in one step.
        write_file_atomic(path, dxf::r12_polyline_text(plan.layers, polys));
        return;
    }
    // The default single layer with no open paths gives exactly the plain drawing, so the plain
    // writer is used.
    if (!any_open && !style.role_layers && style.layer_single == "0" &&
        style.color_single == kDxfContourColor) {
        write_dxf_contours(contours, path);
        return;
    }
    // With open paths in the default style the drawing starts as the plain one does, without the
    // layer table dxf_styled_drawing would add.
    dxf::Document doc = any_open && !style.role_layers && style.layer_single == "0" &&
                                style.color_single == kDxfContourColor
                            ? new_mm_drawing()
                            : dxf_styled_drawing(plan);
    Extents box;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].size() < 2) continue;
        // Each polyline carries the name and colour of the plan entry that its role picks.
        const dxf::R12Layer& layer = plan.layers[is_hole(i) ? plan.hole : plan.outer];
        doc.add_lwpolyline(box.take(contours[i]), /*closed=*/!is_open(i), layer.color, layer.name);
    }
    box.apply(doc);
    doc.save(path);
}

dxf::Document dxf_drawing(const MmContours& contours, const MmContours& open_paths) {
    dxf::Document doc = new_mm_drawing();
    Extents box;
    // Contours first, then open paths; the closed flag follows the set the path came from.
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
