#!/usr/bin/python3
"""A batch of mixed inputs for quorvane-cli, a quarter of them hostile, and one
timed run over it.

    /usr/bin/python3 bench/cli_hostile_batch.py build/bin/quorvane-cli [COUNT] [JOBS]

Writes COUNT files (default 200) into a temporary folder: pictures (PNG, JPEG,
BMP) of discs and rings of several sizes and DXF drawings of circles, and, for
every fourth file, something hostile: a truncated PNG or JPEG, junk named .dxf,
an empty file, a directory named x.png, a FIFO named y.dxf. Runs
`trace ... -o OUT --jobs JOBS --format svg` under /usr/bin/time -v and checks:
every good input has its SVG, every bad one exactly one line on standard error,
exit status 1. Prints wall time and peak resident memory.
"""
import os
import re
import subprocess
import sys
import tempfile

import cv2
import numpy as np


def picture(path, i):
    side = 300 + (i * 97) % 1700  # 300 .. 2000 px
    img = np.full((side * 3 // 4, side, 3), 255, np.uint8)
    c = (side // 2, side * 3 // 8)
    cv2.circle(img, c, side // 4, (0, 0, 0), -1)
    cv2.circle(img, c, side // 8, (255, 255, 255), -1)
    cv2.rectangle(img, (10, 10), (side // 6, side // 6), (40, 40, 40), -1)
    ok, data = cv2.imencode(os.path.splitext(path)[1], img)
    assert ok
    with open(path, "wb") as f:
        f.write(data.tobytes())


def drawing(path, i):
    lines = ["0", "SECTION", "2", "ENTITIES"]
    for k in range(1 + i % 5):
        lines += ["0", "CIRCLE", "8", "0", "10", str(50 * k), "20", "0", "30", "0",
                  "40", str(10 + k)]
    lines += ["0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "200", "21",
              "100", "31", "0"]
    lines += ["0", "ENDSEC", "0", "EOF"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def hostile(folder, i, kind):
    if kind == 0:  # truncated PNG
        p = os.path.join(folder, f"bad{i:03d}.png")
        picture(p, i)
        data = open(p, "rb").read()
        open(p, "wb").write(data[: len(data) // 3])
    elif kind == 1:  # truncated JPEG
        p = os.path.join(folder, f"bad{i:03d}.jpg")
        picture(p, i)
        data = open(p, "rb").read()
        open(p, "wb").write(data[: len(data) // 3])
    elif kind == 2:  # junk named .dxf
        p = os.path.join(folder, f"bad{i:03d}.dxf")
        open(p, "wb").write(os.urandom(3000 + i))
    elif kind == 3:  # empty
        p = os.path.join(folder, f"bad{i:03d}.png")
        open(p, "wb").close()
    elif kind == 4:  # a directory with a picture's name
        p = os.path.join(folder, f"x{i:03d}.png")
        os.mkdir(p)
    else:  # a FIFO with a drawing's name: nobody ever writes to it
        p = os.path.join(folder, f"y{i:03d}.dxf")
        os.mkfifo(p)
    return p


def make_batch(folder, count):
    good, bad = [], []
    for i in range(count):
        if i % 4 == 3:
            bad.append(hostile(folder, i, (i // 4) % 6))
            continue
        ext = [".png", ".jpg", ".bmp", ".dxf"][i % 4 if i % 4 < 3 else 0]
        if i % 8 == 5:
            ext = ".dxf"
        p = os.path.join(folder, f"good{i:03d}{ext}")
        (drawing if ext == ".dxf" else picture)(p, i)
        good.append(p)
    return good, bad


def main():
    cli = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    jobs = sys.argv[3] if len(sys.argv) > 3 else "2"
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in")
        out = os.path.join(tmp, "out")
        os.mkdir(src)
        good, bad = make_batch(src, count)
        cmd = ["/usr/bin/time", "-v", cli, "trace", *good, *bad, "-o", out,
               "--jobs", jobs, "--format", "svg"]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=3600)
        err = r.stderr.splitlines()
        ours = [l for l in err if not l.startswith(("\t", "Command exited"))]
        # The one line about drawings off the page (the plain SVGs lie at negative X).
        failures = [l for l in ours if "file(s):" not in l and ": warning: " not in l]
        summary = [l for l in ours if "file(s):" in l]
        written = sorted(os.listdir(out))
        missing = [g for g in good
                   if os.path.splitext(os.path.basename(g))[0] + ".svg" not in written]
        unreported = [b for b in bad if sum(l.startswith(b + ":") for l in failures) != 1]
        stats = {m.group(1): m.group(2) for m in
                 (re.match(r"\t(.+?): (.+)", l) for l in err) if m}
        print(f"inputs: {len(good)} good, {len(bad)} hostile; --jobs {jobs}")
        print(f"exit status: {r.returncode} (expected 1)")
        print(f"summary: {summary[-1] if summary else '(none)'}")
        print(f"outputs written: {len(written)}; good inputs without output: {len(missing)}")
        print(f"failure lines: {len(failures)}; hostile inputs without exactly one line: "
              f"{len(unreported)}")
        print(f"wall time: {stats.get('Elapsed (wall clock) time (h:mm:ss or m:ss)')}")
        print(f"peak memory: {stats.get('Maximum resident set size (kbytes)')} KB")
        print(f"user/system time: {stats.get('User time (seconds)')} s / "
              f"{stats.get('System time (seconds)')} s")
        for l in failures[:8]:
            print("  " + l)
        ok = r.returncode == 1 and not missing and not unreported and len(failures) == len(bad)
        print("OK" if ok else "MISMATCH")
        return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
