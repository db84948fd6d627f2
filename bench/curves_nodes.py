#!/usr/bin/python3
"""Nodes of `--curves arcs` against chords at the same largest deviation.

    /usr/bin/python3 bench/curves_nodes.py [--cli build/bin/quorvane-cli]
        [--inputs A.png B.png ...] [--epsilons 0 75] [--tolerances 0.05 0.1]
        [--keep DIR]

For each input and edge accuracy (--epsilon; 0 is the default, where the
tracer draws polygons; 75 draws curves):
  1. `quorvane-cli trace INPUT -o chords.dxf` (the chords as written today);
     tests/oracles/curves_deviation.py measures its largest distance D from
     potrace's own drawing of the same mask, both ways, and its vertices;
  2. `quorvane-cli trace INPUT -o arcs.dxf --curves arcs --arc-tol D`: the
     same measure, which must stay at D or below;
  3. the ratio of the chord vertices to the arc vertices (a DXF vertex is a
     node: the start of a line or an arc).
With --tolerances, also for each tolerance T: arcs at --arc-tol T against
chords thinned from potrace's drawing to within T (Ramer-Douglas-Peucker on
its dense samples, as the tracer thins its chords), both measured alike.

Nothing is asserted: the figures are printed as a Markdown table.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

import cv2
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
ORACLE_DIR = os.path.join(REPO, "tests", "oracles")
sys.path.insert(0, ORACLE_DIR)
import curves_deviation as oracle  # noqa: E402

SAMPLES = os.path.join(REPO, "tests", "data", "samples")
DEFAULT_INPUTS = [
    "lineart_monogram_logo.png",
    "lineart_skull_grey_alpha.png",
    "alpha_tulips_partial_transparency.png",
    "bilevel_1bit.bmp",
    "a4_300dpi_rgba_clipart_2480x3508.png",
]
WIDTH_MM = 500.0  # the default width


def circles_png(path):
    """Round shapes of several sizes: the case arcs are for."""
    img = np.full((900, 1200, 3), 255, np.uint8)
    cv2.circle(img, (300, 450), 250, (0, 0, 0), -1)
    cv2.circle(img, (300, 450), 90, (255, 255, 255), -1)
    cv2.ellipse(img, (820, 300), (200, 120), 25, 0, 360, (0, 0, 0), -1)
    for i in range(6):
        cv2.circle(img, (700 + 80 * i, 700), 12 + 5 * i, (0, 0, 0), -1)
    cv2.imwrite(path, img)


def run(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (p.returncode, " ".join(cmd), p.stderr))
    return p.stdout


def measure(mask, dxf, epsilon):
    rep = json.loads(run(["/usr/bin/python3", os.path.join(ORACLE_DIR, "curves_deviation.py"),
                          mask, dxf, "--epsilon", str(epsilon),
                          "--width-mm", str(WIDTH_MM)]))
    return max(rep["dxf_to_exact"], rep["exact_to_dxf"]), rep["dxf_vertices"]


def rdp(points, tol):
    """Indices kept by Ramer-Douglas-Peucker (iterative) of an open chain."""
    keep = np.zeros(len(points), bool)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        i, j = stack.pop()
        if j <= i + 1:
            continue
        a, b = points[i], points[j]
        seg = points[i + 1:j]
        d = b - a
        n = math.hypot(*d)
        if n == 0:
            dist = np.hypot(*(seg - a).T)
        else:
            dist = np.abs((seg[:, 0] - a[0]) * d[1] - (seg[:, 1] - a[1]) * d[0]) / n
        k = int(np.argmax(dist))
        if dist[k] > tol:
            m = i + 1 + k
            keep[m] = True
            stack += [(i, m), (m, j)]
    return keep


def chord_nodes(mask, epsilon, tol):
    """Vertices of potrace's drawing thinned to within tol (mm)."""
    (w, h), paths = oracle.potrace_paths(mask, 3, epsilon, 0)
    scale = WIDTH_MM / w
    nodes = 0
    for d in paths:
        for sp in oracle.parse_path(d):
            pts = np.concatenate([oracle.sample_segment(s, oracle.STEPS) for s in sp]) / 10.0 * scale
            # the ring split at its first point and its farthest point
            far = int(np.argmax(np.hypot(*(pts - pts[0]).T)))
            nodes += int(np.sum(rdp(pts[:far + 1], tol))) + int(np.sum(rdp(pts[far:], tol))) - 3
    return nodes


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "bin", "quorvane-cli"))
    ap.add_argument("--inputs", nargs="*", default=None)
    ap.add_argument("--epsilons", nargs="*", type=int, default=[0, 75])
    ap.add_argument("--tolerances", nargs="*", type=float, default=[])
    ap.add_argument("--keep", default=None, help="keep the files in this directory")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        work = args.keep or tmp
        os.makedirs(work, exist_ok=True)
        circles = os.path.join(work, "circles.png")
        circles_png(circles)
        inputs = args.inputs or [circles] + [os.path.join(SAMPLES, n) for n in DEFAULT_INPUTS]

        print("| input | edge accuracy | chords: vertices | chords: deviation mm "
              "| arcs: vertices | arcs: deviation mm | chords / arcs |")
        print("|---|---|---|---|---|---|---|")
        extra = []
        for path in inputs:
            name = os.path.basename(path)
            for eps in args.epsilons:
                base = os.path.join(work, "%s_e%d" % (os.path.splitext(name)[0], eps))
                mask = base + "_mask.png"
                run([args.cli, "mask", path, "-o", mask])
                chords = base + "_chords.dxf"
                run([args.cli, "trace", path, "-o", chords, "--epsilon", str(eps), "-q"])
                dev_c, n_c = measure(mask, chords, eps)
                tol = max(0.001, math.floor(dev_c * 1e4) / 1e4)
                arcs = base + "_arcs.dxf"
                run([args.cli, "trace", path, "-o", arcs, "--epsilon", str(eps), "-q",
                     "--curves", "arcs", "--arc-tol", "%.4f" % tol])
                dev_a, n_a = measure(mask, arcs, eps)
                print("| %s | %d | %d | %.4f | %d | %.4f | %.2f |"
                      % (name, eps, n_c, dev_c, n_a, dev_a, n_c / max(1, n_a)))
                sys.stdout.flush()
                for t in args.tolerances:
                    arcs_t = base + "_arcs_%g.dxf" % t
                    run([args.cli, "trace", path, "-o", arcs_t, "--epsilon", str(eps), "-q",
                         "--curves", "arcs", "--arc-tol", str(t)])
                    dev_t, n_t = measure(mask, arcs_t, eps)
                    extra.append((name, eps, t, chord_nodes(mask, eps, t), n_t, dev_t))
        if extra:
            print()
            print("| input | edge accuracy | tolerance mm | chords thinned to it: vertices "
                  "| arcs: vertices | arcs: deviation mm | chords / arcs |")
            print("|---|---|---|---|---|---|---|")
            for name, eps, t, n_c, n_a, dev in extra:
                print("| %s | %d | %g | %d | %d | %.4f | %.2f |"
                      % (name, eps, t, n_c, n_a, dev, n_c / max(1, n_a)))


if __name__ == "__main__":
    main()
