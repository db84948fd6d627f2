#pragma once
// The kerf by the clipping library: the even-odd area of the paths grown or
// shrunk with round joins, and its outlines with their nesting.
#include <polyclipping/clipper.hpp>

#include "export/kerf.h"

namespace qv::kerf {

// Integer units per millimetre for the clipping library (0.1 µm).
inline constexpr double kUnits = 1e4;
// Coordinates beyond this many mm do not fit its integer range.
inline constexpr double kMaxMm = 1e9;

ClipperLib::Path to_clipper(const MmContour& c);

// The empty space of the paths (even-odd) shrunk by d, from the clipping
// library. `inverse`: the paths bound the empty space (a hole and the parts
// in it) rather than the material.
KerfResult clipper_offset(const ClipperLib::Paths& paths, double d, bool inverse);

// Appends the library's kerf of `paths` to `k`: its outermost outlines get
// `parent` and depths from `depth`.
void append_clipper(const ClipperLib::Paths& paths, double d, bool inverse, int parent, int depth,
                    KerfResult& k);

}  // namespace qv::kerf
