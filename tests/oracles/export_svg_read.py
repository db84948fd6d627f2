#!/usr/bin/python3
"""Reads an SVG file with ElementTree (namespaces resolved) and prints what
the export writer is expected to put in it, as JSON:
  {"root": tag, "width": ..., "height": ..., "viewBox": ...,
   "layers": [{"label": ..., "groupmode": ..., "id": ...,
               "paths": [{"d": ..., "fill": ..., "stroke": ..., "stroke-width": ...}]}]}
Exit status 2 when the file is not well-formed XML."""
import json
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
INK = "{http://www.inkscape.org/namespaces/inkscape}"


def main():
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except ET.ParseError as e:
        print("parse error: %s" % e, file=sys.stderr)
        sys.exit(2)
    out = {
        "root": root.tag,
        "width": root.get("width"),
        "height": root.get("height"),
        "viewBox": root.get("viewBox"),
        "layers": [],
    }
    for g in root.findall(SVG + "g"):
        layer = {
            "label": g.get(INK + "label"),
            "groupmode": g.get(INK + "groupmode"),
            "id": g.get("id"),
            "paths": [],
        }
        for p in g.findall(SVG + "path"):
            layer["paths"].append({k: p.get(k) for k in ("d", "fill", "stroke", "stroke-width")})
        out["layers"].append(layer)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
