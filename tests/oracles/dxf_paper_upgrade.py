"""An R12 drawing with paper-space viewports and view, UCS and viewport table entries,
and the check of its copy saved in a later version.

usage: dxf_paper_upgrade.py make OUT.dxf
       dxf_paper_upgrade.py check IN.dxf OUT.dxf
         prints JSON: read error, audit errors and fixes of OUT, and for IN and OUT the
         paper-space viewports (centre, size, id, view centre, height, direction, target,
         twist, lens, clip planes, snap and grid spacings, circle zoom, snap and grid bits,
         frozen layers), the paper-space entity types and the VPORT, VIEW and UCS entries.
"""
import json
import sys

import ezdxf
from ezdxf import const


def r(v):
    if isinstance(v, (int, float)):
        return round(float(v), 6)
    return [round(float(x), 6) for x in v]


def make(path):
    doc = ezdxf.new("R12")
    doc.layers.add("WALLS", color=2)
    doc.layers.add("NOTES", color=3)
    msp = doc.modelspace()
    msp.add_line((0, 0), (200, 100), dxfattribs={"layer": "WALLS"})
    msp.add_text("note", dxfattribs={"layer": "NOTES", "insert": (10, 10)})
    psp = doc.layout()
    psp.add_line((0, 0), (420, 0))
    a = psp.add_viewport(center=(120, 100), size=(200, 150), view_center_point=(100, 50),
                         view_height=120)
    a.frozen_layers = ["NOTES"]
    b = psp.add_viewport(center=(330, 100), size=(120, 80), view_center_point=(20, 30),
                         view_height=40)
    b.dxf.view_twist_angle = 15
    b.dxf.view_target_point = (5, 6, 0)
    b.dxf.snap_spacing = (2.5, 2.5)
    b.dxf.grid_spacing = (5, 5)
    b.dxf.circle_zoom = 500
    b.dxf.flags = const.VSF_SNAP_MODE | const.VSF_GRID_MODE
    doc.views.new("FRONT", dxfattribs={"center": (50, 40), "height": 80, "width": 120,
                                       "direction": (0, -1, 0), "target": (1, 2, 3)})
    doc.ucs.new("TILTED", dxfattribs={"origin": (10, 20, 0), "xaxis": (0, 1, 0),
                                      "yaxis": (-1, 0, 0)})
    active = doc.viewports.get_config("*Active")[0]
    active.dxf.center = (100, 50)
    active.dxf.height = 150
    doc.saveas(path)


def summary(doc):
    psp = doc.layout("Layout1") if "Layout1" in doc.layouts else doc.paperspace()
    vps = []
    for v in psp.query("VIEWPORT"):
        d = v.dxf
        vps.append({
            "center": r(d.center), "width": r(d.width), "height": r(d.height), "id": d.id,
            "view_center": r(d.view_center_point)[:2], "view_height": r(d.view_height),
            "direction": r(d.view_direction_vector), "target": r(d.view_target_point),
            "twist": r(d.view_twist_angle), "lens": r(d.perspective_lens_length),
            "clip": [r(d.front_clip_plane_z_value), r(d.back_clip_plane_z_value)],
            "snap_spacing": r(d.snap_spacing)[:2], "grid_spacing": r(d.grid_spacing)[:2],
            "circle_zoom": d.circle_zoom,
            "bits": d.flags & (const.VSF_SNAP_MODE | const.VSF_GRID_MODE | const.VSF_FAST_ZOOM
                               | const.VSF_HIDE_PLOT_MODE),
            "frozen": sorted(v.frozen_layers),
        })
    vps.sort(key=lambda x: x["center"])
    vports = sorted(
        [{"name": e.dxf.name.upper(), "center": r(e.dxf.center), "height": r(e.dxf.height)}
         for e in doc.viewports], key=lambda x: x["name"])
    views = [{"name": e.dxf.name, "center": r(e.dxf.center), "height": r(e.dxf.height),
              "width": r(e.dxf.width), "direction": r(e.dxf.direction),
              "target": r(e.dxf.target)} for e in doc.views]
    ucs = [{"name": e.dxf.name, "origin": r(e.dxf.origin), "xaxis": r(e.dxf.xaxis),
            "yaxis": r(e.dxf.yaxis)} for e in doc.ucs]
    return {"viewports": vps, "paper_types": [e.dxftype() for e in psp],
            "vports": vports, "views": views, "ucs": ucs}


def r12_viewports(path):
    """The viewports of an R12 file read from its groups: ezdxf 0.18 does not take the
    view out of the MVIEW extended data. The list holds, in this order: version; target
    and direction (1010); twist, height, centre x, y, lens, front and back clip (1040);
    view mode, circle zoom, fast zoom, UCS icon, snap, grid, snap style, isometric
    plane (1070); snap angle, snap base x, y, snap spacing x, y, grid spacing x, y
    (1040); hidden in plot (1070); the frozen layers (1003)."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    tags = [(int(lines[i]), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]
    out, cur = [], None
    for code, value in tags:
        if code == 0:
            cur = [] if value == "VIEWPORT" else None
            if cur is not None:
                out.append(cur)
        elif cur is not None:
            cur.append((code, value))
    result = []
    for groups in out:
        g = dict((c, v) for c, v in groups if c < 1000)
        i = groups.index((1000, "MVIEW"))
        xs = groups[i + 2:]
        pts = [(float(xs[k][1]), float(xs[k + 1][1]), float(xs[k + 2][1]))
               for k in range(len(xs)) if xs[k][0] == 1010]
        reals = [float(v) for c, v in xs if c == 1040]
        ints = [int(v) for c, v in xs if c == 1070]
        bits = ((128 if ints[3] else 0) | (256 if ints[5] else 0) | (512 if ints[6] else 0)
                | (2048 if ints[9] else 0))
        result.append({
            "center": r([float(g[10]), float(g[20]), float(g.get(30, 0))]),
            "width": r(float(g[40])), "height": r(float(g[41])), "id": int(g[69]),
            "view_center": r(reals[2:4]), "view_height": r(reals[1]),
            "direction": r(pts[1]), "target": r(pts[0]), "twist": r(reals[0]),
            "lens": r(reals[4]), "clip": [r(reals[5]), r(reals[6])],
            "snap_spacing": r(reals[10:12]), "grid_spacing": r(reals[12:14]),
            "circle_zoom": ints[2], "bits": bits,
            "frozen": sorted(v for c, v in xs if c == 1003),
        })
    result.sort(key=lambda x: x["center"])
    return result


def check(src, dst):
    a = ezdxf.readfile(src)
    try:
        b = ezdxf.readfile(dst)
    except Exception as ex:  # noqa: BLE001
        print(json.dumps({"read_error": f"{type(ex).__name__}: {ex}"}))
        return 0
    aud = b.audit()
    print(json.dumps({
        "version": b.dxfversion,
        "audit_errors": [f"{e.code}: {e.message}" for e in aud.errors],
        "audit_fixes": [f"{e.code}: {e.message}" for e in aud.fixes],
        "in": dict(summary(a), viewports=r12_viewports(src)), "out": summary(b),
    }))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3]))
