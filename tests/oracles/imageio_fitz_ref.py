"""Reference rendering of a PDF's first page with PyMuPDF.

Usage:
  imageio_fitz_ref.py render IN DPI OUT   writes "W H\\n" and the RGB bytes
  imageio_fitz_ref.py md5 IN DPI          prints "W H MD5" of the RGB bytes
  imageio_fitz_ref.py size IN DPI         prints "W H" of the raster at that dpi
Exit status 3 when PyMuPDF cannot open or render the page.
"""
import hashlib
import sys

import fitz

mode, src, dpi = sys.argv[1], sys.argv[2], float(sys.argv[3])
try:
    doc = fitz.open(src, filetype="pdf")
    page = doc[0]
    m = fitz.Matrix(dpi / 72, dpi / 72)
    if mode == "size":
        r = (page.rect * m).irect
        print(r.width, r.height)
        sys.exit(0)
    pix = page.get_pixmap(matrix=m, alpha=False, colorspace=fitz.csRGB)
except Exception as e:  # noqa: BLE001 - any failure is the answer
    print(e, file=sys.stderr)
    sys.exit(3)
if mode == "md5":
    print(pix.width, pix.height, hashlib.md5(pix.samples).hexdigest())
else:
    with open(sys.argv[4], "wb") as f:
        f.write(b"%d %d\n" % (pix.width, pix.height))
        f.write(pix.samples)
