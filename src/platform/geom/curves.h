#pragma once
// Circles, arcs, ellipses and polyline bulge segments: flattening into points
// within a tolerance, and the exact image of an ellipse (or circle) under a
// transformation, as needed for block references.
//
// All angles and ellipse parameters are in radians. Flattened point lists go
// from the start to the end of the curve, both included.
#include <vector>

#include "platform/geom/vec.h"

namespace qv::geom {

// An elliptic arc in world coordinates, as a DXF ELLIPSE stores it:
// point(t) = center + major_axis * cos t + minor_axis() * sin t, for t running
// counter-clockwise (about `extrusion`) from start_param to end_param.
struct EllipseDef {
    Vec3 center;
    Vec3 major_axis{1, 0, 0};  // from the centre to one end of the major axis
    Vec3 extrusion = Z_AXIS;   // normal of the ellipse's plane
    double ratio = 1.0;        // minor axis length / major axis length
    double start_param = 0.0;
    double end_param = 6.283185307179586;  // 2 pi: the full ellipse

    // extrusion x major_axis, scaled to |major_axis| * ratio (zero when the
    // major axis or the extrusion is zero).
    Vec3 minor_axis() const;
    Vec3 point(double param) const;
    // Counter-clockwise span from start_param to end_param, see angle_span().
    double param_span() const;
};

// Counter-clockwise span from `start` to `end` in [0, 2 pi]: equal values give
// 0, different values that are equal modulo 2 pi give 2 pi (a full turn).
double angle_span(double start, double end);

// Segments needed so that a circular arc of `radius` spanning `span` radians
// stays within `tol` of its chords (at least 1). Throws qv::Error for a
// non-positive or non-finite tol, a non-finite radius or span, or a count
// above kMaxFlattenPoints.
int arc_segment_count(double radius, double span, double tol);

// Points of the elliptic arc, equally spaced in the parameter, every point of
// the arc within tol of the polyline. A full ellipse ends exactly on its first
// point; a zero span gives the single start point. Throws qv::Error like
// arc_segment_count() and for non-finite data.
std::vector<Vec3> flatten_ellipse(const EllipseDef& e, double tol);

// A DXF CIRCLE or ARC as an ellipse in world coordinates: centre in the object
// coordinate system of `extrusion`, angles measured in that system from its
// x axis (a circle: 0 to 2 pi). Throws qv::Error for a negative or non-finite
// radius or a bad extrusion.
EllipseDef arc_to_ellipse(const Vec3& center_ocs, double radius, double start_angle,
                          double end_angle, const Vec3& extrusion = Z_AXIS);
// flatten_ellipse(arc_to_ellipse(...), tol): points in world coordinates.
std::vector<Vec3> flatten_arc(const Vec3& center_ocs, double radius, double start_angle,
                              double end_angle, double tol, const Vec3& extrusion = Z_AXIS);

// The exact image of `e` under `m` (any affine matrix: non-uniform scaling,
// shear and mirroring included) as an ellipse with ratio <= 1 and the same
// start and end points. The new extrusion is major x minor of the image, so a
// mirroring turns it around (the arc still runs counter-clockwise about it).
// A full ellipse stays 0 .. 2 pi; other parameters come back in [0, 2 pi).
// A transformation that flattens the ellipse into a line gives ratio 0.
EllipseDef transform_ellipse(const EllipseDef& e, const Matrix44& m);

// The arc of a polyline segment from `start` to `end` with `bulge`
// (tan of a quarter of the included angle, positive = counter-clockwise),
// in the polyline's plane (x and y; z of the result is start.z). The arc runs
// counter-clockwise from start_angle to end_angle: for a negative bulge the
// angles are those of `end` and `start`, in this order.
struct BulgeArc {
    Vec3 center;
    double radius = 0;
    double start_angle = 0;
    double end_angle = 0;
};
// Throws qv::Error for a zero bulge, coincident points or non-finite values.
BulgeArc bulge_to_arc(const Vec3& start, const Vec3& end, double bulge);

// Points of the segment from `start` to `end` (both included, end exactly),
// every point of the arc within tol of them; {start, end} for a zero bulge
// or coincident points. z is taken from start. Throws qv::Error for
// non-finite values or a bad tol.
std::vector<Vec3> flatten_bulge(const Vec3& start, const Vec3& end, double bulge, double tol);

}  // namespace qv::geom
