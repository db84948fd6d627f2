#include "export/kerf.h"

#include <cmath>
#include <polyclipping/clipper.hpp>

#include "platform/error.h"

namespace qv {

namespace {

// Integer units per millimetre for the clipping library (0.1 µm).
constexpr double kUnits = 1e4;
// Coordinates beyond this many mm do not fit its integer range.
constexpr double kMaxMm = 1e9;

}  // namespace

MmContours kerf_offset(const MmContours& contours, double kerf_mm) {
    MmContours out;
    if (!(kerf_mm > 0.0)) {
        for (const MmContour& c : contours)
            if (c.size() >= 3) out.push_back(c);
        return out;
    }
    ClipperLib::Paths paths;
    paths.reserve(contours.size());
    for (const MmContour& c : contours) {
        if (c.size() < 3) continue;
        ClipperLib::Path path;
        path.reserve(c.size());
        for (const MmPoint& p : c) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kMaxMm ||
                std::abs(p.y) > kMaxMm)
                throw Error("Współrzędne zbyt duże do kompensacji szczeliny cięcia");
            path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kUnits)),
                              static_cast<ClipperLib::cInt>(std::llround(p.y * kUnits)));
        }
        paths.push_back(std::move(path));
    }
    // The filled area first (even-odd, as the drawing is read), then its offset.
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
    out.reserve(grown.size());
    for (const ClipperLib::Path& path : grown) {
        if (path.size() < 3) continue;
        MmContour c;
        c.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path)
            c.push_back({static_cast<double>(p.X) / kUnits, static_cast<double>(p.Y) / kUnits});
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace qv
