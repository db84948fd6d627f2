#!/usr/bin/python3
"""How time and memory grow with the picture on adversarial input: salt-and-pepper noise.

    /usr/bin/python3 bench/noise_scaling.py [--cli build/bin/quorvane-cli]
        [--base-cli OTHER/quorvane-cli] [--sizes 4,16] [--modes outline,kerf,arcs,centerline,auto]
        [--a4] [--runs 1] [--keep DIR]

For each size (megapixels; 64 takes minutes and gigabytes: run it alone) a square
picture where every pixel is black or white with even odds is traced in each
mode with `quorvane-cli trace ... -o OUT.dxf`, and potrace alone traces the
mask `quorvane-cli mask` makes of it (1-bit BMP, its DXF backend, the arguments
our tracer passes at the default settings). Printed per mode and size: the
median CPU time (user + system, children included) and peak resident memory,
with the ratio of our peak to potrace's. `--a4` adds the A4 sample.

With --base-cli the same runs are made with a second build (for before/after
figures) and every output of the two is compared byte for byte; a difference
is printed and makes the exit status 1.

Modes: outline (the defaults), kerf (--kerf 0.2 --order inside-first --report),
arcs (--curves arcs), centerline (--mode centerline), auto (--mode auto).
Nothing is asserted about time or memory: the figures are for the reader.
"""

import argparse
import filecmp
import os
import shlex
import statistics
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
A4_SAMPLE = os.path.join(REPO, "tests", "data", "samples", "a4_300dpi_rgba_clipart_2480x3508.png")
POTRACE_ARGS = ["-b", "dxf", "--flat", "-t", "1", "-a", "0.000", "--opttolerance", "0.100"]
MODES = {
    "outline": [],
    "kerf": ["--kerf", "0.2", "--order", "inside-first", "--report"],
    "arcs": ["--curves", "arcs"],
    "centerline": ["--mode", "centerline"],
    "auto": ["--mode", "auto"],
}


def run_measured(cmd):
    """Runs cmd; returns (cpu seconds incl. children, peak RSS in MB, exit status)."""
    with tempfile.NamedTemporaryFile("r") as rep:
        p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rep.name, *cmd],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, ru = os.wait4(p.pid, 0)
        err = p.stderr.read().decode("utf-8", "replace")
        p.stderr.close()
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            print(f"failed ({code}): {shlex.join(cmd)}\n{err}", file=sys.stderr)
        lines = rep.read().split()
        peak_kb = float(lines[-1]) if lines else 0.0
    return ru.ru_utime + ru.ru_stime, peak_kb / 1024.0, code


def median_of(cmd, runs):
    cpu, rss = [], []
    for _ in range(runs):
        c, r, code = run_measured(cmd)
        if code != 0:
            return float("nan"), float("nan")
        cpu.append(c)
        rss.append(r)
    return statistics.median(cpu), statistics.median(rss)


def noise_picture(path, megapixels, seed=1):
    side = int(round((megapixels * 1e6) ** 0.5))
    rng = np.random.default_rng(seed)
    img = np.where(rng.random((side, side)) < 0.5, 0, 255).astype(np.uint8)
    Image.fromarray(img).save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "bin", "quorvane-cli"))
    ap.add_argument("--base-cli", help="a second build to compare with")
    ap.add_argument("--potrace", default="potrace")
    ap.add_argument("--sizes", default="4,16", help="megapixels, comma-separated")
    ap.add_argument("--modes", default=",".join(MODES), help="comma-separated: " + ", ".join(MODES))
    ap.add_argument("--a4", action="store_true", help="also the A4 sample")
    ap.add_argument("--no-potrace-alone", action="store_true")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--keep", help="work in this folder and keep its files")
    a = ap.parse_args()

    work = a.keep or tempfile.mkdtemp(prefix="qv-noise-")
    os.makedirs(work, exist_ok=True)
    inputs = []
    for mp in (float(s) for s in a.sizes.split(",") if s):
        label = f"noise {mp:g} MP"
        path = os.path.join(work, f"noise_{mp:g}mp.png")
        if not os.path.exists(path):
            noise_picture(path, mp)
        inputs.append((label, path))
    if a.a4:
        inputs.append(("A4 sample", A4_SAMPLE))
    modes = [m for m in a.modes.split(",") if m]
    builds = [("new", a.cli)] + ([("base", a.base_cli)] if a.base_cli else [])

    differ = False
    rows = []
    for label, path in inputs:
        stem = os.path.join(work, os.path.splitext(os.path.basename(path))[0])
        alone = (float("nan"), float("nan"))
        if not a.no_potrace_alone:
            mask_png, bmp = stem + "_mask.png", stem + "_mask.bmp"
            subprocess.run([a.cli, "mask", path, "-o", mask_png], check=True,
                           stdout=subprocess.DEVNULL)
            m = np.array(Image.open(mask_png).convert("L"))
            Image.fromarray(np.where(m == 0, 0, 255).astype(np.uint8)).convert("1").save(bmp)
            del m
            alone = median_of([a.potrace, bmp, "-o", stem + "_potrace.dxf", *POTRACE_ARGS],
                              a.runs)
        for mode in modes:
            figures = {}
            for name, cli in builds:
                out = f"{stem}_{mode}_{name}.dxf"
                figures[name] = median_of([cli, "trace", path, "-o", out, *MODES[mode]], a.runs)
            if a.base_cli:
                new, base = f"{stem}_{mode}_new.dxf", f"{stem}_{mode}_base.dxf"
                same = os.path.exists(new) and os.path.exists(base) and filecmp.cmp(
                    new, base, shallow=False)
                if not same:
                    print(f"differs: {label} {mode}", file=sys.stderr)
                    differ = True
                for f in (new, base):
                    if os.path.exists(f) and not a.keep:
                        os.remove(f)
            rows.append((label, mode, figures, alone))
            print(f"done: {label} {mode}", file=sys.stderr, flush=True)

    print(f"quorvane-cli: {a.cli}" + (f" (base: {a.base_cli})" if a.base_cli else ""))
    print(f"CPU time incl. children, median of {a.runs}; peak resident memory\n")
    head = "| input | mode | ours |" + (" base |" if a.base_cli else "")
    head += " potrace alone | peak ours / potrace |"
    print(head)
    print("|---" * (head.count("|") - 1) + "|")
    for label, mode, figures, (pc, pm) in rows:
        oc, om = figures["new"]
        line = f"| {label} | {mode} | {oc:.2f} s, {om:.0f} MB |"
        if a.base_cli:
            bc, bm = figures["base"]
            line += f" {bc:.2f} s, {bm:.0f} MB |"
        line += f" {pc:.2f} s, {pm:.0f} MB | {om / pm:.2f}× |"
        print(line)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
