"""Reference decoding of pictures with PIL.

Usage: imageio_pil_ref.py IN OUT [IN OUT ...]

Opens each picture's first frame. RGBA, LA and palette images are pasted onto
white through their alpha channel (a palette's transparency becoming alpha
first); 16-bit grey (modes I;16 and I) keeps the high byte of each sample;
every other mode goes through PIL's convert("RGB"). Pixels stay in their
stored order: the orientation tag of a TIFF, which PIL applies while loading,
is set aside. Writes "W H\\n" and the RGB bytes, row by row.
"""
import sys

import numpy as np
from PIL import Image

Image.MAX_IMAGE_PIXELS = None

args = sys.argv[1:]
for src, dst in zip(args[0::2], args[1::2]):
    im = Image.open(src)
    im.seek(0)
    if hasattr(im, "_tile_orientation"):
        im._tile_orientation = None
    if im.mode in ("RGBA", "LA", "P"):
        rgba = im.convert("RGBA")
        out = Image.new("RGB", im.size, (255, 255, 255))
        out.paste(rgba, mask=rgba.getchannel("A"))
    elif im.mode in ("I;16", "I;16B", "I;16L", "I"):
        grey = (np.asarray(im).astype(np.uint32) >> 8).astype(np.uint8)
        out = Image.fromarray(grey, "L").convert("RGB")
    else:
        out = im.convert("RGB")
    with open(dst, "wb") as f:
        f.write(b"%d %d\n" % out.size)
        f.write(out.tobytes())
