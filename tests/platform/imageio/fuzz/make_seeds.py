"""Writes the seeds of the picture reader's fuzz target: tiny pictures of each
format and kind the reader handles.

Usage: make_seeds.py OUTDIR     (PIL; ImageMagick's convert for AVIF when present)
"""
import io
import shutil
import struct
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image

OUT = Path(sys.argv[1])
OUT.mkdir(parents=True, exist_ok=True)
y, x = np.mgrid[0:12, 0:16]
rgb = np.stack([x * 16, y * 20, (x * 7 + y * 13) % 256], axis=-1).astype(np.uint8)
im = Image.fromarray(rgb)
rgba = Image.fromarray(np.dstack([rgb, (x * y * 3 % 256).astype(np.uint8)]), "RGBA")
pal = im.convert("P", palette=Image.Palette.ADAPTIVE, colors=8)

im.save(OUT / "rgb.png")
rgba.save(OUT / "rgba.png")
pal.save(OUT / "palette_trns.png", transparency=2)
Image.fromarray((rgb[:, :, 0].astype(np.uint16) * 257)).save(OUT / "grey16.png")
im.save(OUT / "baseline.jpg", quality=80)
im.save(OUT / "progressive.jpg", quality=80, progressive=True)
im.convert("L").save(OUT / "grey.jpg")
im.convert("CMYK").save(OUT / "cmyk.jpg")
im.save(OUT / "rgb24.bmp")
pal.save(OUT / "palette8.bmp")
im.convert("1").save(OUT / "mono.bmp")
pal.save(OUT / "transparent.gif", transparency=1)
im.save(OUT / "rgb.tif", tiffinfo={274: 6})
im.convert("1").save(OUT / "g4.tif", compression="group4")
rgba.save(OUT / "lzw_rgba.tif", compression="tiff_lzw")
im.save(OUT / "jpeg.tif", compression="jpeg")
rgba.save(OUT / "lossless.webp", lossless=True)
im.save(OUT / "lossy.webp", quality=50)


def bmp_rle(w, h, bpp, compression, data, entries):
    palette = b"".join(bytes((i * 30 % 256, 255 - i, i, 0)) for i in range(entries))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, len(data), 2835, 2835,
                       entries, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


(OUT / "rle8.bmp").write_bytes(bmp_rle(8, 3, 8, 1, b"\x05\x01\x00\x03\x02\x03\x04\x00\x00\x00"
                                       b"\x00\x02\x02\x00\x03\x05\x00\x00\x08\x06\x00\x01", 8))
(OUT / "rle4.bmp").write_bytes(bmp_rle(9, 2, 4, 2, b"\x06\x12\x00\x03\x34\x50\x00\x00"
                                       b"\x09\x77\x00\x01", 16))
if shutil.which("convert"):
    im.save(OUT / "tmp.png")
    subprocess.run(["convert", str(OUT / "tmp.png"), str(OUT / "small.avif")], check=False)
    (OUT / "tmp.png").unlink()
