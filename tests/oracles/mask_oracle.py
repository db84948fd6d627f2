#!/usr/bin/python3
"""Independent reference of the mask preprocessing, with cv2 and numpy.

usage: mask_oracle.py IMAGE SETTINGS_JSON OUT_DIR
Reads IMAGE with cv2.imread (colour). SETTINGS_JSON is a list of objects of
overrides; for the i-th it writes OUT_DIR/gray_i.png (after CLAHE) and
OUT_DIR/mask_i.png.
"""
import json
import math
import sys

import cv2
import numpy as np

DEFAULTS = dict(invert=False, brightness=0, contrast=0, blur=0, canny=False, canny_lo=50,
                canny_hi=150, adaptive=False, block=17, thresh=86, smooth=3, bw_method=0,
                bw_thresh=128)


def autocontrast(g):
    lo, hi = int(g.min()), int(g.max())
    if hi <= lo:
        return g.copy()
    v = np.arange(256, dtype=np.float64)
    lut = np.floor((np.clip(v, lo, hi) - lo) * 255.0 / (hi - lo) + 0.5)
    return lut.astype(np.uint8)[g]


def run(img, overrides, out, i):
    p = dict(DEFAULTS)
    p.update(overrides)

    m = p["bw_method"]
    if m == 1:
        g = cv2.cvtColor(img, cv2.COLOR_BGR2GRAY)
        g = np.where(g > p["bw_thresh"], 255, 0).astype(np.uint8)
    elif m in (2, 3, 4):
        g = np.ascontiguousarray(img[:, :, {2: 2, 3: 1, 4: 0}[m]])
    else:
        g = cv2.cvtColor(img, cv2.COLOR_BGR2GRAY)
    if p["invert"]:
        g = 255 - g
    if p["brightness"] or p["contrast"]:
        g = cv2.convertScaleAbs(g, alpha=1.0 + p["contrast"] / 100.0, beta=float(p["brightness"]))
    g = autocontrast(g)
    g = cv2.createCLAHE(clipLimit=2.0, tileGridSize=(8, 8)).apply(g)
    cv2.imwrite("%s/gray_%d.png" % (out, i), g)
    gf = g
    if p["blur"] > 0:
        k = 2 * p["blur"] + 1
        gf = cv2.GaussianBlur(g, (k, k), 0)

    if p["canny"]:
        e = cv2.Canny(gf, p["canny_lo"], p["canny_hi"])
        b = cv2.dilate(e, cv2.getStructuringElement(cv2.MORPH_ELLIPSE, (3, 3)), iterations=1)
    elif p["adaptive"]:
        c = math.floor(p["thresh"] * 30 / 255) - 15
        b = cv2.adaptiveThreshold(gf, 255, cv2.ADAPTIVE_THRESH_GAUSSIAN_C, cv2.THRESH_BINARY,
                                  2 * p["block"] + 1, c)
    elif p["thresh"] == 0:
        _, b = cv2.threshold(gf, 0, 255, cv2.THRESH_BINARY + cv2.THRESH_OTSU)
    else:
        _, b = cv2.threshold(gf, p["thresh"], 255, cv2.THRESH_BINARY)
    if p["smooth"] > 0:
        k = max(1, p["smooth"] // 20)
        el = cv2.getStructuringElement(cv2.MORPH_ELLIPSE, (2 * k + 1, 2 * k + 1))
        b = cv2.morphologyEx(b, cv2.MORPH_CLOSE, el)
        b = cv2.morphologyEx(b, cv2.MORPH_OPEN, el)
    cv2.imwrite("%s/mask_%d.png" % (out, i), b)


def main():
    img = cv2.imread(sys.argv[1], cv2.IMREAD_COLOR)
    if img is None:
        sys.exit("cannot read " + sys.argv[1])
    for i, overrides in enumerate(json.loads(sys.argv[2])):
        run(img, overrides, sys.argv[3], i)


if __name__ == "__main__":
    main()
