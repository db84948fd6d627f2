#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it and prints as JSON:
  {"acadver": ..., "insunits": ..., "audit_errors": [...], "audit_fixes": n,
   "extmin": [x, y, z], "extmax": [x, y, z], "limmin": [x, y], "limmax": [x, y],
   "modelspace": [{"type": ..., "layer": ..., "color": ..., "closed": ...,
                   "points": [[x, y], ...], "bulges": [...], "widths": [...]}]}
Coordinates are written with repr() so that they read back exactly.
Exit status 2 when ezdxf cannot read the file."""
import json
import sys

import ezdxf


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except (IOError, ezdxf.DXFStructureError) as e:
        print("ezdxf cannot read the file: %s" % e, file=sys.stderr)
        sys.exit(2)
    auditor = doc.audit()
    out = {
        "acadver": doc.dxfversion,
        "insunits": doc.header.get("$INSUNITS"),
        "audit_errors": [str(e.message) for e in auditor.errors],
        "audit_fixes": len(auditor.fixes),
        "modelspace": [],
    }
    for name in ("$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"):
        if name in doc.header:
            out[name[1:].lower()] = [float(v) for v in doc.header[name]]
    for e in doc.modelspace():
        item = {"type": e.dxftype(), "layer": e.dxf.layer,
                "color": e.dxf.get("color")}
        if e.dxftype() == "LWPOLYLINE":
            item["closed"] = bool(e.closed)
            pts = list(e.get_points("xyseb"))
            item["points"] = [[repr(p[0]), repr(p[1])] for p in pts]
            item["widths"] = [[p[2], p[3]] for p in pts]
            item["bulges"] = [p[4] for p in pts]
        out["modelspace"].append(item)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
