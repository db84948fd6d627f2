"""Makes test drawings with ezdxf and, for each, the geometry ezdxf itself resolves.

usage: dxf_make.py OUTDIR
Writes geom_<VER>.dxf for R12, R2000, R2004, R2007, R2010, R2013, R2018, binary
geom_bin.dxf (R2013, two-byte group codes) and geom_bin12.dxf (R12, one-byte codes) and expected_<name>.json: per model-space entity a descriptor in
world coordinates; block references carry the descriptors of their virtual entities
(ezdxf's virtual_entities, expanded recursively)."""
import json
import math
import os
import sys

import ezdxf
from ezdxf.math import Vec3

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
DOWN = {"extrusion": (0, 0, -1)}


def fill_block(doc, blk, modern, bulges=True):
    blk.add_line((0, 0), (4, 1))
    blk.add_circle((2, 2), 1.5)
    blk.add_arc((1, -1), 2, 10, 120)
    if modern:
        blk.add_lwpolyline([(0, 0, 0.5), (3, 0, 0), (3, 2, 0)] if bulges else
                           [(0, 0), (3, 0), (3, 2)], format="xyb", close=True)
        blk.add_ellipse((5, 5), major_axis=(2, 1), ratio=0.4, start_param=0.3, end_param=4.0)
        s = blk.add_open_spline([(0, 0), (1, 3), (4, 3), (6, 0)], degree=3)
        s.dxf.layer = "CURVES"
    else:
        blk.add_polyline2d([(0, 0), (3, 0), (3, 2)], close=True)


def make(version, path, fmt="asc"):
    doc = ezdxf.new(version)
    modern = version != "R12"
    doc.layers.add("CURVES", color=3)
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "CURVES"})
    msp.add_circle((3, 4), 2)
    msp.add_arc((-3, 4), 2.5, 30, 200)
    msp.add_arc((-3, -4), 1.5, 300, 45)
    # Object coordinate systems seen from below: mirrored in x.
    msp.add_circle((5, 6, 1), 1, dxfattribs=DOWN)
    msp.add_arc((5, 6, 0), 2, 20, 100, dxfattribs=DOWN)
    if modern:
        msp.add_lwpolyline([(0, 0, 0), (4, 0, 1), (4, 4, 0), (0, 4, -0.3)], format="xyb",
                           close=True)
        msp.add_lwpolyline([(1, 1), (5, 1), (5, 3)], format="xy", dxfattribs=DOWN)
        msp.add_ellipse((0, -8), major_axis=(3, 1), ratio=0.5)
        msp.add_ellipse((8, -8), major_axis=(0, 2), ratio=0.3, start_param=1, end_param=5,
                        dxfattribs=DOWN)
        msp.add_open_spline([(0, 0), (2, 5), (6, 5), (8, 0), (9, -2)], degree=3)
        msp.add_rational_spline([(0, 0), (2, 5), (6, 5), (8, 0)], weights=[1, 2, 2, 1])
    p = msp.add_polyline2d([(0, 0), (2, 0), (2, 2)], close=True)
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])

    b1 = doc.blocks.new("B1", base_point=(1, 1))
    fill_block(doc, b1, modern)
    b3 = doc.blocks.new("B3", base_point=(0, 0))
    fill_block(doc, b3, modern, bulges=False)
    b2 = doc.blocks.new("B2", base_point=(0, 0))
    b2.add_blockref("B1", (10, 0), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 2})
    b2.add_line((0, 0), (0, 10))
    msp.add_blockref("B1", (20, 0))
    msp.add_blockref("B1", (30, 0), dxfattribs={"rotation": 45})
    msp.add_blockref("B1", (40, 0), dxfattribs={"xscale": -1})  # mirrored
    msp.add_blockref("B1", (50, 0), dxfattribs={"xscale": -2, "yscale": 2, "rotation": 60})
    msp.add_blockref("B3", (60, 0), dxfattribs={"xscale": 3, "yscale": 1, "rotation": 20})
    msp.add_blockref("B3", (70, 0), dxfattribs={"xscale": 1, "yscale": -0.5})
    msp.add_blockref("B2", (0, 30), dxfattribs={"rotation": -20, "xscale": 1.5, "yscale": 1.5})
    msp.add_blockref("B1", (5, 5, 2), dxfattribs={"extrusion": (0, 0, -1), "rotation": 15})
    m = msp.add_blockref("B1", (0, -30), dxfattribs={"rotation": 10})
    m.grid(size=(2, 3), spacing=(7, 9))
    # Paper space must not show in model space.
    doc.layout("Layout1").add_line((0, 0), (100, 100))
    if fmt == "bin":
        doc.saveas(path, fmt="bin")
    else:
        doc.saveas(path)


def desc(e):
    t = e.dxftype()
    if t == "LINE":
        pts = [e.dxf.start, e.dxf.end]
    elif t == "CIRCLE":
        pts = [e.ocs().to_wcs(e.dxf.center), Vec3(e.dxf.radius, 0, 0)]
    elif t == "ARC":
        pts = [e.ocs().to_wcs(e.dxf.center), e.start_point, e.end_point]
    elif t == "ELLIPSE":
        ct = e.construction_tool()
        s, en = ct.start_param, ct.end_param
        if en < s:
            en += 2 * math.pi
        mid = list(ct.vertices([(s + en) / 2]))[0]
        pts = [ct.center, ct.start_point, ct.end_point, mid]
    elif t == "LWPOLYLINE":
        ocs = e.ocs()
        pts = [ocs.to_wcs((x, y, e.dxf.elevation)) for x, y in e.get_points("xy")]
    elif t == "POLYLINE":
        if e.is_3d_polyline:
            pts = [v.dxf.location for v in e.vertices]
        else:
            ocs = e.ocs()
            z = e.dxf.elevation.z
            pts = [ocs.to_wcs((v.dxf.location.x, v.dxf.location.y, z)) for v in e.vertices]
    elif t == "SPLINE":
        pts = list(e.control_points)
    elif t == "INSERT":
        kids = []
        for ins in (list(e.multi_insert()) if e.mcount > 1 else [e]):
            for v in ins.virtual_entities():
                d = desc(v)
                if d:
                    kids.append(d)
        return {"type": "INSERT", "children": kids}
    else:
        return None
    d = {"type": t, "pts": [list(Vec3(p)) for p in pts]}
    if t in ("LWPOLYLINE", "POLYLINE"):
        d["closed"] = bool(e.closed) if t == "LWPOLYLINE" else bool(e.is_closed)
    return d


def expected(path):
    doc = ezdxf.readfile(path)
    out = []
    for e in doc.modelspace():
        d = desc(e)
        if d:
            d["layer"] = e.dxf.layer
            out.append(d)
    return out


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    jobs = [(v, f"geom_{v}.dxf", "asc") for v in VERSIONS] + [
        ("R2013", "geom_bin.dxf", "bin"), ("R12", "geom_bin12.dxf", "bin")]
    for version, name, fmt in jobs:
        path = os.path.join(outdir, name)
        make(version, path, fmt)
        with open(os.path.join(outdir, "expected_" + name + ".json"), "w") as f:
            json.dump(expected(path), f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
