#!/usr/bin/python3
"""Round shapes traced with curves: the white bead holes of a mask against
the curves of quorvane-cli's JSON output.

  curves_beads.py MASK.png TRACE.json TOL_PX [X0 Y0 X1 Y1]

MASK is the 0/255 mask (0 = ink) of `quorvane-cli mask`, TRACE the JSON of
`quorvane-cli trace --format json --curves arcs` (curves in working-image
pixels, y down). A bead is a white component enclosed by ink, not touching
the picture's edge, of 30 to 2000 pixels, filling at least 80 % of the circle
of its own area's radius around its centroid (round), inside the box X0 Y0
X1 Y1 when given. Its edge is the midpoints of the pixel sides between it and
the ink; a circle is fitted to them by least squares (Kasa). The contour of
the trace nearest to the circle's centre (mean of its curve's points) stands
for the bead. Printed as JSON per bead: the circle, the largest distance of
its edge points from it, the largest distance of the curve (sampled
densely: lines, arcs by their centre and sweep, cubics) from it, and the
share of the curve's length drawn by arcs or cubics.

The curve may lie TOL_PX plus half a pixel from the circle (a round shape's
pixel edge departs up to half a pixel from it); where the bead's own edge
departs further (a drawn bead is not a perfect circle), that distance
stands for the half pixel. Exit status 0 when at least one bead is found and
every bead's curve lies within its bound with at least 90 % of its length
round; 1 otherwise; 2 on bad use.
"""
import json
import math
import sys

import cv2
import numpy as np


def fit_circle(pts):
    x, y = pts[:, 0], pts[:, 1]
    a = np.column_stack([x, y, np.ones_like(x)])
    b = x * x + y * y
    c, *_ = np.linalg.lstsq(a, b, rcond=None)
    cx, cy = c[0] / 2, c[1] / 2
    return cx, cy, math.sqrt(c[2] + cx * cx + cy * cy)


def edge_points(comp):
    """Midpoints of the pixel sides between the component and the rest; pixel
    (col, row) covers [col, col + 1] x [row, row + 1]."""
    pts = []
    h, w = comp.shape
    rows, cols = np.nonzero(comp)
    for r, c in zip(rows, cols):
        for dr, dc, mx, my in ((0, 1, 1.0, 0.5), (0, -1, 0.0, 0.5), (1, 0, 0.5, 1.0),
                               (-1, 0, 0.5, 0.0)):
            rr, cc = r + dr, c + dc
            if rr < 0 or cc < 0 or rr >= h or cc >= w or not comp[rr, cc]:
                pts.append((c + mx, r + my))
    return np.array(pts, dtype=float)


def beads(mask, box):
    white = (mask > 127).astype(np.uint8)
    n, labels, stats, cents = cv2.connectedComponentsWithStats(white, connectivity=4)
    h, w = mask.shape
    out = []
    for i in range(1, n):
        x, y, bw, bh, area = stats[i]
        if x == 0 or y == 0 or x + bw >= w or y + bh >= h or not 30 <= area <= 2000:
            continue
        cx, cy = cents[i]
        if box and not (box[0] <= cx <= box[2] and box[1] <= cy <= box[3]):
            continue
        comp = labels[y:y + bh, x:x + bw] == i
        r = math.sqrt(area / math.pi)
        yy, xx = np.mgrid[y:y + bh, x:x + bw]
        inside = (xx + 0.5 - (cx + 0.5)) ** 2 + (yy + 0.5 - (cy + 0.5)) ** 2 <= r * r
        if np.count_nonzero(comp & inside) < 0.8 * area:
            continue
        e = edge_points(comp) + [x, y]
        cx, cy, r = fit_circle(e)
        edge_dev = float(np.max(np.abs(np.hypot(e[:, 0] - cx, e[:, 1] - cy) - r)))
        out.append((cx, cy, r, edge_dev))
    return out


def bezier(p, t):
    u = 1 - t
    return [u ** 3 * p[0][k] + 3 * u * u * t * p[1][k] + 3 * u * t * t * p[2][k] + t ** 3 * p[3][k]
            for k in range(2)]


def samples(seg):
    kind, p = seg["kind"], seg["points"]
    if kind == "line":
        return [[p[0][0] + (p[1][0] - p[0][0]) * t / 16, p[0][1] + (p[1][1] - p[0][1]) * t / 16]
                for t in range(17)]
    if kind == "cubic":
        return [bezier(p, t / 64) for t in range(65)]
    c, r = seg["centre"], seg["radius"]
    a0 = math.atan2(p[0][1] - c[1], p[0][0] - c[0])
    sweep = 4 * math.atan(seg["bulge"])
    return [[c[0] + r * math.cos(a0 + sweep * t / 64), c[1] + r * math.sin(a0 + sweep * t / 64)]
            for t in range(65)]


def length(pts):
    return sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))


def main():
    if len(sys.argv) not in (4, 8):
        print(__doc__, file=sys.stderr)
        return 2
    mask = cv2.imread(sys.argv[1], cv2.IMREAD_GRAYSCALE)
    with open(sys.argv[2]) as f:
        trace = json.load(f)
    tol = float(sys.argv[3])
    box = [float(v) for v in sys.argv[4:8]] if len(sys.argv) == 8 else None
    curves = trace.get("curves", [])
    centres = []
    for c in curves:
        pts = [q for seg in c for q in seg["points"][:1]]
        centres.append(np.mean(pts, axis=0) if pts else np.array([1e18, 1e18]))
    found = []
    ok = True
    for cx, cy, r, edge_dev in beads(mask, box):
        bound = tol + max(0.5, edge_dev)
        k = min(range(len(curves)), key=lambda i: math.dist(centres[i], (cx, cy)), default=None)
        if k is None or math.dist(centres[k], (cx, cy)) > r / 2:
            found.append({"centre": [cx, cy], "radius": r, "curve": None})
            ok = False
            continue
        worst, total, round_len = 0.0, 0.0, 0.0
        for seg in curves[k]:
            pts = samples(seg)
            worst = max(worst, max(abs(math.dist(q, (cx, cy)) - r) for q in pts))
            seg_len = length(pts)
            total += seg_len
            if seg["kind"] != "line":
                round_len += seg_len
        share = round_len / total if total else 0.0
        found.append({"centre": [cx, cy], "radius": r, "edge_deviation": edge_dev,
                      "curve": k, "segments": len(curves[k]), "deviation": worst,
                      "bound": bound, "round_share": share})
        ok = ok and worst <= bound and share >= 0.9
    print(json.dumps({"beads": found}))
    return 0 if ok and found else 1


if __name__ == "__main__":
    sys.exit(main())
