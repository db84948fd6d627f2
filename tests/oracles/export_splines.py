"""Spline conversion fixtures and checks on ezdxf.

usage:
  export_splines.py make VERSION OUT.dxf     a drawing with splines in model space (open,
                                             closed, rational, fit-point only, on layers),
                                             in a block and in paper space (R12: no splines)
  export_splines.py check IN.dxf OUT.dxf     prints a JSON report of the conversion
"""
import json
import math
import sys

import ezdxf
from ezdxf.math import Vec3


def make(version, out):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    msp.add_line((0, 0), (50, 0), dxfattribs={"layer": "LINES", "color": 3})
    if version != "R12":
        doc.layers.add("CUT")
        msp.add_spline([(0, 0), (10, 20), (30, -10), (50, 15)], dxfattribs={"layer": "CUT", "color": 1})
        msp.add_open_spline([(0, 0), (10, 10), (20, -5), (30, 5), (40, 0)], degree=3)
        closed = msp.add_open_spline([(0, 0), (20, 0), (20, 20), (0, 20), (0, 0)], degree=3)
        closed.closed = True
        closed.dxf.layer = "CUT"
        msp.add_rational_spline([(0, 0), (10, 10), (20, 0)], weights=[1, 4, 1], degree=2)
        fit = msp.add_spline([(60, 0), (70, 10), (80, 0), (90, 10)])
        fit.dxf.start_tangent = Vec3(1, 1, 0)
        fit.dxf.end_tangent = Vec3(1, -1, 0)
        msp.add_circle((100, 100), 5)
        blk = doc.blocks.new("WITHSPLINE")
        blk.add_spline([(0, 0), (5, 5), (10, 0)])
        msp.add_blockref("WITHSPLINE", (200, 0))
        doc.layout("Layout1").add_spline([(0, 0), (5, 5), (10, 0)])
    else:
        msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True)
        msp.add_circle((5, 5), 2)
    doc.saveas(out)


def dist_point_polyline(p, pts):
    best = math.inf
    for a, b in zip(pts, pts[1:]):
        ab = b - a
        l2 = ab.dot(ab)
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, (p - a).dot(ab) / l2))
        best = min(best, (a + ab * t - p).magnitude)
    return best


def check(inp, outp):
    src = ezdxf.readfile(inp)
    dst = ezdxf.readfile(outp)
    aud = dst.audit()
    report = {
        "acadver": dst.dxfversion,
        "audit_errors": len(aud.errors),
        "problems": [],
    }
    in_msp = list(src.modelspace())
    out_msp = list(dst.modelspace())
    splines = [e for e in in_msp if e.dxftype() == "SPLINE"]
    others = [e.dxftype() for e in in_msp if e.dxftype() != "SPLINE"]
    kept = [e.dxftype() for e in out_msp[: len(out_msp) - len(splines)]]
    report["splines"] = len(splines)
    report["others_kept"] = kept == others
    report["out_splines_in_msp"] = sum(1 for e in out_msp if e.dxftype() == "SPLINE")
    added = out_msp[len(out_msp) - len(splines):] if splines else []
    worst = 0.0
    for s, p in zip(splines, added):
        if p.dxftype() != "LWPOLYLINE":
            report["problems"].append("not a polyline: " + p.dxftype())
            continue
        if p.closed:
            report["problems"].append("closed polyline")
        if p.dxf.layer != s.dxf.layer:
            report["problems"].append("layer %s != %s" % (p.dxf.layer, s.dxf.layer))
        if p.dxf.hasattr("color"):
            report["problems"].append("colour carried over")
        curve = list(s.construction_tool().flattening(0.0005))
        pts = [Vec3(x, y, 0) for x, y, *_ in p.get_points("xy")]
        flat = [Vec3(v.x, v.y, 0) for v in curve]
        for v in pts:
            worst = max(worst, dist_point_polyline(v, flat))
        for v in flat[:: max(1, len(flat) // 400)]:
            worst = max(worst, dist_point_polyline(v, pts))
        if (pts[0] - flat[0]).magnitude > 1e-6 or (pts[-1] - flat[-1]).magnitude > 1e-6:
            report["problems"].append("ends differ")
    report["max_deviation"] = worst
    blk = dst.blocks.get("WITHSPLINE")
    report["block_spline_kept"] = blk is None or any(e.dxftype() == "SPLINE" for e in blk)
    report["paper_splines"] = sum(1 for e in dst.layout("Layout1") if e.dxftype() == "SPLINE")
    print(json.dumps(report))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        check(sys.argv[2], sys.argv[3])
