#!/usr/bin/python3
"""Independent reference values for the geometry library, computed by ezdxf.math.

Reads one JSON object on stdin and writes one JSON object to stdout. Every
top-level list in the input is answered by a list of the same name and length:

splines:  {kind: "cv" | "closed_uniform" | "fit", degree, control_points, knots,
           weights, fit_points, tangents: [start|null, end|null], params, flat}
          -> {points: curve at params, control_points, start, end,
              max_point_dist: largest distance of a `flat` point to the curve,
              max_dev: largest distance of the curve between two consecutive
                       `flat` points to their chord (sampled),
              length: length of the curve (inscribed polyline through dense
                      samples and the `flat` points)}
ocs:      [x, y, z] extrusion -> {ux, uy, uz}
matrices: list of ["scale", sx, sy, sz] | ["z_rotate", a] | ["translate", x, y, z]
          | ["axes", ux, uy, uz, origin] applied in order, plus "points"
          -> {points: transformed, det, inverse_points}
ellipses: {center, major_axis, extrusion, ratio, start, end} or
          {arc: [center_ocs, radius, start_deg, end_deg, extrusion]}, and "matrix"
          (as for matrices) -> the transformed ellipse: {center, major_axis,
          extrusion, ratio, start_point, end_point, span, dense: points}
bulges:   [start, end, bulge] -> {center, start_angle, end_angle, radius}
"""
import json
import math
import sys

import numpy as np
from ezdxf.math import (
    BSpline,
    ConstructionEllipse,
    Matrix44,
    OCS,
    Vec3,
    bulge_to_arc,
    closed_uniform_bspline,
    estimate_tangents,
    fit_points_to_cad_cv,
)

def v3(p):
    return [float(p[0]), float(p[1]), float(p[2])]


def build_spline(c):
    kind = c["kind"]
    order = c["degree"] + 1
    if kind == "cv":
        knots = c.get("knots") or None
        weights = c.get("weights") or None
        return BSpline(c["control_points"], order=order, knots=knots, weights=weights)
    if kind == "closed_uniform":
        weights = c.get("weights") or None
        return closed_uniform_bspline(c["control_points"], order=order, weights=weights)
    if kind == "fit":
        pts = Vec3.list(c["fit_points"])
        st, et = c.get("tangents") or [None, None]
        if st is None and et is None:
            return fit_points_to_cad_cv(pts)
        est = estimate_tangents(pts, method="5-points", normalize=False)
        return fit_points_to_cad_cv(
            pts, tangents=[Vec3(st) if st else est[0], Vec3(et) if et else est[-1]]
        )
    raise ValueError(kind)


def map_param(c, t):
    knots = c.get("knots") or []
    if c["kind"] == "cv" and knots and knots[0] != 0.0:
        return (t - knots[0]) / (knots[-1] - knots[0])
    return t


def seg_dist(p, a, b):
    """Distance of point p to the segment a-b (numpy vectors)."""
    ab = b - a
    den = float(ab @ ab)
    t = 0.0 if den == 0.0 else min(1.0, max(0.0, float((p - a) @ ab) / den))
    return float(np.linalg.norm(p - (a + t * ab)))


def closest_param(curve, lo, hi, t, q):
    """Parameter of the curve point nearest to q, by Gauss-Newton from t within [lo, hi]."""
    h = (hi - lo) * 1e-4

    def at(u):
        return np.array(v3(curve.point(u)))

    for _ in range(12):
        c = at(t)
        d = (at(min(hi, t + h)) - at(max(lo, t - h))) / (min(hi, t + h) - max(lo, t - h))
        den = float(d @ d)
        if den == 0.0:
            break
        step = float((c - q) @ d) / den
        t_new = min(hi, max(lo, t - step))
        if abs(t_new - t) <= 1e-15 * max(1.0, abs(t)):
            t = t_new
            break
        t = t_new
    return t


