"""Writes the picture and PDF inputs of the imageio tests into a directory.

Usage: imageio_fixtures.py OUTDIR          the small inputs
       imageio_fixtures.py OUTDIR --large  only a 10000 x 10000 (100 MP) grey PNG

Pictures are written with PIL (and OpenCV where PIL cannot write 16-bit
colour), PDFs with PyMuPDF; headers of oversized pictures and a PDF without
pages are put together by hand.
"""
import io
import struct
import sys
import zlib
from pathlib import Path

import cv2
import fitz
import numpy as np
from PIL import Image

OUT = Path(sys.argv[1])
OUT.mkdir(parents=True, exist_ok=True)
if sys.argv[2:] == ["--large"]:
    big = Image.new("L", (10000, 10000), 255)
    big.paste(0, (100, 200, 9900, 300))
    big.paste(128, (5000, 5000, 10000, 10000))
    big.save(OUT / "grey_100mp.png")
    sys.exit(0)
rng = np.random.default_rng(7)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def rgb_pattern(w, h):
    y, x = np.mgrid[0:h, 0:w]
    return np.stack([(x * 255 // max(w - 1, 1)), (y * 255 // max(h - 1, 1)),
                     ((x * 7 + y * 13) % 256)], axis=-1).astype(np.uint8)


# RGBA holding every (value, alpha) pair: row = alpha, column = value.
v, a = np.meshgrid(np.arange(256), np.arange(256))
Image.fromarray(np.stack([v, 255 - v, (v * 7) % 256, a], axis=-1).astype(np.uint8),
                "RGBA").save(OUT / "rgba_all_pairs.png")

# Grey with alpha.
la = np.stack([rgb_pattern(64, 48)[:, :, 0], rgb_pattern(64, 48)[:, :, 2]], axis=-1)
Image.fromarray(la, "LA").save(OUT / "grey_alpha.png")

# Palette PNG whose tRNS gives every entry its own alpha.
pal = Image.fromarray(rng.integers(0, 256, (40, 50), dtype=np.uint8), "L").convert("P")
pal.putpalette(list(rng.integers(0, 256, 768, dtype=np.uint8)))
pal.save(OUT / "palette_trns.png", transparency=bytes(range(0, 256)))

# Grey and RGB PNGs naming a transparent colour (tRNS) but without alpha channel.
keyed = rgb_pattern(40, 30)
keyed[5:15, 5:20] = (0, 0, 13)
Image.fromarray(keyed).save(OUT / "rgb_trns.png", transparency=(0, 0, 13))
# The grey one's transparent level is not 0: a reader that applies it as black differs.
grey_keyed = keyed[:, :, 0].copy()
grey_keyed[5:15, 5:20] = 200
Image.fromarray(grey_keyed, "L").save(OUT / "grey_trns.png", transparency=200)

# GIF with one transparent colour, under a name that says nothing about it.
gif = Image.new("P", (30, 20), 0)
gif.putpalette([255, 0, 0, 0, 0, 255, 10, 200, 30] + [0] * (768 - 9))
gif.paste(1, (5, 5, 25, 15))
gif.paste(2, (10, 0, 15, 20))
gif.save(OUT / "transparent_gif.bin", format="GIF", transparency=1)

# 16-bit samples: grey (PIL), colour with and without alpha (OpenCV, BGR order).
ramp16 = (np.arange(32 * 24, dtype=np.uint32).reshape(24, 32) * 87 % 65536).astype(np.uint16)
Image.fromarray(ramp16).save(OUT / "grey16.png")
c16 = np.stack([ramp16, 65535 - ramp16, (ramp16 * 3) % 65536], axis=-1).astype(np.uint16)
cv2.imwrite(str(OUT / "rgb16.png"), c16)
cv2.imwrite(str(OUT / "rgba16.png"), np.dstack([c16, ramp16[::-1]]))

# JPEGs: grey, orientation tag on a wide picture, progressive 4:2:0, CMYK.
Image.fromarray(rgb_pattern(37, 29)[:, :, 2], "L").save(OUT / "grey.jpg", quality=90)
exif = Image.Exif()
exif[0x0112] = 6
Image.fromarray(rgb_pattern(40, 20)).save(OUT / "orientation6.jpg", exif=exif.tobytes())
Image.fromarray(rgb_pattern(61, 45)).save(OUT / "progressive.jpg", progressive=True,
                                           subsampling=2, quality=80)
cmyk = np.dstack([rgb_pattern(48, 32), rgb_pattern(48, 32)[:, ::-1, 1]])
Image.fromarray(cmyk, "CMYK").save(OUT / "cmyk.jpg", quality=95)
# Colour without chroma subsampling, and with restart markers.
Image.fromarray(rgb_pattern(53, 41)).save(OUT / "full_chroma.jpg", quality=90, subsampling=0)
cv2.imwrite(str(OUT / "restarts.jpg"), rgb_pattern(70, 50),
            [cv2.IMWRITE_JPEG_QUALITY, 90, cv2.IMWRITE_JPEG_RST_INTERVAL, 2])

# WebP with alpha, lossless.
rgba = np.dstack([rgb_pattern(45, 35), rgb_pattern(45, 35)[::-1, :, 0]])
Image.fromarray(rgba, "RGBA").save(OUT / "alpha.webp", lossless=True)

# TIFF: three pages of different sizes and colours; an RGBA page.
pages = [Image.new("RGB", (33, 22), (200, 30, 40)), Image.new("RGB", (50, 50), (0, 255, 0)),
         Image.new("L", (10, 10), 128)]
pages[0].paste((10, 20, 250), (3, 3, 20, 10))
pages[0].save(OUT / "multipage.tif", save_all=True, append_images=pages[1:])
Image.fromarray(rgba, "RGBA").save(OUT / "rgba.tif")

# BMP: 8-bit palette and 24-bit colour.
pal.save(OUT / "palette8.bmp")
Image.fromarray(rgb_pattern(29, 17)).save(OUT / "rgb24.bmp")

# A PNG named as a JPEG: the content decides.
Image.fromarray(rgb_pattern(23, 19)).save(OUT / "png_named.jpg", format="PNG")


# Grey+alpha with 16-bit samples, and 2-bit grey: PNGs put together by hand.
def png_file(w, h, depth, colour_type, rows):
    raw = b"".join(b"\0" + r for r in rows)
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) +
            png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


