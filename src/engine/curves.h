#pragma once
// Contours as curves: straight lines, cubic Béziers and circular arcs, in the
// coordinates of the contours they stand for. The tracer's own curves are kept
// in this form beside the sampled contours (same index), and the exports fit
// circular arcs to them (biarcs) or to the points of contours that have no
// curves (the fallback tracer's).
#include <opencv2/core/types.hpp>
#include <vector>

#include "engine/contour.h"

namespace qv {

struct CurveSegment {
    enum class Kind : unsigned char { Line, Cubic, Arc };
    Kind kind = Kind::Line;
    cv::Point2d a;       // start
    cv::Point2d c1, c2;  // control points of a cubic
    cv::Point2d b;       // end
    // Arc: tan(sweep / 4), positive when the arc turns from +x towards +y
    // (the DXF bulge in a y-up frame; in pixels, y down, that is clockwise
    // on screen). 0 is a straight line.
    double bulge = 0.0;

    static CurveSegment line(cv::Point2d a, cv::Point2d b);
    static CurveSegment cubic(cv::Point2d a, cv::Point2d c1, cv::Point2d c2, cv::Point2d b);
    static CurveSegment arc(cv::Point2d a, cv::Point2d b, double bulge);
};

// One closed contour: each segment starts where the one before ends, the last
// one ends at the first one's start (up to the tracer's rounding).
using Curve = std::vector<CurveSegment>;
using Curves = std::vector<Curve>;

// The point at t in [0, 1]: the Bézier parameter, or the share of an arc's sweep.
cv::Point2d curve_point(const CurveSegment& s, double t);

// Centre, radius, start angle and signed sweep (radians, positive from +x
// towards +y) of an Arc segment whose bulge is not 0.
struct ArcGeometry {
    cv::Point2d centre;
    double radius = 0.0;
    double start_angle = 0.0;
    double sweep = 0.0;
};
ArcGeometry arc_geometry(const CurveSegment& s);

// Distance from p to a segment (a line, an arc, or a cubic measured on a
// dense polyline of it).
double distance_to_segment(const CurveSegment& s, cv::Point2d p);

// The curve with every cubic replaced by circular arcs (biarcs: two arcs with
// a common tangent where they meet, each starting and ending along the
// cubic's tangents, so smooth joins stay smooth) within tol of it; lines stay
// as they are. Quarter of a degree of turning or less: a line.
Curve fit_biarcs(const Curve& curve, double tol);

// The closed curve as lines and circular arcs within tol of it, fitted over
// whole smooth runs (the tracer's lines and cubics between corners, a corner
// being a join that turns by 0.5 radians or more): each arc or line spans as
// much of its run as the tolerance allows, so a traced circle becomes a few
// arcs. Corners keep their nodes; an arc continues the tangent of the one
// before it where that reaches as far.
Curve fit_arcs(const Curve& curve, double tol);

// A closed polygon as lines and arcs: runs of points lying within tol of a
// circle (and of the polygon's sides between them) become one arc each, runs
// within tol of a straight line one line, the rest stays as its sides.
Curve fit_arcs_to_points(const Contour& pts, double tol);
// The same for a chain of points, open (from the first point to the last) or
// closed (the last joins the first, which is not repeated).
Curve fit_arcs_to_chain(const Contour& pts, double tol, bool closed);

// The polygon's sides as lines.
Curve curve_of_points(const Contour& pts);

// Drops the contours of fewer than min_points points, and the curves of the
// same index with them (curves.size() == contours.size()).
void keep_with_curves(Contours& contours, Curves& curves, std::size_t min_points);

}  // namespace qv
