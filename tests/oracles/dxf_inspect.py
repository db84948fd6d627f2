"""Reads a DXF file with ezdxf (no recovery), audits it and prints a JSON summary:
version, audit errors, layers, $INSUNITS and the model-space entities with their
type, layer, colour, closed flag and WCS points. Exit 0 when ezdxf could read it."""
import json
import sys

import ezdxf


def points(e):
    t = e.dxftype()
    if t == "LWPOLYLINE":
        ocs = e.ocs()
        return [list(ocs.to_wcs((x, y, e.dxf.elevation))) for x, y in e.get_points("xy")]
    if t == "POLYLINE":
        if e.is_3d_polyline:
            return [list(v.dxf.location) for v in e.vertices]
        ocs = e.ocs()
        z = e.dxf.elevation.z
        return [list(ocs.to_wcs((v.dxf.location.x, v.dxf.location.y, z))) for v in e.vertices]
    if t == "LINE":
        return [list(e.dxf.start), list(e.dxf.end)]
    if t in ("CIRCLE", "ARC"):
        return [list(e.ocs().to_wcs(e.dxf.center))]
    if t == "SPLINE":
        return [list(p) for p in e.control_points]
    if t == "INSERT":
        return [list(e.dxf.insert)]
    return []


def duplicate_handles(path):
    """Handles (groups 5 and 105) that occur more than once, from the raw text."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    seen, dups = set(), set()
    for i in range(0, len(lines) - 1, 2):
        if lines[i].strip() in ("5", "105"):
            h = lines[i + 1].strip().upper()
            if h in seen:
                dups.add(h)
            seen.add(h)
    return sorted(dups)


def main():
    path = sys.argv[1]
    out = {}
    try:
        doc = ezdxf.readfile(path)
    except Exception as ex:  # noqa: BLE001
        print(json.dumps({"read_error": f"{type(ex).__name__}: {ex}"}))
        return 1
    out["dup_handles"] = duplicate_handles(path) if doc.dxfversion > "AC1009" else []
    auditor = doc.audit()
    out["version"] = doc.dxfversion
    out["audit_errors"] = [f"{e.code}: {e.message}" for e in auditor.errors]
    out["audit_fixes"] = len(auditor.fixes)
    out["insunits"] = doc.header.get("$INSUNITS", None)
    out["handseed"] = doc.header.get("$HANDSEED", None)
    out["layers"] = sorted(layer.dxf.name for layer in doc.layers)
    ents = []
    for e in doc.modelspace():
        d = {"type": e.dxftype(), "layer": e.dxf.layer,
             "color": e.dxf.color if e.dxf.hasattr("color") else None,
             "handle": e.dxf.handle, "owner": e.dxf.owner, "points": points(e)}
        if e.dxftype() in ("LWPOLYLINE", "POLYLINE"):
            d["closed"] = bool(e.closed) if e.dxftype() == "LWPOLYLINE" else bool(e.is_closed)
        ents.append(d)
    out["entities"] = ents
    print(json.dumps(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
