"""Imports a DXF file with Inkscape's own DXF input (the dxf_input extension that
Inkscape runs when it opens a DXF file) and reports where the drawing lands.

usage: inkscape_dxf_input.py IN.dxf METHOD
  METHOD: the extension's scaling method, "manual" (Inkscape's default: scale 1 in mm,
  origin 0,0) or "auto" (fit the drawing's extents to the width of an A4 page).
Prints JSON: {"page": [width, height], "bbox": [xmin, ymin, xmax, ymax] or null,
"desc": the extension's own description line}, lengths in millimetres on the SVG page
(y down). Exits 1 when Inkscape or its extension cannot be run.

The extension is run directly: `inkscape file.dxf --export-type=svg` opens the same
extension but waits for its options dialog without a display.
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

PX_PER_MM = 96.0 / 25.4
SVG = "{http://www.w3.org/2000/svg}"
INK = "{http://www.inkscape.org/namespaces/inkscape}"


def extension_dir():
    data = subprocess.run(["inkscape", "--system-data-directory"], capture_output=True,
                          text=True, check=True, timeout=120).stdout.strip()
    return os.path.join(data, "extensions")


def main():
    path, method = sys.argv[1], sys.argv[2]
    try:
        ext = extension_dir()
    except (OSError, subprocess.SubprocessError) as ex:
        print(f"inkscape is not available: {ex}", file=sys.stderr)
        return 1
    run = subprocess.run([sys.executable, os.path.join(ext, "dxf_input.py"),
                          f"--scalemethod={method}", os.path.abspath(path)],
                         cwd=ext, capture_output=True, timeout=300)
    if run.returncode != 0:
        print(run.stderr.decode(errors="replace"), file=sys.stderr)
        return 1
    root = ET.fromstring(run.stdout)
    xs, ys = [], []
    for layer in root.iter(SVG + "g"):
        if layer.get(INK + "groupmode") != "layer":
            continue
        for p in layer.iter(SVG + "path"):
            for x, y in re.findall(r"(-?[\d.]+(?:e[-+]?\d+)?),(-?[\d.]+(?:e[-+]?\d+)?)",
                                   p.get("d", "")):
                xs.append(float(x) / PX_PER_MM)
                ys.append(float(y) / PX_PER_MM)
    desc = root.find(SVG + "desc")
    print(json.dumps({
        "page": [float(root.get("width")) / PX_PER_MM, float(root.get("height")) / PX_PER_MM],
        "bbox": [min(xs), min(ys), max(xs), max(ys)] if xs else None,
        "desc": desc.text if desc is not None else "",
    }))
    return 0


if __name__ == "__main__":
    sys.exit(main())