la16 = np.stack([ramp16, ramp16[::-1, ::-1]], axis=-1).astype(">u2")
(OUT / "grey_alpha16.png").write_bytes(png_file(32, 24, 16, 4, [r.tobytes() for r in la16]))
grey2 = [bytes([(y * 37 + x * 11) % 256 for x in range(5)]) for y in range(7)]  # 20 px a row
(OUT / "grey2bit.png").write_bytes(png_file(20, 7, 2, 0, grey2))


# Headers that declare more pixels than anybody should allocate.
def png_header(w, h):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    idat = zlib.compress(b"\0" * 64)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) +
            png_chunk(b"IEND", b""))


(OUT / "bomb_100000x100000.png").write_bytes(png_header(100000, 100000))
(OUT / "bomb_20000x20000.png").write_bytes(png_header(20000, 20000))
# Within the limit (150 MP), but the data is missing: a decoding failure, not a size one.
(OUT / "allowed_15000x10000_truncated.png").write_bytes(png_header(15000, 10000))

gif_bomb = (b"GIF89a" + struct.pack("<HHBBB", 65535, 65535, 0, 0, 0) + b"," +
            struct.pack("<HHHHB", 0, 0, 65535, 65535, 0) + b"\x02\x02\x44\x01\x00;")
(OUT / "bomb_65535x65535.gif").write_bytes(gif_bomb)

bmp_info = struct.pack("<IiiHHIIiiII", 40, 60000, 60000, 1, 24, 0, 0, 2835, 2835, 0, 0)
bmp_file = b"BM" + struct.pack("<IHHI", 14 + 40 + 16, 0, 0, 54) + bmp_info + b"\0" * 16
(OUT / "bomb_60000x60000.bmp").write_bytes(bmp_file)

buf = io.BytesIO()
Image.new("RGB", (8, 8), (9, 9, 9)).save(buf, format="JPEG")
jpeg = bytearray(buf.getvalue())
sof = jpeg.index(b"\xff\xc0")
jpeg[sof + 5:sof + 9] = struct.pack(">HH", 60000, 60000)
(OUT / "bomb_60000x60000.jpg").write_bytes(bytes(jpeg))

