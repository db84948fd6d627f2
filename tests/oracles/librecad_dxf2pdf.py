"""Prints a DXF file to PDF with LibreCAD's dxf2pdf (scale 1 on an A4 page without
margins) and reports where the drawing lands on the page.

usage: librecad_dxf2pdf.py IN.dxf
Prints JSON: {"page": [width, height], "bbox": [xmin, ymin, xmax, ymax] or null,
"paths": number of drawn paths}, lengths in millimetres, y down from the page's top.
Exits 1 when LibreCAD cannot print the file.
"""
import json
import os
import subprocess
import sys
import tempfile

PT_PER_MM = 72.0 / 25.4


def main():
    src = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        # dxf2pdf writes NAME.pdf into the target directory.
        pdf = os.path.join(tmp, os.path.splitext(os.path.basename(src))[0] + ".pdf")
        cmd = ["librecad", "dxf2pdf", "-s", "1", "-p", "210x297", "-f", "0,0,0,0", "-t", tmp, src]
        if not os.environ.get("DISPLAY"):
            cmd = ["xvfb-run", "-a"] + cmd
        run = subprocess.run(cmd, capture_output=True, timeout=300, cwd=tmp)
        if run.returncode != 0 or not os.path.exists(pdf):
            print(run.stderr.decode(errors="replace"), file=sys.stderr)
            return 1
        import fitz
        doc = fitz.open(pdf)
        page = doc[0]
        box = None
        drawings = page.get_drawings()
        for d in drawings:
            box = d["rect"] if box is None else box | d["rect"]
        print(json.dumps({
            "page": [page.rect.width / PT_PER_MM, page.rect.height / PT_PER_MM],
            "bbox": [box.x0 / PT_PER_MM, box.y0 / PT_PER_MM, box.x1 / PT_PER_MM,
                     box.y1 / PT_PER_MM] if box is not None else None,
            "paths": len(drawings),
        }))
    return 0


if __name__ == "__main__":
    sys.exit(main())
