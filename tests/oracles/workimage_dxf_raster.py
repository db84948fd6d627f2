"""Independent rasteriser of a DXF drawing's model space, on ezdxf and OpenCV.

usage: workimage_dxf_raster.py IN.dxf OUT.png
Black lines, 2 px thick, on a white 2048x2048 canvas; the extents fit inside a
40 px margin with both axes scaled alike and the smaller span centred. Polygon
and polyface meshes draw the visible edges of their faces. Arcs add
the extents of their whole circle and are drawn with one step per 2 degrees
(at least 32). Splines follow the true curve closely; the scale (pixels per
drawing unit) is printed, so callers can allow for a coarser flattening. Failing splines and block references are left out.
Exit 3 with a message when nothing can be drawn.
"""
import math
import sys

import cv2
import ezdxf
import numpy as np
from ezdxf import path as ezpath

SIZE, MARGIN = 2048, 40


def items(entity, depth=0):
    """(kind, data) items of an entity, expanding block references."""
    t = entity.dxftype()
    if t == "LINE":
        s, e = entity.dxf.start, entity.dxf.end
        yield ("poly", [(s.x, s.y), (e.x, e.y)])
    elif t == "POLYLINE" and (entity.is_poly_face_mesh or entity.is_polygon_mesh):
        yield from mesh_edges(entity)
    elif t in ("LWPOLYLINE", "POLYLINE"):
        p = ezpath.make_path(entity)
        pts = [(v.x, v.y) for v in p.flattening(0.01)]
        if pts:
            yield ("poly", pts)
    elif t == "CIRCLE" or t == "ARC":
        ext = entity.dxf.extrusion
        if abs(ext.x) > 1e-12 or abs(ext.y) > 1e-12:
            pts = [(v.x, v.y) for v in entity.flattening(0.01)]
            yield ("poly", pts)
            return
        c = entity.ocs().to_wcs(entity.dxf.center)
        r = entity.dxf.radius
        if t == "CIRCLE":
            yield ("circle", (c.x, c.y, r))
        else:
            sa, ea = entity.dxf.start_angle, entity.dxf.end_angle
            if ext.z < 0:  # seen from +Z the arc runs the other way round
                sa, ea = 180.0 - ea, 180.0 - sa
            yield ("arc", (c.x, c.y, r, sa, ea))
    elif t == "ELLIPSE":
        yield ("poly", [(v.x, v.y) for v in entity.flattening(0.01)])
    elif t == "SPLINE":
        try:
            pts = [(v.x, v.y) for v in entity.construction_tool().flattening(0.001)]
        except Exception:
            return
        yield ("poly", pts)
    elif t == "INSERT":
        if depth > 30:
            raise RuntimeError("too deep")
        if entity.mcount > 1:
            for cell in entity.multi_insert():
                yield from items(cell, depth + 1)
            return
        for ve in entity.virtual_entities():
            yield from items(ve, depth + 1)


def mesh_edges(entity):
    """The visible edges of ezdxf's 3DFACEs of a polygon or polyface mesh."""
    for face in entity.virtual_entities():
        v = [face.dxf.get(n) for n in ("vtx0", "vtx1", "vtx2", "vtx3")]
        hidden = face.dxf.invisible
        if v[3].isclose(v[2]):  # a triangle: its third edge goes back to the first vertex
            edges = [(0, 1, 1), (1, 2, 2), (2, 0, 4)]
        else:
            edges = [(0, 1, 1), (1, 2, 2), (2, 3, 4), (3, 0, 8)]
        for a, b, bit in edges:
            if not hidden & bit:
                yield ("poly", [(v[a].x, v[a].y), (v[b].x, v[b].y)])


def walk(msp):
    out = []
    for e in msp:
        if e.dxftype() in ("SPLINE", "INSERT"):
            part = []
            try:
                for it in items(e):
                    part.append(it)
            except Exception:
                pass
            out.extend(part)
        else:
            out.extend(items(e))
    return out


def main():
    doc = ezdxf.readfile(sys.argv[1])
    geo = walk(doc.modelspace())
    pts = []
    for kind, d in geo:
        if kind == "poly":
            pts.extend(d)
        else:
            cx, cy, r = d[0], d[1], d[2]
            pts += [(cx + r, cy), (cx - r, cy), (cx, cy + r), (cx, cy - r)]
    if not pts:
        print("DXF nie zawiera geometrii")
        sys.exit(3)
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    min_x, max_x, min_y, max_y = min(xs), max(xs), min(ys), max(ys)
    inner = SIZE - 2 * MARGIN
    span = max(max_x - min_x, max_y - min_y) or 1.0
    s = inner / span
    ox = MARGIN + (inner - (max_x - min_x) * s) / 2
    oy = MARGIN + (inner - (max_y - min_y) * s) / 2

    def px(x, y):
        return (int((x - min_x) * s + ox), int((max_y - y) * s + oy))

    img = np.full((SIZE, SIZE, 3), 255, np.uint8)
    for kind, d in geo:
        if kind == "poly":
            for a, b in zip(d, d[1:]):
                cv2.line(img, px(*a), px(*b), (0, 0, 0), 2)
        elif kind == "circle":
            cv2.circle(img, px(d[0], d[1]), max(1, int(d[2] * s)), (0, 0, 0), 2)
        else:
            cx, cy, r, sa, ea = d
            if ea < sa:
                ea += 360
            steps = max(32, int((ea - sa) / 2))
            prev = None
            for i in range(steps + 1):
                a = math.radians(sa + (ea - sa) * i / steps)
                p = px(cx + r * math.cos(a), cy + r * math.sin(a))
                if prev is not None:
                    cv2.line(img, prev, p, (0, 0, 0), 2)
                prev = p
    cv2.imwrite(sys.argv[2], img)
    print(s)  # pixels per drawing unit


if __name__ == "__main__":
    main()