buf = io.BytesIO()
Image.new("L", (8, 8), 9).save(buf, format="TIFF")
tif = bytearray(buf.getvalue())
ifd = struct.unpack("<I", tif[4:8])[0]
for i in range(struct.unpack("<H", tif[ifd:ifd + 2])[0]):
    at = ifd + 2 + 12 * i
    tag, typ = struct.unpack("<HH", tif[at:at + 4])
    if tag in (256, 257):  # ImageWidth, ImageLength
        tif[at + 8:at + 12] = struct.pack("<H", 60000) + b"\0\0" if typ == 3 else struct.pack(
            "<I", 60000)
(OUT / "bomb_60000x60000.tif").write_bytes(bytes(tif))



# TIFFs tagged with every orientation, through each of Qt's TIFF decoding paths
# (plain RGB, palette, grey+alpha, CMYK, JPEG-compressed YCbCr, 16-bit grey,
# G4 bilevel). The pixels are to be taken in their stored order.
tiff_src = Image.fromarray(rgb_pattern(40, 20))
for o in (2, 3, 5, 6, 8):
    tiff_src.save(OUT / ("orient%d_rgb.tif" % o), tiffinfo={274: o})
for kind, im, extra in (
        ("pal", tiff_src.convert("P"), {}),
        ("la", tiff_src.convert("LA"), {}),
        ("cmyk", tiff_src.convert("CMYK"), {}),
        ("ycc", tiff_src, {"compression": "jpeg"}),
        ("g16", Image.fromarray(rgb_pattern(40, 20)[:, :, 0].astype(np.uint16) * 257), {}),
        ("bw", tiff_src.convert("1"), {"compression": "group4"})):
    im.save(OUT / ("orient6_%s.tif" % kind), tiffinfo={274: 6}, **extra)


# Damaged pictures that Qt's readers would decode without complaint, filling
# what is missing with grey or the background.
def noisy_photo(w, h):
    y, x = np.mgrid[0:h, 0:w]
    base = rgb_pattern(w, h).astype(np.int32)
    base += ((np.sin(x / 7.0) * np.cos(y / 11.0)) * 60).astype(np.int32)[..., None]
    base += rng.integers(-40, 40, (h, w, 3))
    return np.clip(base, 0, 255).astype(np.uint8)


