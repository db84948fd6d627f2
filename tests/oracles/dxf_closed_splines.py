"""Closed splines stored without knot values (flags closed + periodic + planar, 72 = 0),
as GDAL and ezdxf write them, with the fit points the curve passes through.

usage: dxf_closed_splines.py OUT.dxf
Writes the drawing and prints JSON: {"splines": [{"fit_points": [...], "curve": [...]}]}
where "curve" is ezdxf's dense flattening of the entity as read back from OUT.dxf.
"""
import json
import sys

import ezdxf
import numpy as np
from ezdxf.math import BSpline

RINGS = [
    # (degree, closed control polygon: first point repeated at the end)
    (3, [(0, 0), (40, -10), (60, 30), (30, 60), (-10, 40), (0, 0)]),
    (2, [(100, 0), (130, 5), (125, 35), (95, 30), (100, 0)]),
    (3, [(0, 100), (10, 90), (25, 95), (30, 110), (20, 125), (5, 120), (-5, 110), (0, 100)]),
]


def greville(knots, degree, count):
    return [sum(knots[i + 1 : i + degree + 1]) / degree for i in range(count)]


def main():
    out = sys.argv[1]
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for degree, ring in RINGS:
        curve = BSpline([(x, y, 0) for x, y in ring], order=degree + 1)  # clamped uniform
        params = greville(curve.knots(), degree, len(ring))
        fit = [curve.point(t) for t in params]
        s = msp.add_spline()
        s.dxf.degree = degree
        s.dxf.flags = 1 | 2 | 8  # closed, periodic, planar
        s.control_points = [(x, y, 0) for x, y in ring]
        s.fit_points = fit
        s.knots = []
    doc.saveas(out)

    back = ezdxf.readfile(out)
    result = []
    for s in back.modelspace().query("SPLINE"):
        assert len(s.knots) == 0, "the knots must stay absent"
        pts = [list(p) for p in s.construction_tool().flattening(0.0005, segments=64)]
        result.append({"fit_points": [list(p) for p in s.fit_points], "curve": pts})
    print(json.dumps({"splines": result}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
