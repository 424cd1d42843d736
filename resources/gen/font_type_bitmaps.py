#!/usr/bin/env python3
"""Draws the font type strip and the alignment images under BITMAP/.

2845 and 2869 (the same strip): ten images of 14 x 14 pixels side by side, 8 bits a pixel. Image
2n is the grey form and 2n + 1 the coloured form of one type: n = 0 TrueType (a double T), 1 device
font (a printer), 2 raster font (a monitor), 3 vector font (a pen nib), 4 OpenType (an O). White
is the image list's mask colour.

2923: three images of 24 x 24 pixels, left, centred and right aligned lines of text.

Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

WHITE, GREY, DARK, BLUE, TEAL, RED, BLACK, FACE = range(8)
PALETTE = [(255, 255, 255), (160, 160, 160), (96, 96, 96), (0, 64, 192), (0, 128, 128), (200, 0, 0),
           (0, 0, 0), (192, 192, 192)]


def blank(w, h, colour=WHITE):
    return [[colour] * w for _ in range(h)]


def rect(px, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[y][x] = colour


def frame(px, x0, y0, x1, y1, colour):
    for x in range(x0, x1):
        px[y0][x] = px[y1 - 1][x] = colour
    for y in range(y0, y1):
        px[y][x0] = px[y][x1 - 1] = colour


def truetype(c1, c2):
    px = blank(14, 14)
    # Two overlapping Ts, the back one lighter.
    rect(px, 1, 1, 9, 3, c1)
    rect(px, 4, 1, 6, 10, c1)
    rect(px, 5, 4, 13, 6, c2)
    rect(px, 8, 4, 10, 13, c2)
    return px


def printer(c1, c2):
    px = blank(14, 14)
    rect(px, 4, 1, 10, 5, WHITE)
    frame(px, 4, 1, 10, 5, c1)
    rect(px, 1, 5, 13, 11, c2)
    frame(px, 1, 5, 13, 11, c1)
    rect(px, 4, 11, 10, 13, c1)
    return px


def monitor(c1, c2):
    px = blank(14, 14)
    frame(px, 1, 1, 13, 10, c1)
    rect(px, 2, 2, 12, 9, c2)
    rect(px, 6, 10, 8, 12, c1)
    rect(px, 3, 12, 11, 13, c1)
    return px


def pen(c1, c2):
    px = blank(14, 14)
    for i in range(9):
        rect(px, 3 + i, 10 - i, 5 + i, 12 - i, c2)
    px[12][2] = px[11][2] = px[12][3] = c1
    return px


def opentype(c1, c2):
    px = blank(14, 14)
    for y in range(14):
        for x in range(14):
            d = (x - 6.5) ** 2 + (y - 6.5) ** 2
            if 16 <= d <= 40:
                px[y][x] = c2 if x < 7 else c1
    return px


def alignment(mode):
    px = blank(24, 24, FACE)
    for i, width in enumerate([18, 12, 16, 10, 18, 8]):
        y = 3 + 3 * i
        x0 = 3 if mode == 0 else (24 - width) // 2 if mode == 1 else 21 - width
        rect(px, x0, y, x0 + width, y + 2, BLACK)
    return px


def strip(images):
    return [sum((img[y] for img in images), []) for y in range(len(images[0]))]


def png8(px):
    height, width = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(row) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


types = []
for draw, colours in [(truetype, (TEAL, BLUE)), (printer, (BLACK, BLUE)), (monitor, (BLACK, TEAL)),
                      (pen, (BLACK, RED)), (opentype, (BLUE, RED))]:
    types.append(draw(DARK, GREY))
    types.append(draw(*colours))
font_strip = png8(strip(types))
(root / "BITMAP" / "2845").write_bytes(font_strip)
(root / "BITMAP" / "2869").write_bytes(font_strip)
(root / "BITMAP" / "2923").write_bytes(png8(strip([alignment(m) for m in range(3)])))
