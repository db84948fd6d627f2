#include "export/kerf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "export/kerf_clipper.h"
#include "export/kerf_units.h"
#include "export/parallel_for.h"
#include "platform/error.h"
#include "platform/geom/union_find.h"

// The kerf policy: each part compensated on its own where it cannot meet
// another, by moving its edges where that gives the clipping library's result
// (kerf_units), by the library where it does not (kerf_clipper).

namespace qv {

namespace {

using kerf::kMaxMm;

// The contours of 3 points or more as they are, their nesting renumbered.
KerfResult unchanged(const MmContours& contours, const Hierarchy& h) {
    const std::size_t n = contours.size();
    KerfResult out;
    std::vector<int> index(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (contours[i].size() < 3) continue;
        index[i] = static_cast<int>(out.paths.size());
        out.paths.push_back(contours[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (index[i] < 0) continue;
        const int p = h.parent[i];
        out.hierarchy.parent.push_back(p >= 0 ? index[static_cast<std::size_t>(p)] : -1);
        out.hierarchy.depth.push_back(h.depth[i]);
    }
    return out;
}

// Which contours take part: 3 points or more; throws for a coordinate the
// clipping library cannot hold.
std::vector<char> kept_contours(const MmContours& contours) {
    std::vector<char> kept(contours.size(), 0);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].size() < 3) continue;
        for (const MmPoint& p : contours[i])
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxMm ||
                std::abs(p.y) > kMaxMm)
                throw Error(ErrorCode::KerfCoordinatesTooLarge);
        kept[i] = 1;
    }
    return kept;
}

// Contours that cannot meet after growing are compensated apart: each part
// with what lies inside it, parts whose grown boxes overlap together. The
// groups in the order of their first contours, each ascending.
std::vector<std::vector<int>> group_parts(const MmContours& contours, const Hierarchy& h,
                                          const std::vector<char>& kept, double kerf_mm) {
    const std::size_t n = contours.size();
    geom::UnionFind parts(n);
    std::vector<geom::Box2> box(n);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) box[i] = geom::box_of(contours[i]);
    for (std::size_t i = 0; i < n; ++i) {
        int top = static_cast<int>(i);
        while (h.parent[static_cast<std::size_t>(top)] >= 0)
            top = h.parent[static_cast<std::size_t>(top)];
        if (top != static_cast<int>(i)) parts.attach(static_cast<int>(i), top);
    }
    // A part's box holds what lies inside it, even a contour that strays out.
    for (std::size_t i = 0; i < n; ++i) {
        const auto top = static_cast<std::size_t>(parts.find(static_cast<int>(i)));
        if (!kept[i] || top == i || !kept[top]) continue;
        box[top].add(box[i]);
    }
    std::vector<int> roots;
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i] && h.parent[i] < 0) roots.push_back(static_cast<int>(i));
    std::sort(roots.begin(), roots.end(), [&](int a, int b) {
        const double xa = box[static_cast<std::size_t>(a)].x0;
        const double xb = box[static_cast<std::size_t>(b)].x0;
        return xa < xb || (xa == xb && a < b);
    });
    const double reach = kerf_mm + 1e-6;  // both grow by half the kerf
    for (std::size_t a = 0; a < roots.size(); ++a) {
        const geom::Box2& ba = box[static_cast<std::size_t>(roots[a])];
        for (std::size_t b = a + 1; b < roots.size(); ++b) {
            const geom::Box2& bb = box[static_cast<std::size_t>(roots[b])];
            if (bb.x0 > ba.x1 + reach) break;
            if (bb.y0 > ba.y1 + reach || ba.y0 > bb.y1 + reach) continue;
            parts.unite_to_smaller(roots[a], roots[b]);
        }
    }
    std::vector<std::vector<int>> groups(n);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i])
            groups[static_cast<std::size_t>(parts.find(static_cast<int>(i)))].push_back(
                static_cast<int>(i));
    std::vector<std::vector<int>> batches;
    for (std::vector<int>& g : groups)
        if (!g.empty()) batches.push_back(std::move(g));
    return batches;
}

}  // namespace

MmContours kerf_offset(const MmContours& contours, double kerf_mm) {
    if (!(kerf_mm > 0.0)) {
        MmContours out;
        for (const MmContour& c : contours)
            if (c.size() >= 3) out.push_back(c);
        return out;
    }
    std::vector<PlanPath> paths;
    paths.reserve(contours.size());
    for (const MmContour& c : contours) paths.push_back({c, true});
    return kerf_offset(contours, kerf_mm, contour_hierarchy(paths)).paths;
}

KerfResult kerf_offset(const MmContours& contours, double kerf_mm, const Hierarchy& h) {
    if (!(kerf_mm > 0.0)) return unchanged(contours, h);
    const std::vector<std::vector<int>> batches =
        group_parts(contours, h, kept_contours(contours), kerf_mm);
    // Each group in a run of the clipping library of its own (its runs grow
    // faster than their size).
    std::vector<KerfResult> parts(batches.size());
    const kerf::Step step = kerf::step_for(kerf_mm / 2.0);
    parallel_for(batches.size(), 4, [&](std::size_t b0, std::size_t b1) {
        for (std::size_t b = b0; b < b1; ++b) {
            if (kerf::cluster_by_units(contours, h, batches[b], step, parts[b])) continue;
            // Contours that cross: the clipping library reads them as a whole.
            parts[b] = KerfResult{};
            ClipperLib::Paths batch;
            batch.reserve(batches[b].size());
            for (const int i : batches[b])
                batch.push_back(kerf::to_clipper(contours[static_cast<std::size_t>(i)]));
            parts[b] = kerf::clipper_offset(batch, step.d, false);
        }
    });
    KerfResult out;
    for (KerfResult& part : parts) {
        const int base = static_cast<int>(out.paths.size());
        for (std::size_t k = 0; k < part.paths.size(); ++k) {
            out.paths.push_back(std::move(part.paths[k]));
            const int p = part.hierarchy.parent[k];
            out.hierarchy.parent.push_back(p >= 0 ? p + base : -1);
            out.hierarchy.depth.push_back(part.hierarchy.depth[k]);
        }
    }
    return out;
}

}  // namespace qv
