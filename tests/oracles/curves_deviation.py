"""Distance between exported curves and potrace's own Béziers.

usage:
  curves_deviation.py MASK.png OUT.dxf [--svg OUT.svg] [--json OUT.json]
                      [--width-mm W] [--smooth S] [--epsilon E] [--min-area A]
                      [--map S,OX,OY]

Runs the potrace program on the mask (level 0 black, as the tracer is given
it) with the tracer's settings for the parameters, samples its drawing densely
and measures, in millimetres (origin bottom right, the export's default):
  - every output curve against the Béziers (output -> exact);
  - every Bézier subpath the output keeps (its start lies on an output curve)
    against the output (exact -> output).
With --map, the drawing is placed as x = (px - OX) * S, y = (OY - py) * S
(pixels, y down) instead: the placing and scaling of the output settings.
The DXF is read by ezdxf (LWPOLYLINE, or R12 POLYLINE vertices), bulges
through ezdxf.math.bulge_to_arc. The SVG is
placed by the DXF's $EXTMIN/$EXTMAX (both are the box of the same curves).
The JSON's "curves" are in pixels and compared at the export's scale.
Prints a JSON report: max deviations, vertex and segment counts.
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile

import ezdxf
import numpy as np
from ezdxf.math import bulge_to_arc
from PIL import Image
from scipy.spatial import cKDTree

STEPS = 48  # samples per exact segment


def potrace_paths(mask_png, smooth, epsilon, min_area):
    img = Image.open(mask_png).convert("L")
    bw = img.point(lambda v: 255 if v else 0).convert("1")
    with tempfile.TemporaryDirectory() as d:
        bmp = os.path.join(d, "m.bmp")
        svg = os.path.join(d, "m.svg")
        bw.save(bmp)
        args = ["potrace", bmp, "-s", "-o", svg, "--flat",
                "-t", str(max(1, min_area // 10)),
                "-a", "%.3f" % ((epsilon / 100.0) * 1.33),
                "--opttolerance", "%.3f" % max(0.1, (smooth / 100.0) * 2.0)]
        subprocess.run(args, check=True)
        text = open(svg).read()
    return img.size, re.findall(r'<path[^>]*\sd="([^"]*)"', text, re.S)


def parse_path(d):
    """Subpaths of SVG path data (M L C Z, absolute or relative) as lists of
    segments, each an array of 2 (line) or 4 (cubic) points."""
    toks = re.findall(r"[MmLlCcZzHhVv]|-?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?", d)
    i, cmd = 0, None
    cur = np.zeros(2)
    start = np.zeros(2)
    subpaths, segs = [], []

    def num():
        nonlocal i
        v = float(toks[i])
        i += 1
        return v

    while i < len(toks):
        if re.match(r"[A-Za-z]", toks[i]):
            cmd = toks[i]
            i += 1
            if cmd in "Zz":
                if np.hypot(*(cur - start)) > 0:
                    segs.append(np.array([cur, start]))
                cur = start.copy()
                continue
        rel = cmd.islower()
        base = cur if rel else np.zeros(2)
        c = cmd.upper()
        if c == "M":
            if segs:
                subpaths.append(segs)
                segs = []
            cur = base + np.array([num(), num()])
            start = cur.copy()
            cmd = "l" if rel else "L"
        elif c == "L":
            p = base + np.array([num(), num()])
            segs.append(np.array([cur, p]))
            cur = p
        elif c == "C":
            p1 = base + np.array([num(), num()])
            p2 = base + np.array([num(), num()])
            p3 = base + np.array([num(), num()])
            segs.append(np.array([cur, p1, p2, p3]))
            cur = p3
        else:
            raise ValueError("unexpected command " + cmd)
    if segs:
        subpaths.append(segs)
    return subpaths


def sample_segment(seg, steps, max_side=0.005):
    """Points along a line or cubic: at least `steps` pieces, more for long
    segments (pieces of about max_side along the control polygon)."""
    hull = float(np.sum(np.hypot(*(seg[1:] - seg[:-1]).T)))
    steps = int(min(max(steps, math.ceil(hull / max_side)), 200000))
    t = np.linspace(0.0, 1.0, steps + 1)[:, None]
    if len(seg) == 2:
        return seg[0] * (1 - t) + seg[1] * t
    a, b, c, d = seg
    u = 1 - t
    return u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d


def densify(ch, max_side):
    """The chain with long sides cut into pieces of at most max_side, so the
    nearest side of a point is among the sides of the nearest midpoints."""
    side = np.hypot(*(ch[1:] - ch[:-1]).T)
    n = np.maximum(1, np.ceil(side / max_side).astype(int))
    if np.all(n == 1):
        return ch
    parts = [ch[i] + (ch[i + 1] - ch[i]) * (np.arange(k)[:, None] / k) for i, k in enumerate(n)]
    parts.append(ch[-1:])
    return np.concatenate(parts)


class Polylines:
    """Distance from points to a set of dense polylines (exact segment distance
    to the sides at the nearest vertices)."""

    def __init__(self, chains, max_side=0.02):
        a, b = [], []
        for ch in chains:
            if len(ch) < 2:
                continue
            ch = densify(ch, max_side)
            a.append(ch[:-1])
            b.append(ch[1:])
        self.a = np.concatenate(a)
        self.b = np.concatenate(b)
        self.tree = cKDTree((self.a + self.b) / 2)
        self.half = np.max(np.hypot(*(self.b - self.a).T)) / 2

    def distance(self, pts):
        k = min(16, len(self.a))
        _, idx = self.tree.query(pts, k=k)
        idx = idx.reshape(len(pts), k)
        a = self.a[idx]
        b = self.b[idx]
        p = pts[:, None, :]
        ab = b - a
        l2 = np.sum(ab * ab, axis=2)
        t = np.clip(np.sum((p - a) * ab, axis=2) / np.where(l2 == 0, 1, l2), 0, 1)
        q = a + t[..., None] * ab
        return np.min(np.hypot(*(p - q).transpose(2, 0, 1)), axis=1)


SAGITTA = 1e-5  # largest gap between a sampled arc and its chords


def pieces(radius, sweep, least=64):
    """Chords enough for an arc to stay within SAGITTA of them."""
    if radius <= SAGITTA:
        return least
    step = 2 * math.acos(1 - SAGITTA / radius)
    return int(min(max(least, math.ceil(abs(sweep) / step)), 200000))


def arc_points(start, end, bulge, n):
    if abs(bulge) < 1e-15:
        t = np.linspace(0, 1, n + 1)[:, None]
        return np.array(start) * (1 - t) + np.array(end) * t
    c, a0, a1, r = bulge_to_arc(start, end, bulge)
    if a1 < a0:
        a1 += 2 * math.pi
    n = max(n, pieces(r, a1 - a0))
    ang = np.linspace(a0, a1, n + 1)
    pts = np.stack([c[0] + r * np.cos(ang), c[1] + r * np.sin(ang)], axis=1)
    if bulge < 0:
        pts = pts[::-1]
    return pts


def polyline_points(e):
    """(x, y, bulge) of the vertices of an LWPOLYLINE or a 2D POLYLINE."""
    if e.dxftype() == "LWPOLYLINE":
        return list(e.get_points("xyb"))
    return [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]


def dxf_chains(path):
    doc = ezdxf.readfile(path)
    chains, vertices, arcs = [], 0, 0
    for e in doc.modelspace().query("LWPOLYLINE POLYLINE"):
        pts = polyline_points(e)
        vertices += len(pts)
        closed = e.closed if e.dxftype() == "LWPOLYLINE" else e.is_closed
        ring = pts + [pts[0]] if closed else pts
        chain = []
        for (x0, y0, b), (x1, y1, _) in zip(ring, ring[1:]):
            if b:
                arcs += 1
            seg = arc_points((x0, y0), (x1, y1), b, 64 if b else 1)
            chain.extend(seg[:-1] if chain else seg[:-1])
        chain.append(np.array(ring[-1][:2]))
        chains.append(np.array(chain))
    ext = (doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX"))
    return chains, vertices, arcs, ext


def svg_arc_points(p0, rx, large, sweep, p1, n):
    """Endpoint parametrisation of a circular SVG arc (y down), sampled."""
    x0, y0 = p0
    x1, y1 = p1
    dx, dy = (x0 - x1) / 2, (y0 - y1) / 2
    r = rx
    lam = (dx * dx + dy * dy) / (r * r)
    if lam > 1:
        r *= math.sqrt(lam)
    sign = -1 if large == sweep else 1
    num = max(0.0, r * r - dx * dx - dy * dy)
    coef = sign * math.sqrt(num / (dx * dx + dy * dy)) if dx or dy else 0
    cxp, cyp = coef * dy, -coef * dx
    cx, cy = cxp + (x0 + x1) / 2, cyp + (y0 + y1) / 2
    a0 = math.atan2(y0 - cy, x0 - cx)
    a1 = math.atan2(y1 - cy, x1 - cx)
    da = a1 - a0
    if sweep and da < 0:
        da += 2 * math.pi
    if not sweep and da > 0:
        da -= 2 * math.pi
    n = max(n, pieces(r, da))
    ang = a0 + da * np.linspace(0, 1, n + 1)
    return np.stack([cx + r * np.cos(ang), cy + r * np.sin(ang)], axis=1)


def svg_chains(path, min_x, max_y):
    text = open(path).read()
    chains, segs = [], 0
    for d in re.findall(r'<path d="([^"]*)"', text):
        toks = re.findall(r"[MLCAZ]|-?[0-9]+\.?[0-9]*", d)
        i, cur, chain, start = 0, None, [], None
        while i < len(toks):
            c = toks[i]
            i += 1

            def pt():
                nonlocal i
                v = np.array([float(toks[i]), float(toks[i + 1])])
                i += 2
                return v

            if c == "M":
                cur = pt()
                start = cur
                chain = [cur]
            elif c == "L":
                p = pt()
                chain.append(p)
                cur = p
                segs += 1
            elif c == "C":
                p1, p2, p3 = pt(), pt(), pt()
                chain.extend(sample_segment(np.array([cur, p1, p2, p3]), 64)[1:])
                cur = p3
                segs += 1
            elif c == "A":
                rx = float(toks[i]); i += 2  # rx, ry
                i += 1  # rotation
                large = int(toks[i]); sweep = int(toks[i + 1]); i += 2
                p = pt()
                chain.extend(svg_arc_points(cur, rx, large, sweep, p, 64)[1:])
                cur = p
                segs += 1
            elif c == "Z":
                chain.append(start)
        ch = np.array(chain)
        # canvas (x - min_x, max_y - y) back to mm
        chains.append(np.stack([ch[:, 0] + min_x, max_y - ch[:, 1]], axis=1))
    return chains, segs


def json_chains(path, scale, img_w, img_h):
    data = json.load(open(path))
    chains = []
    for curve in data["curves"]:
        chain = []
        for s in curve:
            p = np.array(s["points"], dtype=float)
            if s["kind"] == "line":
                pts = p
            elif s["kind"] == "cubic":
                pts = sample_segment(p, 64)
            else:
                # y down: bulge positive turns from +x towards +y as in y up
                pts = arc_points(tuple(p[0]), tuple(p[1]), s["bulge"], 64)
            chain.extend(pts if not chain else pts[1:])
        ch = np.array(chain)
        chains.append(np.stack([(ch[:, 0] - img_w) * scale, -(ch[:, 1] - img_h) * scale], axis=1))
    return chains


def deviation(out_chains, exact_subpaths):
    exact = Polylines([np.concatenate([sample_segment(s, STEPS) for s in sp]) for sp in exact_subpaths])
    out_pts = np.concatenate(out_chains)
    to_exact = float(np.max(exact.distance(out_pts)))
    out = Polylines(out_chains)
    worst_back, kept = 0.0, 0
    for sp in exact_subpaths:
        pts = np.concatenate([sample_segment(s, STEPS) for s in sp])
        if out.distance(pts[:1])[0] > 0.05:
            continue  # a subpath the output does not keep (filtered)
        kept += 1
        worst_back = max(worst_back, float(np.max(out.distance(pts))))
    return to_exact, worst_back, kept


def main():
    args = sys.argv[1:]
    opts = {"--width-mm": 500.0, "--smooth": 3, "--epsilon": 0, "--min-area": 0,
            "--svg": None, "--json": None, "--map": None}
    mask, dxf = args[0], args[1]
    i = 2
    while i < len(args):
        opts[args[i]] = args[i + 1]
        i += 2
    (w, h), paths = potrace_paths(mask, int(opts["--smooth"]), int(opts["--epsilon"]),
                                  int(opts["--min-area"]))
    scale = float(opts["--width-mm"]) / w
    # potrace units (tenths of a pixel, y up) -> mm, origin bottom right
    if opts["--map"]:
        ms, ox, oy = (float(v) for v in opts["--map"].split(","))
        place = lambda x, y: ((x - ox) * ms, (oy - (h - y)) * ms)  # noqa: E731
    else:
        place = lambda x, y: ((x - w) * scale, y * scale)  # noqa: E731
    exact = []
    for d in paths:
        for sp in parse_path(d):
            exact.append([np.stack(place(s[:, 0] / 10.0, s[:, 1] / 10.0), axis=1) for s in sp])
    rep = {}
    chains, vertices, arcs, ext = dxf_chains(dxf)
    rep["dxf_vertices"] = vertices
    rep["dxf_arcs"] = arcs
    rep["dxf_polylines"] = len(chains)
    allpts = np.concatenate(chains)
    rep["dxf_box"] = [float(v) for v in (*allpts.min(axis=0), *allpts.max(axis=0))]
    rep["dxf_extents"] = [float(ext[0][0]), float(ext[0][1]), float(ext[1][0]), float(ext[1][1])]
    rep["dxf_to_exact"], rep["exact_to_dxf"], rep["kept_subpaths"] = deviation(chains, exact)
    if opts["--svg"]:
        sc, segs = svg_chains(opts["--svg"], ext[0][0], ext[1][1])
        rep["svg_segments"] = segs
        rep["svg_to_exact"], rep["exact_to_svg"], _ = deviation(sc, exact)
    if opts["--json"]:
        jc = json_chains(opts["--json"], scale, w, h)
        rep["json_to_exact"], rep["exact_to_json"], _ = deviation(jc, exact)
    print(json.dumps(rep))


if __name__ == "__main__":
    main()
