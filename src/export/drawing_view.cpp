/*
 * Builds what the export preview shows, from a snapshot that can be worked on away from the
 * window's thread. ExportSnapshot::of deep-copies the input's contours, open paths and curves and
 * repoints the copy at them; drawing_view then makes the same shop drawing an export would, counts
 * the nodes the writers would write, and when asked maps the cut paths back to image pixels. Any
 * exception leaves a view that holds only the error.
 */
#include "export/drawing_view.h"

#include "export/curve_export.h"

namespace qv {

std::shared_ptr<const ExportSnapshot> ExportSnapshot::of(const ExportInput& from) {
    auto s = std::make_shared<ExportSnapshot>();
    s->in = from;
    if (from.contours) s->contours = *from.contours;
    if (from.open_paths) s->open_paths = *from.open_paths;
    // The copy of `from` above still points into the caller's containers; repointing at the
    // snapshot's own members lets the window change or free its data meanwhile.
    s->in.contours = &s->contours;
    s->in.open_paths = &s->open_paths;
    // Dropped so that a preview never writes into a report the caller owns.
    s->in.report = nullptr;
    if (from.curves) {
        s->curve = *from.curves;
        // Null tracer curves leave s->curves empty, which, when the contours are not empty, is of
        // another size than they are: the contours' own points are then the curves.
        if (from.curves->curves) s->curves = *from.curves->curves;
        s->curve.curves = &s->curves;
        s->in.curves = &s->curve;
    }
    return s;
}

DrawingView drawing_view(const ExportSnapshot& s, bool with_cut_paths) {
    DrawingView view;
    try {
        const ShopDrawing d = export_drawing(s.in);
        view.report = d.report;
        const bool curves = s.in.curves != nullptr;
        if (curves) {
            const bool beziers = s.in.curves->mode == CurveMode::Beziers;
            view.curves = export_curves(s.in, beziers);
            // The nodes written (as the writers count them): with output
            // settings or open paths the curves are those of the shop
            // drawing (after the kerf).
            long long open_nodes = 0;
            // With plain output and no open paths the curves exported just above are what the file
            // holds, so their sizes are summed; otherwise the written curves are rebuilt from the
            // shop drawing d.
            if (s.in.output.plain() && s.open_paths.empty()) {
                for (const Curve& c : view.curves) view.nodes += static_cast<long long>(c.size());
            } else {
                const ShopCurves written = shop_curves(s.in, beziers, nullptr, &d);
                for (std::size_t i = 0; i < written.paths.size(); ++i) {
                    const bool open = i < written.open.size() && written.open[i];
                    // An open path counts one node more than its points: an open path of 4 points
                    // counts 5.
                    const auto n = static_cast<long long>(written.paths[i].size()) + (open ? 1 : 0);
                    view.nodes += n;
                    if (open) open_nodes += n;
                }
            }
            view.report.nodes = view.nodes;
            view.report.open_nodes = open_nodes;
        } else {
            for (const Contour& p : s.open_paths) view.nodes += static_cast<long long>(p.size());
            // Closed contours of fewer than 2 points are not counted here; open paths count in
            // full.
            for (const Contour& c : s.contours)
                if (c.size() >= 2) view.nodes += static_cast<long long>(c.size());
        }
        if (!with_cut_paths) return view;
        const ShopMapping& m = d.mapping;
        view.cut_paths.reserve(d.paths.size());
        for (const MmContour& path : d.paths) {
            Contour px;
            px.reserve(path.size());
            for (const MmPoint& p : path)
                px.emplace_back(p.x / m.scale + m.origin.x, m.origin.y - p.y / m.scale);
            view.cut_paths.push_back(std::move(px));
        }
    } catch (const std::exception& e) {
        // Reset so that no curves, nodes or report made before the failure stay beside the error.
        view = DrawingView{};
        view.error = e.what();
        view.failure = Message(e);
    } catch (...) {
        view = DrawingView{};
        // An exception of unknown type carries no message, so only this placeholder is set and
        // failure stays empty.
        view.error = "?";
    }
    return view;
}

}  // namespace qv
