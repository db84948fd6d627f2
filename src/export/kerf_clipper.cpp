/*
 * Runs the kerf through the clipping library and turns its result back into mm outlines with their
 * nesting. to_clipper scales mm to integer units. clipper_offset first unions the paths even-odd,
 * so overlapping or self-crossing input becomes one area, then offsets that area with round joins
 * and flattens the resulting tree with collect. append_clipper splices such a result onto an
 * existing KerfResult, shifting indices and depths so that it sits under a given outline.
 */
#include "export/kerf_clipper.h"

#include <algorithm>
#include <cmath>

namespace qv::kerf {

namespace {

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
        // An outline of fewer than 3 points is dropped, but its children are still walked with the
        // same parent and depth, so they hang from the nearest outline that was kept.
        collect(*child, self, self == parent ? depth : depth + 1, out);
    }
}

}  // namespace

KerfResult clipper_offset(const ClipperLib::Paths& paths, double d, bool inverse) {
    ClipperLib::Paths area;
    {
        ClipperLib::Clipper clip;
        clip.AddPaths(paths, ClipperLib::ptSubject, true);
        clip.Execute(ClipperLib::ctUnion, area, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    ClipperLib::PolyTree grown;
    ClipperLib::ClipperOffset offset(2.0, kKerfArcTolerance * kUnits);
    offset.AddPaths(area, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    // Signed distance in integer units: d = 0.05 mm gives 500, negated when inverse so that the
    // library shrinks what it grows otherwise.
    offset.Execute(grown, (inverse ? -d : d) * kUnits);
    KerfResult out;
    collect(grown, -1, 0, out);
    if (inverse)  // the library's outer outlines are the drawing's holes
        for (MmContour& c : out.paths) std::reverse(c.begin(), c.end());
    return out;
}

ClipperLib::Path to_clipper(const MmContour& c) {
    ClipperLib::Path path;
    path.reserve(c.size());
    for (const MmPoint& p : c)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kUnits)),
                          static_cast<ClipperLib::cInt>(std::llround(p.y * kUnits)));
    return path;
}

void append_clipper(const ClipperLib::Paths& paths, double d, bool inverse, int parent, int depth,
                    KerfResult& k) {
    KerfResult part = clipper_offset(paths, d, inverse);
    const int first = static_cast<int>(k.paths.size());
    for (std::size_t o = 0; o < part.paths.size(); ++o) {
        const int p = part.hierarchy.parent[o];
        k.paths.push_back(std::move(part.paths[o]));
        // The part's own parent indices are shifted by the outlines already in k; its roots
        // (parent -1) hang from `parent`. For example, with 4 outlines in k, a part parent of 1
        // becomes 5.
        k.hierarchy.parent.push_back(p >= 0 ? first + p : parent);
        k.hierarchy.depth.push_back(depth + part.hierarchy.depth[o]);
    }
}

}  // namespace qv::kerf
