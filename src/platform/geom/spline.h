#pragma once
// B-spline and NURBS curves as stored in DXF SPLINE entities: evaluation,
// interpolation through fit points and flattening into polylines.
#include <optional>
#include <utility>
#include <vector>

#include "platform/geom/vec.h"

namespace qv::geom {

// Highest degree accepted for control-point splines.
inline constexpr int kMaxSplineDegree = 25;
// Upper bound on the number of points one flattening may produce.
inline constexpr std::size_t kMaxFlattenPoints = 1'000'000;

// The data of a SPLINE entity.
struct SplineDef {
    int degree = 3;
    bool closed = false, periodic = false, rational = false;
    std::vector<double> knots;
    std::vector<double> weights;  // empty, or one per control point
    std::vector<Vec3> control_points;
    std::vector<Vec3> fit_points;
    std::optional<Vec3> start_tangent, end_tangent;
};

// A validated (optionally rational) B-spline curve.
//
// With n control points and degree p the knot vector holds n + p + 1 values
// u[0..n+p]; the curve is defined on [u[p], u[n]] (for a clamped knot vector
// that is the whole knot range, for an unclamped or periodic one the inner part).
class NurbsCurve {
  public:
    // Throws qv::Error when the data do not form a curve: degree outside
    // 1..kMaxSplineDegree, fewer than degree + 1 control points, a knot count
    // other than n + p + 1, decreasing knots (a step back within 1e-10 of the
    // knot range is taken as a repeated knot), an empty domain, weights not one
    // per control point or not positive, or a non-finite value anywhere.
    // Empty `weights` means a non-rational curve.
    NurbsCurve(int degree, std::vector<Vec3> control_points, std::vector<double> knots,
               std::vector<double> weights = {});

    int degree() const { return degree_; }
    const std::vector<Vec3>& control_points() const { return points_; }
    const std::vector<double>& knots() const { return knots_; }
    const std::vector<double>& weights() const { return weights_; }  // empty if non-rational
    bool is_rational() const { return !weights_.empty(); }

    // Parameter range [u[p], u[n]] on which the curve is defined.
    std::pair<double, double> domain() const { return {t_min(), t_max()}; }
    double t_min() const { return knots_[degree_]; }
    double t_max() const { return knots_[points_.size()]; }
    // The distinct knot values inside the domain, both ends included, ascending:
    // the curve is one polynomial (or rational) piece between neighbours.
    std::vector<double> span_breaks() const;

    // The point at parameter t (clamped into the domain); de Boor's algorithm,
    // on homogeneous coordinates for a rational curve.
    Vec3 evaluate(double t) const;

  private:
    int degree_;
    std::vector<Vec3> points_;
    std::vector<double> knots_;
    std::vector<double> weights_;
};

// The curve of a SPLINE entity.
//
// Control points present: the control-point form. Without knots, a clamped
// uniform knot vector on [0, 1] is used, for closed and periodic splines too
// (their writers close the control polygon themselves; the curve then equals
// the same spline stored with those knots). A periodic spline whose knot vector
// holds one value more than it has control points (the unwrapped periodic
// form) is wrapped into the equivalent ordinary B-spline. Any other knot count
// than n + p + 1 is an error; so is a weight count that differs from the
// control point count. The rational flag alone, without weights, gives a
// non-rational curve.
//
// Fit points only: a cubic (whatever the stored degree) interpolating all fit
// points in order, by global interpolation with chord-length parameters and
// the end derivatives as two extra constraints. A given tangent fixes the
// direction at its end, a missing or zero one is estimated from the five
// nearest points (Akima); either is scaled to the total chord length.
// Consecutive coincident fit points count once; at least two distinct ones are
// needed. The closed flag is not used for fit points.
//
// Throws qv::Error with a message saying what is wrong.
NurbsCurve make_curve(const SplineDef& s);

// Points along the curve from its start to its end, both included, in order;
// every point of the curve lies within `tol` of the polyline (up to floating
// point limits): each piece of the curve is halved until the control points of
// its Bezier form lie within tol of its chord. Where the curve jumps (a knot
// repeated degree + 1 times inside), a straight segment joins the two ends.
// Consecutive duplicate points are removed, so a curve that collapses to one
// point gives a single point. Throws qv::Error when the
// spline cannot be evaluated, `tol` is not a positive finite number or more
// than kMaxFlattenPoints points would be needed.
std::vector<Vec3> flatten_spline(const SplineDef& s, double tol);

// Flattening of an already built curve (same contract as flatten_spline).
std::vector<Vec3> flatten_curve(const NurbsCurve& curve, double tol);

}  // namespace qv::geom
