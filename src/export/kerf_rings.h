#pragma once
// The kerf's geometry: contours as rings with the material on their left, the
// rings' edges moved outwards (the direct offset), and the checks that the
// moved rings cross nothing. It holds when the moved rings cross nothing
// (themselves, each other, the contours) and each lies next to its own contour
// with no other ring between; otherwise the part goes to the clipping library,
// which also closes up holes and merges outlines.
#include <utility>
#include <vector>

#include "export/mm_mapping.h"
#include "platform/geom/plane.h"

namespace qv::kerf {

// A closed ring, first point not repeated, with its box.
struct Ring : geom::Box2 {
    std::vector<MmPoint> p;
};

// Sets the ring's box from its points (at least one).
void bound(Ring& r);

// The contour's points without repeats, turned so that the material lies on
// its left (outlines counter-clockwise, holes clockwise). False when fewer than
// 3 points remain or it encloses nothing.
bool prepare_ring(const MmContour& c, bool hole, Ring& r);

struct Step {
    double d;         // how far the outlines move, mm
    double max_turn;  // the turn of one arc step, rad (arcs take a whole number)
    double cos_max;   // the cosine of the largest turn drawn as a single step
};

Step step_for(double d);

// The ring's edges moved by d to their right (away from the material): arcs
// where it turns left, the moved edges' intersection where it turns right.
// False when the corners use up an edge.
bool offset_ring(const Ring& r, const Step& s, Ring& out);

// Even-odd point in ring.
bool inside(const MmPoint& q, const Ring& r);

// Whether r's box lies within outer's.
bool box_within(const Ring& r, const Ring& outer);

// Whether no two of the rings' edges meet, but for the neighbours in a ring.
// With `crossings`, every pair of rings that meet is listed there instead.
// `known_apart`: the rings at even places are known not to meet one another
// (contours already checked, each followed by its moved ring), so pairs of
// them are passed over.
bool none_cross(const std::vector<const Ring*>& rings,
                std::vector<std::pair<int, int>>* crossings = nullptr, bool known_apart = false);

// Whether the rings keep more than `gap` apart.
bool apart(const Ring& r1, const Ring& r2, double gap);

}  // namespace qv::kerf
