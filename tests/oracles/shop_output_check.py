#!/usr/bin/python3
"""Checks quorvane-cli's shop output with third-party readers. Prints one JSON
object; exit status 0 when the check holds, 1 when it does not, 2 on bad use.

  roles FILE.json      "contour_info" against shapely: a contour's depth is the
                       number of other contours whose area covers it; "role" is
                       "hole" for odd depths.
  order FILE.json      every contour comes after all contours it covers (holes
                       and inner parts cut before their containers).
  kerf PLAIN.dxf KERF.dxf K
                       the even-odd area of PLAIN grown by K/2 with round joins
                       (shapely buffer) against the even-odd area of KERF: area
                       within 0.1 % and Hausdorff distance of the boundaries
                       within 0.01 mm.
  kerf-rings FILE.json
                       as kerf, for {"kerf": K, "in": [rings], "out": [rings]}
                       (rings as [[x, y], ...] in mm); also the number of
                       rings must be shapely's.
  r12 FILE.dxf         ezdxf reads AC1009; every entity a closed POLYLINE; prints
                       the layers with their counts and the table's layers.
  layers FILE.dxf      ezdxf reads the drawing (any version) and audits it; every
                       entity a closed (LW)POLYLINE in its layer's colour; prints
                       the version, $DWGCODEPAGE, the entities per layer and the
                       LAYER table's colours, names with \\U+XXXX escapes decoded.
  extents FILE.dxf     ezdxf's own box of the drawn entities (arcs of bulges
                       included) with the polylines counted by layer and by
                       open/closed, and how many open ones have a bulge; exit
                       0 when ezdxf reads and audits the drawing cleanly.
"""
import json
import sys
import warnings

from shapely.geometry import Polygon
from shapely.prepared import prep
from shapely.strtree import STRtree
from shapely.validation import make_valid


def polygons(contours):
    out = []
    for c in contours:
        if len(c) < 3:
            out.append(None)
            continue
        p = Polygon(c)
        if not p.is_valid:
            p = make_valid(p)
        out.append(p)
    return out


def covered_by_pairs(contours):
    """(container, contained) index pairs by area cover."""
    polys = polygons(contours)
    idx = [i for i, p in enumerate(polys) if p is not None and p.area > 0]
    geoms = [polys[i] for i in idx]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        if hasattr(STRtree, "query_items"):  # shapely 1.8
            tree = STRtree(geoms, items=idx)
            near = tree.query_items
        else:  # shapely 2: query gives positions
            tree = STRtree(geoms)
            near = lambda g: [idx[int(k)] for k in tree.query(g)]
    pairs = []
    for i in idx:
        container = prep(polys[i])
        for j in near(polys[i]):
            if j != i and polys[j].area < polys[i].area and container.covers(polys[j]):
                pairs.append((i, j))
    return pairs


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_roles(path):
    doc = load_json(path)
    contours = doc["contours"]
    info = doc["contour_info"]
    depth = [0] * len(contours)
    for i, j in covered_by_pairs(contours):
        depth[j] += 1
    bad = []
    for k, (d, inf) in enumerate(zip(depth, info)):
        role = "hole" if d % 2 else "outer"
        if inf["depth"] != d or inf["role"] != role:
            bad.append({"contour": k, "ours": inf, "shapely_depth": d})
    out = {"contours": len(contours), "holes": sum(1 for d in depth if d % 2),
           "max_depth": max(depth, default=0), "mismatches": len(bad), "first": bad[:5]}
    print(json.dumps(out))
    return 0 if not bad and len(info) == len(contours) else 1


def check_order(path):
    doc = load_json(path)
    pairs = covered_by_pairs(doc["contours"])
    bad = [(i, j) for i, j in pairs if j > i]
    print(json.dumps({"contours": len(doc["contours"]), "nested_pairs": len(pairs),
                      "out_of_order": len(bad), "first": bad[:5]}))
    return 0 if not bad else 1


