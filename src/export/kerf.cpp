#include "export/kerf.h"

#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "export/parallel_for.h"
#include "platform/error.h"

namespace qv {

namespace {

// Integer units per millimetre for the clipping library (0.1 µm).
constexpr double kUnits = 1e4;
// Coordinates beyond this many mm do not fit its integer range.
constexpr double kMaxMm = 1e9;
struct Box {
    double x0, y0, x1, y1;
};

int find_root(std::vector<int>& up, int i) {
    while (up[static_cast<std::size_t>(i)] != i) {
        up[static_cast<std::size_t>(i)] =
            up[static_cast<std::size_t>(up[static_cast<std::size_t>(i)])];
        i = up[static_cast<std::size_t>(i)];
    }
    return i;
}

// The outlines of the tree in depth-first order, with their nesting.
void collect(const ClipperLib::PolyNode& node, int parent, int depth, KerfResult& out) {
    for (const ClipperLib::PolyNode* child : node.Childs) {
        int self = parent;
        if (child->Contour.size() >= 3) {
            MmContour c;
            c.reserve(child->Contour.size());
            for (const ClipperLib::IntPoint& p : child->Contour)
                c.push_back({static_cast<double>(p.X) / kUnits, static_cast<double>(p.Y) / kUnits});
            self = static_cast<int>(out.paths.size());
            out.paths.push_back(std::move(c));
            out.hierarchy.parent.push_back(parent);
            out.hierarchy.depth.push_back(depth);
        }
        collect(*child, self, self == parent ? depth : depth + 1, out);
    }
}

// The kerf of contours that lie apart from all others: the filled area
// (even-odd, as the drawing is read), then its offset.
KerfResult offset_batch(const ClipperLib::Paths& paths, double kerf_mm) {
    ClipperLib::Paths area;
    {
        ClipperLib::Clipper clip;
        clip.AddPaths(paths, ClipperLib::ptSubject, true);
        clip.Execute(ClipperLib::ctUnion, area, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    ClipperLib::PolyTree grown;
    ClipperLib::ClipperOffset offset(2.0, kKerfArcTolerance * kUnits);
    offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    offset.Execute(grown, kerf_mm / 2.0 * kUnits);
    KerfResult out;
    collect(grown, -1, 0, out);
    return out;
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
    const std::size_t n = contours.size();
    KerfResult out;
    if (!(kerf_mm > 0.0)) {
        // The contours kept, their nesting renumbered.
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
    std::vector<char> kept(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (contours[i].size() < 3) continue;
        for (const MmPoint& p : contours[i])
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxMm ||
                std::abs(p.y) > kMaxMm)
                throw Error("Współrzędne zbyt duże do kompensacji szczeliny cięcia");
        kept[i] = 1;
    }
    // Contours that cannot meet after growing are compensated apart: each part
    // with what lies inside it, parts whose grown boxes overlap together.
    std::vector<int> up(n);
    std::vector<Box> box(n);
    for (std::size_t i = 0; i < n; ++i) {
        up[i] = static_cast<int>(i);
        if (!kept[i]) continue;
        Box b{contours[i][0].x, contours[i][0].y, contours[i][0].x, contours[i][0].y};
        for (const MmPoint& p : contours[i]) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        box[i] = b;
    }
    for (std::size_t i = 0; i < n; ++i) {
        int top = static_cast<int>(i);
        while (h.parent[static_cast<std::size_t>(top)] >= 0)
            top = h.parent[static_cast<std::size_t>(top)];
        up[i] = top;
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
        const Box& ba = box[static_cast<std::size_t>(roots[a])];
        for (std::size_t b = a + 1; b < roots.size(); ++b) {
            const Box& bb = box[static_cast<std::size_t>(roots[b])];
            if (bb.x0 > ba.x1 + reach) break;
            if (bb.y0 > ba.y1 + reach || ba.y0 > bb.y1 + reach) continue;
            const int ra = find_root(up, roots[a]), rb = find_root(up, roots[b]);
            if (ra != rb) up[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
        }
    }
    std::vector<std::vector<int>> groups(n);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i])
            groups[static_cast<std::size_t>(find_root(up, up[i]))].push_back(static_cast<int>(i));
    // Each group in a run of the clipping library of its own (its runs grow
    // faster than their size), the groups in the order of their first contours.
    std::vector<std::vector<int>> batches;
    for (std::vector<int>& g : groups)
        if (!g.empty()) batches.push_back(std::move(g));
    std::vector<KerfResult> parts(batches.size());
    parallel_for(batches.size(), 4, [&](std::size_t b0, std::size_t b1) {
        for (std::size_t b = b0; b < b1; ++b) {
            ClipperLib::Paths batch;
            batch.reserve(batches[b].size());
            for (const int i : batches[b]) {
                ClipperLib::Path path;
                path.reserve(contours[static_cast<std::size_t>(i)].size());
                for (const MmPoint& p : contours[static_cast<std::size_t>(i)])
                    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kUnits)),
                                      static_cast<ClipperLib::cInt>(std::llround(p.y * kUnits)));
                batch.push_back(std::move(path));
            }
            parts[b] = offset_batch(batch, kerf_mm);
        }
    });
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
