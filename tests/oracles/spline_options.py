"""Spline conversion with a tolerance, arcs and closing, checked on ezdxf.

usage:
  spline_options.py make OUT.dxf            splines only: clamped, periodic (closed),
                                            rational, fit-point, fit-point with ends
                                            that meet, in this order
  spline_options.py check IN.dxf OUT.dxf    JSON list, one entry per spline of IN: the
                                            polyline that replaced it (model-space
                                            LWPOLYLINEs in order), its vertices, arcs,
                                            closed flag and largest distance both ways
"""
import json
import math
import sys

import ezdxf
import numpy as np
from ezdxf.math import bulge_to_arc, closed_uniform_bspline
from scipy.spatial import cKDTree


def make(out):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_open_spline([(0, 0), (10, 20), (30, -10), (50, 15), (70, 0)], degree=3)
    periodic = msp.add_spline()
    periodic.apply_construction_tool(
        closed_uniform_bspline([(100, 0), (120, 0), (130, 20), (110, 30), (95, 15)], order=4))
    periodic.closed = True
    msp.add_rational_spline([(0, 50), (10, 60), (20, 50)], weights=[1, 4, 1], degree=2)
    msp.add_spline([(0, 100), (20, 120), (40, 90), (60, 110), (80, 100)])
    msp.add_spline([(100, 100), (130, 100), (130, 130), (100, 130), (100, 100)])
    doc.saveas(out)


def polyline_points(e):
    pts = list(e.get_points("xyb"))
    ring = pts + [pts[0]] if e.closed else pts
    chain = [np.array(ring[0][:2])]
    arcs = 0
    for (x0, y0, b), (x1, y1, _) in zip(ring, ring[1:]):
        if b:
            arcs += 1
            c, a0, a1, r = bulge_to_arc((x0, y0), (x1, y1), b)
            if a1 < a0:
                a1 += 2 * math.pi
            ang = np.linspace(a0, a1, max(400, int(r * (a1 - a0) / 0.001)))
            seg = np.stack([c[0] + r * np.cos(ang), c[1] + r * np.sin(ang)], axis=1)
            if b < 0:
                seg = seg[::-1]
        else:
            t = np.linspace(0, 1, max(400, int(math.hypot(x1 - x0, y1 - y0) / 0.001)))[:, None]
            seg = np.array([x0, y0]) * (1 - t) + np.array([x1, y1]) * t
        chain.extend(seg[1:])
    return np.array(chain), len(pts), arcs


def dist(a, b):
    """Largest distance from the points a to the dense chain b."""
    d, _ = cKDTree(b).query(a)
    return float(np.max(d))


def check(inp, out):
    splines = list(ezdxf.readfile(inp).modelspace().query("SPLINE"))
    polys = list(ezdxf.readfile(out).modelspace().query("LWPOLYLINE"))
    rep = []
    for s, p in zip(splines, polys):
        exact = np.array([(v.x, v.y) for v in s.construction_tool().approximate(200000)])
        chain, n, arcs = polyline_points(p)
        rep.append({"vertices": n, "arcs": arcs, "closed": bool(p.closed),
                    "to_spline": dist(chain, exact), "to_polyline": dist(exact, chain)})
    print(json.dumps({"splines": len(splines), "polylines": len(polys), "items": rep}))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3])