def dxf_rings(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    rings = []
    for e in doc.modelspace():
        if e.dxftype() == "LWPOLYLINE":
            rings.append([(p[0], p[1]) for p in e.get_points("xy")])
        elif e.dxftype() == "POLYLINE":
            rings.append([(v.dxf.location.x, v.dxf.location.y) for v in e.vertices])
    return rings


def even_odd(rings):
    area = Polygon()
    for r in rings:
        if len(r) >= 3:
            p = Polygon(r)
            if not p.is_valid:
                p = make_valid(p)
            area = area.symmetric_difference(p)
    return area


def check_kerf(plain, kerf, k):
    k = float(k)
    want = even_odd(dxf_rings(plain)).buffer(k / 2.0, resolution=64, join_style=1)
    got = even_odd(dxf_rings(kerf))
    area_err = abs(got.area - want.area) / max(want.area, 1e-12)
    haus = got.boundary.hausdorff_distance(want.boundary)
    out = {"area_ours": got.area, "area_shapely": want.area, "area_rel_err": area_err,
           "hausdorff_mm": haus}
    print(json.dumps(out))
    return 0 if area_err < 1e-3 and haus < 0.01 else 1


def ring_count(geom):
    parts = getattr(geom, "geoms", [geom])
    return sum(1 + len(p.interiors) for p in parts if not p.is_empty)


def check_kerf_rings(path):
    doc = load_json(path)
    k = float(doc["kerf"])
    want = even_odd(doc["in"]).buffer(k / 2.0, resolution=64, join_style=1)
    got = even_odd(doc["out"])
    area_err = abs(got.area - want.area) / max(want.area, 1e-12)
    haus = got.boundary.hausdorff_distance(want.boundary)
    out = {"area_ours": got.area, "area_shapely": want.area, "area_rel_err": area_err,
           "hausdorff_mm": haus, "rings_ours": len(doc["out"]), "rings_shapely": ring_count(want)}
    print(json.dumps(out))
    ok = area_err < 1e-3 and haus < 0.01 and len(doc["out"]) == ring_count(want)
    return 0 if ok else 1


def check_r12(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    layers = {}
    bad = []
    vertices = 0
    for e in doc.modelspace():
        layers[e.dxf.layer] = layers.get(e.dxf.layer, 0) + 1
        if e.dxftype() == "POLYLINE":
            vertices += len(e.vertices)
        if e.dxftype() != "POLYLINE" or not e.is_closed:
            bad.append(e.dxftype())
    auditor = doc.audit()
    out = {"acadver": doc.dxfversion, "layers": layers,
           "table_layers": sorted(l.dxf.name for l in doc.layers),
           "layer_colors": {l.dxf.name: l.dxf.color for l in doc.layers},
           "vertices": vertices, "not_closed_polylines": len(bad), "audit_errors": len(auditor.errors),
           "extmin": list(doc.header.get("$EXTMIN", (0, 0, 0)))[:2]}
    print(json.dumps(out))
    return 0 if doc.dxfversion == "AC1009" and not bad and not auditor.errors else 1


def check_layers(path):
    import ezdxf
    from ezdxf.lldxf.encoding import decode_dxf_unicode
    doc = ezdxf.readfile(path)
    colors = {decode_dxf_unicode(l.dxf.name): l.dxf.color for l in doc.layers}
    layers = {}
    bad = []
    for e in doc.modelspace():
        name = decode_dxf_unicode(e.dxf.layer)
        layers[name] = layers.get(name, 0) + 1
        closed = e.dxftype() in ("POLYLINE", "LWPOLYLINE") and e.is_closed
        if not closed or e.dxf.color != colors.get(name):
            bad.append(e.dxftype())
    auditor = doc.audit()
    out = {"acadver": doc.dxfversion, "codepage": doc.header.get("$DWGCODEPAGE", ""),
           "layers": layers, "layer_colors": colors, "bad_entities": len(bad),
           "audit_errors": [str(err.message) for err in auditor.errors]}
    print(json.dumps(out, ensure_ascii=False))
    return 0 if not bad and not auditor.errors else 1


def check_extents(path):
    import ezdxf
    from ezdxf import bbox
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    box = bbox.extents(msp)
    counts = {}
    open_bulged = 0
    for e in msp:
        if e.dxftype() not in ("POLYLINE", "LWPOLYLINE"):
            continue
        closed = e.is_closed
        key = "%s/%s" % (e.dxf.layer, "closed" if closed else "open")
        counts[key] = counts.get(key, 0) + 1
        if not closed:
            if e.dxftype() == "LWPOLYLINE":
                bulges = [p[4] for p in e.get_points("xyseb")]
            else:
                bulges = [v.dxf.bulge for v in e.vertices]
            open_bulged += any(abs(b) > 1e-12 for b in bulges)
    auditor = doc.audit()
    out = {"acadver": doc.dxfversion, "min": list(box.extmin)[:2], "max": list(box.extmax)[:2],
           "size": [box.size.x, box.size.y], "polylines": counts, "open_bulged": open_bulged,
           "audit_errors": len(auditor.errors)}
    print(json.dumps(out))
    return 0 if not auditor.errors else 1


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "roles":
        return check_roles(*args)
    if cmd == "order":
        return check_order(*args)
    if cmd == "kerf":
        return check_kerf(*args)
    if cmd == "kerf-rings":
        return check_kerf_rings(*args)
    if cmd == "r12":
        return check_r12(*args)
    if cmd == "layers":
        return check_layers(*args)
    if cmd == "extents":
        return check_extents(*args)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
