#!/usr/bin/python3
"""Times one `quorvane-cli trace` of many files with --jobs 1 against --jobs 2.

    /usr/bin/python3 bench/trace_jobs.py [--cli build/bin/quorvane-cli] [--files 24]
        [--runs 2] [--jobs 1 2] [--keep DIR]

The inputs are generated 12 MP line-art PNGs (as in trace_vs_potrace.py, one
seed each). For each --jobs value it prints, as the median of --runs runs, the
wall time, the process CPU time (user + system, children included), the peak
resident memory, and the wall-time speed-up against the first value; the load
average before and after is printed too, since other work on the machine
lowers the speed-up.

Nothing is asserted: the figures are for the reader.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import cv2

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trace_vs_potrace import REPO, line_art  # noqa: E402


def run(cmd):
    """Runs cmd; returns (wall seconds, cpu seconds incl. children, peak RSS in MB)."""
    with tempfile.NamedTemporaryFile("r") as rep:
        t0 = time.monotonic()
        p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rep.name, *cmd],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, ru = os.wait4(p.pid, 0)
        wall = time.monotonic() - t0
        err = p.stderr.read().decode("utf-8", "replace")
        p.stderr.close()
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"failed: {' '.join(cmd)}\n{err}")
        peak_kb = float(rep.read().split()[-1])
    return wall, ru.ru_utime + ru.ru_stime, peak_kb / 1024.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "bin", "quorvane-cli"))
    ap.add_argument("--files", type=int, default=24)
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--jobs", type=int, nargs="+", default=[1, 2])
    ap.add_argument("--keep", help="work in this folder and keep its files")
    a = ap.parse_args()

    work = a.keep or tempfile.mkdtemp(prefix="qv-jobs-")
    os.makedirs(work, exist_ok=True)
    inputs = []
    for i in range(a.files):
        path = os.path.join(work, f"lineart_12mp_{i:02d}.png")
        if not os.path.exists(path):
            cv2.imwrite(path, line_art(4000, 3000, 100 + i))
        inputs.append(path)

    load_before = os.getloadavg()
    rows = []
    for jobs in a.jobs:
        out = os.path.join(work, f"out_jobs{jobs}")
        walls, cpus, peaks = [], [], []
        for _ in range(a.runs):
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            w, c, m = run([a.cli, "trace", *inputs, "-o", out, "--jobs", str(jobs)])
            walls.append(w)
            cpus.append(c)
            peaks.append(m)
        rows.append((jobs, statistics.median(walls), statistics.median(cpus),
                     statistics.median(peaks)))
    load_after = os.getloadavg()

    print(f"quorvane-cli: {a.cli}; {a.files} × 12 MP line art, median of {a.runs}")
    print(f"load average before {load_before[0]:.2f}, after {load_after[0]:.2f} "
          f"({os.cpu_count()} cores)\n")
    print("| --jobs | wall | CPU incl. children | peak memory | wall speed-up |")
    print("|---|---|---|---|---|")
    base = rows[0][1]
    for jobs, wall, cpu, peak in rows:
        print(f"| {jobs} | {wall:.2f} s | {cpu:.2f} s | {peak:.0f} MB | {base / wall:.2f}× |")


if __name__ == "__main__":
    main()
