#include "export/kerf.h"

#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "export/cut_plan.h"
#include "platform/error.h"

namespace qv {

namespace {

// Integer units per millimetre for the clipping library (0.1 µm).
constexpr double kUnits = 1e4;
// Coordinates beyond this many mm do not fit its integer range.
constexpr double kMaxMm = 1e9;

}  // namespace

namespace {

// The kerf of one group of contours: the filled area (even-odd, as the drawing
// is read), then its offset.
void offset_group(const ClipperLib::Paths& paths, double kerf_mm, MmContours& out) {
    ClipperLib::Paths area;
    {
        ClipperLib::Clipper clip;
        clip.AddPaths(paths, ClipperLib::ptSubject, true);
        clip.Execute(ClipperLib::ctUnion, area, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    ClipperLib::Paths grown;
    ClipperLib::ClipperOffset offset(2.0, kKerfArcTolerance * kUnits);
    offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    offset.Execute(grown, kerf_mm / 2.0 * kUnits);
    for (const ClipperLib::Path& path : grown) {
        if (path.size() < 3) continue;
        MmContour c;
        c.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path)
            c.push_back({static_cast<double>(p.X) / kUnits, static_cast<double>(p.Y) / kUnits});
        out.push_back(std::move(c));
    }
}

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

}  // namespace

MmContours kerf_offset(const MmContours& contours, double kerf_mm) {
    MmContours out;
    if (!(kerf_mm > 0.0)) {
        for (const MmContour& c : contours)
            if (c.size() >= 3) out.push_back(c);
        return out;
    }
    MmContours kept;
    for (const MmContour& c : contours) {
        if (c.size() < 3) continue;
        for (const MmPoint& p : c)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxMm ||
                std::abs(p.y) > kMaxMm)
                throw Error("Współrzędne zbyt duże do kompensacji szczeliny cięcia");
        kept.push_back(c);
    }
    // Contours that cannot meet after growing are compensated apart: each part
    // with what lies inside it, parts whose grown boxes overlap together.
    std::vector<PlanPath> paths;
    paths.reserve(kept.size());
    for (const MmContour& c : kept) paths.push_back({c, true});
    const Hierarchy h = contour_hierarchy(paths);
    const std::size_t n = kept.size();
    std::vector<int> up(n);
    std::vector<Box> box(n);
    for (std::size_t i = 0; i < n; ++i) {
        up[i] = static_cast<int>(i);
        Box b{kept[i][0].x, kept[i][0].y, kept[i][0].x, kept[i][0].y};
        for (const MmPoint& p : kept[i]) {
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
        if (h.parent[i] < 0) roots.push_back(static_cast<int>(i));
    std::sort(roots.begin(), roots.end(), [&](int a, int b) {
        return box[static_cast<std::size_t>(a)].x0 < box[static_cast<std::size_t>(b)].x0;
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
        groups[static_cast<std::size_t>(find_root(up, up[i]))].push_back(static_cast<int>(i));
    for (const std::vector<int>& g : groups) {
        if (g.empty()) continue;
        ClipperLib::Paths group;
        group.reserve(g.size());
        for (int i : g) {
            ClipperLib::Path path;
            path.reserve(kept[static_cast<std::size_t>(i)].size());
            for (const MmPoint& p : kept[static_cast<std::size_t>(i)])
                path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kUnits)),
                                  static_cast<ClipperLib::cInt>(std::llround(p.y * kUnits)));
            group.push_back(std::move(path));
        }
        offset_group(group, kerf_mm, out);
    }
    return out;
}

}  // namespace qv
