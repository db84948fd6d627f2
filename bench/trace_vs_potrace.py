#!/usr/bin/python3
"""Times `quorvane-cli trace` against the potrace program alone on the mask it traces.

    /usr/bin/python3 bench/trace_vs_potrace.py [--cli build/bin/quorvane-cli] [--big]
        [--runs 3] [--trace-args "--external-potrace"] [--keep DIR]

For each input (the A4 RGBA clip-art sample, generated 12 MP line art and, with
--big, generated 64 MP line art) it measures, as the median of --runs runs:
  - the process CPU time (user + system, children included) and the peak
    resident memory of `quorvane-cli trace INPUT -o OUT.dxf`;
  - the same for `potrace` alone on the mask `quorvane-cli mask` makes of the
    input, written as a 1-bit BMP and traced with the arguments the tracer
    passes at the default settings;
and prints them with their ratio as a Markdown table, followed by the CPU time
and memory of `quorvane-cli --help` (start-up alone).

Nothing is asserted: the figures are for the reader.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile

import cv2
import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
A4_SAMPLE = os.path.join(REPO, "tests", "data", "samples", "a4_300dpi_rgba_clipart_2480x3508.png")

# The potrace arguments of the tracer at the default settings (path smoothing 3,
# edge accuracy 0, small-detail filter 0).
POTRACE_ARGS = ["-s", "--flat", "-t", "1", "-a", "0.000", "--opttolerance", "0.100"]


def run_measured(cmd, stdout=subprocess.DEVNULL):
    """Runs cmd; returns (cpu seconds incl. children, peak RSS in MB).

    The peak memory comes from GNU time: a child forked straight from this
    (large) Python process would report this process's memory as its own."""
    with tempfile.NamedTemporaryFile("r") as rep:
        p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rep.name, *cmd], stdout=stdout,
                             stderr=subprocess.PIPE)
        _, status, ru = os.wait4(p.pid, 0)
        err = p.stderr.read().decode("utf-8", "replace")
        p.stderr.close()
        p.returncode = os.waitstatus_to_exitcode(status)
        if p.returncode != 0:
            sys.exit(f"failed ({p.returncode}): {shlex.join(cmd)}\n{err}")
        peak_kb = float(rep.read().split()[-1])
    return ru.ru_utime + ru.ru_stime, peak_kb / 1024.0


def median_of(cmd, runs):
    cpu, rss = [], []
    for _ in range(runs):
        c, r = run_measured(cmd)
        cpu.append(c)
        rss.append(r)
    return statistics.median(cpu), statistics.median(rss)


def line_art(width, height, seed):
    """Black line art on white: strokes, outlined and filled shapes, lettering."""
    rng = np.random.default_rng(seed)
    img = np.full((height, width), 255, np.uint8)
    scale = (width * height / 12e6) ** 0.5
    for _ in range(int(400 * scale * scale)):
        kind = rng.integers(0, 5)
        x, y = int(rng.integers(0, width)), int(rng.integers(0, height))
        t = int(rng.integers(2, 12))
        if kind == 0:
            x2, y2 = x + int(rng.integers(-600, 600)), y + int(rng.integers(-600, 600))
            cv2.line(img, (x, y), (x2, y2), 0, t, cv2.LINE_AA)
        elif kind == 1:
            cv2.circle(img, (x, y), int(rng.integers(10, 300)), 0, t, cv2.LINE_AA)
        elif kind == 2:
            axes = (int(rng.integers(20, 400)), int(rng.integers(10, 200)))
            cv2.ellipse(img, (x, y), axes, float(rng.integers(0, 180)), 0, 360, 0, -1,
                        cv2.LINE_AA)
            cv2.ellipse(img, (x, y), (axes[0] // 2, axes[1] // 2), 0, 0, 360, 255, -1,
                        cv2.LINE_AA)
        elif kind == 3:
            pts = rng.integers(-250, 250, size=(6, 2)) + np.array([x, y])
            cv2.polylines(img, [pts.astype(np.int32)], True, 0, t, cv2.LINE_AA)
        else:
            cv2.putText(img, "Quorvane 0123", (x, y), cv2.FONT_HERSHEY_SIMPLEX,
                        float(rng.uniform(1, 6)), 0, t, cv2.LINE_AA)
    return img


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "bin", "quorvane-cli"))
    ap.add_argument("--potrace", default="potrace")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--big", action="store_true", help="also 64 MP line art")
    ap.add_argument("--trace-args", default="", help="extra arguments of `trace`")
    ap.add_argument("--keep", help="work in this folder and keep its files")
    a = ap.parse_args()

    work = a.keep or tempfile.mkdtemp(prefix="qv-bench-")
    os.makedirs(work, exist_ok=True)
    inputs = [("A4 RGBA clip-art sample, 8.7 MP", A4_SAMPLE)]
    sizes = [("12 MP line art (PNG)", 4000, 3000, 12)]
    if a.big:
        sizes.append(("64 MP line art (PNG)", 9248, 6936, 64))
    for label, w, h, seed in sizes:
        path = os.path.join(work, f"lineart_{seed}mp.png")
        if not os.path.exists(path):
            cv2.imwrite(path, line_art(w, h, seed))
        inputs.append((label, path))

    rows = []
    extra = shlex.split(a.trace_args)
    for label, path in inputs:
        stem = os.path.join(work, os.path.splitext(os.path.basename(path))[0])
        mask_png, bmp, svg = stem + "_mask.png", stem + "_mask.bmp", stem + "_mask.svg"
        subprocess.run([a.cli, "mask", path, "-o", mask_png], check=True,
                       stdout=subprocess.DEVNULL)
        # 1-bit, a level of 0 black (traced), any other white: as the tracer writes it.
        m = np.array(Image.open(mask_png).convert("L"))
        Image.fromarray(np.where(m == 0, 0, 255).astype(np.uint8)).convert("1").save(bmp)
        ours = median_of([a.cli, "trace", path, "-o", stem + ".dxf", *extra], a.runs)
        alone = median_of([a.potrace, bmp, "-o", svg, *POTRACE_ARGS], a.runs)
        rows.append((label, ours, alone))

    help_cpu, help_rss = median_of([a.cli, "--help"], max(a.runs, 5))

    print(f"quorvane-cli: {a.cli} {' '.join(extra)}".rstrip())
    print(f"CPU time incl. children, median of {a.runs}; peak resident memory\n")
    print("| input | ours | potrace alone | ratio | peak memory ours / potrace |")
    print("|---|---|---|---|---|")
    for label, (oc, om), (pc, pm) in rows:
        print(f"| {label} | {oc:.2f} s | {pc:.2f} s | {oc / pc:.2f}× | {om:.0f} / {pm:.0f} MB"
              f" ({om / pm:.1f}×) |")
    print(f"| start-up alone (`--help`) | {help_cpu * 1000:.0f} ms | — | — | {help_rss:.0f} MB |")


if __name__ == "__main__":
    main()