buf = io.BytesIO()
Image.fromarray(noisy_photo(640, 427)).save(buf, format="JPEG", quality=85)
photo = buf.getvalue()
# Cut in the middle of the scan, an end-of-image marker put back.
(OUT / "jpeg_cut_with_eoi.jpg").write_bytes(photo[:len(photo) // 2] + b"\xff\xd9")
# The header of a 640 x 427 picture claiming 17000 x 17000 pixels.
lying = bytearray(photo)
sof = lying.index(b"\xff\xc0")
lying[sof + 5:sof + 9] = struct.pack(">HH", 17000, 17000)
(OUT / "jpeg_claims_17000.jpg").write_bytes(bytes(lying))
# The same lie on a scale the data cannot be checked against up front
# (1000 x 1000): the decoder runs out of data half way.
lying[sof + 5:sof + 9] = struct.pack(">HH", 1000, 1000)
(OUT / "jpeg_claims_1000.jpg").write_bytes(bytes(lying))
# A progressive picture cut short inside its first scan, end marker put back.
buf = io.BytesIO()
Image.fromarray(noisy_photo(200, 150)).save(buf, format="JPEG", progressive=True)
prog = buf.getvalue()
first_scan = prog.index(b"\xff\xda")
(OUT / "jpeg_progressive_cut.jpg").write_bytes(prog[:first_scan + 200] + b"\xff\xd9")


# A GIF of noise (the LZW table fills up and is cleared again and again), and
# the same with its data cut after the first sub-block, the structure complete.
noise = Image.fromarray(rng.integers(0, 256, (200, 300), dtype=np.uint8), "P")
noise.putpalette(list(rng.integers(0, 256, 768, dtype=np.uint8)))
buf = io.BytesIO()
noise.save(buf, format="GIF")
gif_noise = buf.getvalue()
(OUT / "noise.gif").write_bytes(gif_noise)
descriptor = gif_noise.index(b",", 13 + 768)
data_at = descriptor + 10 + 1  # no local colour table; then the LZW minimum code size
first_block = gif_noise[data_at]
(OUT / "gif_short_data.gif").write_bytes(gif_noise[:data_at + 1 + first_block] + b"\0;")


def bmp_rle(w, h, bpp, compression, data, palette_entries):
    palette = b"".join(bytes((i, 255 - i, (i * 5) % 256, 0)) for i in range(palette_entries))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, len(data), 2835, 2835,
                       palette_entries, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


# About 1 KB of RLE8 runs claiming 16384 x 16384 pixels, without an end.
(OUT / "rle8_claims_16384.bmp").write_bytes(
    bmp_rle(16384, 16384, 8, 1, b"\xff\x07\xff\x09" * 60, 256)[:1300])
# Small RLE bitmaps, complete: runs, an absolute run, a delta, end of line and end of bitmap.
rle8 = (b"\x05\x01\x00\x03\x02\x03\x04\x00" + b"\x00\x00" +  # row 0: 5 x 1, then 2 3 4
        b"\x08\x02\x00\x00" +  # row 1: 8 x 2
        b"\x00\x02\x02\x00" + b"\x03\x05\x00\x00" +  # row 2: skip 2, then 3 x 5
        b"\x08\x06\x00\x01")  # row 3: 8 x 6, end of bitmap
(OUT / "rle8_small.bmp").write_bytes(bmp_rle(8, 4, 8, 1, rle8, 8))
(OUT / "rle8_small_cut.bmp").write_bytes(bmp_rle(8, 4, 8, 1, rle8[:14], 8))
rle4 = (b"\x06\x12\x00\x03\x34\x50\x00\x00" +  # row 0: 1 2 1 2 1 2, then 3 4 5
        b"\x09\x77\x00\x01")  # row 1: 9 x 7, end of bitmap
(OUT / "rle4_small.bmp").write_bytes(bmp_rle(9, 2, 4, 2, rle4, 16))
(OUT / "rle4_claims_16000.bmp").write_bytes(bmp_rle(16000, 16000, 4, 2, rle4[:10] * 50, 16))



def bmp16(w, h, values, masks=None, header=40):
    """A 16-bit bitmap of the given pixel values (row by row, top row first):
    BI_RGB (5-5-5) without masks, else BI_BITFIELDS with the (red, green, blue)
    masks in a header of 40 bytes (masks after it) or 108 (version 4, masks in it)."""
    stride = (w * 2 + 3) // 4 * 4
    rows = b"".join(
        struct.pack("<%dH" % w, *values[y * w:(y + 1) * w]).ljust(stride, b"\0")
        for y in range(h - 1, -1, -1))
    compression = 0 if masks is None else 3
    info = struct.pack("<IiiHHIIiiII", header, w, h, 1, 16, compression, len(rows), 2835, 2835,
                       0, 0)
    if masks is not None:
        info += struct.pack("<III", *masks)
    if header == 108:
        info += struct.pack("<I", 0) + b"sRGB" + b"\0" * 48
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + rows


# 16-bit bitmaps holding every value: 5-6-5 (as most writers make them), 5-6-5 in a
# version 4 header, and the uncompressed 5-5-5 layout.
(OUT / "rgb565.bmp").write_bytes(bmp16(256, 256, list(range(65536)), (0xF800, 0x07E0, 0x001F)))
(OUT / "rgb565_v4.bmp").write_bytes(
    bmp16(256, 256, list(range(65535, -1, -1)), (0xF800, 0x07E0, 0x001F), 108))
(OUT / "rgb555.bmp").write_bytes(bmp16(256, 128, list(range(32768))))

# PDFs.
def draw(page, seed):
    r = page.rect
    page.draw_rect(fitz.Rect(r.x0 + 4, r.y0 + 4, r.x1 - 4, r.y0 + r.height / 3),
                   color=(0.8, 0.1, 0.1), fill=(0.1, 0.3, 0.9), width=1.5)
    page.draw_circle(fitz.Point(r.width / 2, r.height * 0.6), min(r.width, r.height) / 4,
                     color=(0, 0.5, 0), fill=(1, 0.9, 0.2), width=0.7)
    page.draw_line(fitz.Point(0, r.height), fitz.Point(r.width, r.height * 0.4),
                   color=(0, 0, 0), width=0.3)
    page.insert_text(fitz.Point(6, r.height - 8), "Ag %d" % seed, fontsize=11)
    # A DeviceCMYK fill straight in the content stream.
    xref = page.get_contents()[0]
    doc = page.parent
    doc.update_stream(xref, doc.xref_stream(xref) + b"\nq 0.2 0.7 0.1 0.05 k 3 3 20 14 re f Q\n")


doc = fitz.open()
draw(doc.new_page(width=72, height=144), 1)
doc.save(OUT / "page_72x144.pdf")
pdf_72x144 = (OUT / "page_72x144.pdf").read_bytes()

doc = fitz.open()
draw(doc.new_page(width=200, height=100), 2)
draw(doc.new_page(width=300, height=300), 3)
doc.save(OUT / "multipage.pdf")

doc = fitz.open()
draw(doc.new_page(width=100, height=100), 4)
doc.save(OUT / "encrypted_user_password.pdf", encryption=fitz.PDF_ENCRYPT_AES_256,
         user_pw="secret", owner_pw="owner")
doc = fitz.open()
draw(doc.new_page(width=100, height=100), 5)
doc.save(OUT / "encrypted_owner_only.pdf", encryption=fitz.PDF_ENCRYPT_RC4_128, owner_pw="owner")

# Damaged cross-reference table: its offsets overwritten with garbage.
x = pdf_72x144.rindex(b"\nxref\n")
damaged = bytearray(pdf_72x144)
for i in range(x + 30, min(len(damaged) - 40, x + 120)):
    if chr(damaged[i]).isdigit():
        damaged[i] = ord("7")
(OUT / "damaged_xref.pdf").write_bytes(bytes(damaged))
# startxref pointing into the middle of nowhere.
s = pdf_72x144.rindex(b"startxref")
(OUT / "bad_startxref.pdf").write_bytes(pdf_72x144[:s] + b"startxref\n999999\n%%EOF\n")


def handmade_pdf(objects):
    out = b"%PDF-1.4\n"
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return out


(OUT / "zero_pages.pdf").write_bytes(
    handmade_pdf([b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [] /Count 0 >>"]))

# An A0 sheet (fits at 300 dpi) and a 5000 pt square (does not).
for name, w, h in (("a0.pdf", 2384, 3370), ("huge_page.pdf", 5000, 5000)):
    doc = fitz.open()
    page = doc.new_page(width=w, height=h)
    page.draw_line(fitz.Point(0, 0), fitz.Point(w, h), color=(0, 0, 0), width=3)
    page.draw_circle(fitz.Point(w / 2, h / 2), w / 5, color=(0.9, 0, 0), width=5)
    doc.save(OUT / name)


# Pages that take practically forever to render: 300 000 strokes corner to
# corner in one compressed content stream, and a chain of 30 forms each
# drawing the next one twice (2^30 strokes in a file of a few kilobytes).
def stream_object(data, extra=b""):
    packed = zlib.compress(data, 9)
    return b"<< /Length %d /Filter /FlateDecode %s >>\nstream\n%s\nendstream" % (
        len(packed), extra, packed)


strokes = b"0.1 w\n" + b"0 0 m 612 792 l S 612 0 m 0 792 l S\n" * 150000
(OUT / "bomb_strokes.pdf").write_bytes(handmade_pdf([
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
    stream_object(strokes),
]))
depth = 30
forms = [stream_object(b"0 0 m 612 792 l S", b"/Type /XObject /Subtype /Form /BBox [0 0 612 792]")]
for k in range(1, depth):
    forms.append(stream_object(
        b"/F Do /F Do",
        b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
        b"/Resources << /XObject << /F %d 0 R >> >>" % (5 + k - 1)))
(OUT / "bomb_forms.pdf").write_bytes(handmade_pdf([
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
    b"/Resources << /XObject << /F %d 0 R >> >> >>" % (5 + depth - 1),
    stream_object(b"/F Do"),
] + forms))
