#!/usr/bin/python3
"""Prints 1-bit BMP files' sizes and pixels as read by PIL and by OpenCV.

usage: engine_bmp_pixels.py FILE...
Output per file: "W H MODE", then one line per row (top first) of 0/1 per
pixel (1 = white) as PIL sees it, then an empty line. Exits 1 when OpenCV
reads different pixels.
"""
import sys

import cv2
import numpy as np
from PIL import Image

for path in sys.argv[1:]:
    im = Image.open(path)
    im.load()
    a = (np.array(im.convert("L")) > 127).astype(np.uint8)
    c = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
    if c is None or c.shape != a.shape or not np.array_equal((c > 127).astype(np.uint8), a):
        sys.exit("OpenCV disagrees with PIL on " + path)
    print(im.size[0], im.size[1], im.mode)
    for row in a:
        print("".join(str(v) for v in row))
    print()