def check_flat(curve, t0, t1, flat):
    """Distances between the curve and the polyline `flat`."""
    params = np.linspace(t0, t1, 2001)
    samples = np.array([v3(p) for p in curve.points(params)])
    poly = np.array(flat, dtype=float)
    ts = []
    point_dist = 0.0
    for k, q in enumerate(poly):
        if k == 0:
            t = t0
        elif k == len(poly) - 1:
            t = t1
        else:
            i = int(np.argmin(((samples - q) ** 2).sum(axis=1)))
            lo, hi = params[max(i - 1, 0)], params[min(i + 1, len(params) - 1)]
            t = closest_param(curve, lo, hi, params[i], q)
        ts.append(t)
        point_dist = max(point_dist, float(np.linalg.norm(np.array(v3(curve.point(t))) - q)))
    # Between consecutive points the curve must stay near their chord.
    dev = 0.0
    fine = list(zip(params, samples))
    for k in range(len(poly) - 1):
        a, b = ts[k], ts[k + 1]
        for j in range(1, 8):
            u = a + (b - a) * j / 8.0
            p = np.array(v3(curve.point(u)))
            fine.append((u, p))
            dev = max(dev, seg_dist(p, poly[k], poly[k + 1]))
    fine.extend(zip(ts, poly))
    fine.sort(key=lambda e: e[0])
    pts = np.array([p for _, p in fine])
    length = float(np.sqrt(((pts[1:] - pts[:-1]) ** 2).sum(axis=1)).sum())
    return point_dist, dev, length


def spline_case(c):
    curve = build_spline(c)
    out = {"control_points": [v3(p) for p in curve.control_points]}
    out["points"] = [v3(curve.point(map_param(c, t))) for t in c.get("params", [])]
    knots = curve.knots()
    t0, t1 = knots[curve.order - 1], knots[curve.count]
    out["start"] = v3(curve.point(t0))
    out["end"] = v3(curve.point(t1))
    flat = c.get("flat")
    if flat:
        point_dist, dev, length = check_flat(curve, t0, t1, flat)
        out["max_point_dist"] = point_dist
        out["max_dev"] = dev
        out["length"] = length
    return out


def matrix_from(ops):
    m = Matrix44()
    for op in ops:
        name = op[0]
        if name == "scale":
            step = Matrix44.scale(op[1], op[2], op[3])
        elif name == "z_rotate":
            step = Matrix44.z_rotate(op[1])
        elif name == "translate":
            step = Matrix44.translate(op[1], op[2], op[3])
        elif name == "axes":
            step = Matrix44.ucs(Vec3(op[1]), Vec3(op[2]), Vec3(op[3]), Vec3(op[4]))
        else:
            raise ValueError(name)
        m = m @ step  # ezdxf: m @ step applies m first, then step
    return m


def matrix_case(c):
    m = matrix_from(c["ops"])
    pts = [Vec3(p) for p in c["points"]]
    out = {"points": [v3(m.transform(p)) for p in pts], "det": m.determinant()}
    try:
        inv = m.copy()
        inv.inverse()
        out["inverse_points"] = [v3(inv.transform(p)) for p in pts]
    except ZeroDivisionError:
        out["inverse_points"] = None
    return out


def ellipse_case(c):
    if "arc" in c:
        center, radius, sa, ea, extrusion = c["arc"]
        e = ConstructionEllipse.from_arc(
            center=center, radius=radius, extrusion=extrusion, start_angle=sa, end_angle=ea
        )
    else:
        e = ConstructionEllipse(
            center=c["center"],
            major_axis=c["major_axis"],
            extrusion=c["extrusion"],
            ratio=c["ratio"],
            start_param=c["start"],
            end_param=c["end"],
        )
    e.transform(matrix_from(c["matrix"]))
    span = e.param_span
    dense = [v3(p) for p in e.vertices(np.linspace(e.start_param, e.start_param + span, 4001))]
    return {
        "center": v3(e.center),
        "major_axis": v3(e.major_axis),
        "extrusion": v3(e.extrusion),
        "ratio": e.ratio,
        "start_point": v3(e.start_point),
        "end_point": v3(e.end_point),
        "span": span,
        "dense": dense,
    }


def main():
    data = json.load(sys.stdin)
    out = {}
    out["splines"] = [spline_case(c) for c in data.get("splines", [])]
    out["ocs"] = []
    for e in data.get("ocs", []):
        o = OCS(e)
        out["ocs"].append({"ux": v3(o.ux), "uy": v3(o.uy), "uz": v3(o.uz)})
    out["matrices"] = [matrix_case(c) for c in data.get("matrices", [])]
    out["ellipses"] = [ellipse_case(c) for c in data.get("ellipses", [])]
    out["bulges"] = []
    for s, e, b in data.get("bulges", []):
        center, sa, ea, r = bulge_to_arc(s, e, b)
        out["bulges"].append(
            {"center": [center.x, center.y], "start_angle": sa, "end_angle": ea, "radius": r}
        )
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
