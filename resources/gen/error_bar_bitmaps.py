#!/usr/bin/env python3
"""Draws the pictures of the error bar page's four side choices under BITMAP/, 60 x 59 on the
button face grey, 4 bits a pixel: three columns of points, each with its bar drawn on both sides
alike (377), on the lower side only (378), on both sides at different lengths (379) and on the
upper side only (380); 433 to 436 are the same four in greys for a page that is switched off
(433 lower, 434 upper, 435 equal, 436 unequal). Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

GREY, BLACK, DARK, BLUE, RED, WHITE = range(6)
PALETTE = [(192, 192, 192), (0, 0, 0), (128, 128, 128), (0, 0, 192), (192, 0, 0), (255, 255, 255)]
W, H = 60, 59
# Point x, point y, upper length, lower length of the unequal picture.
POINTS = [(14, 34, 9, 15), (30, 22, 13, 8), (46, 30, 7, 12)]


def rect(px, l, t, r, b, c):
    for y in range(max(t, 0), min(b, H)):
        for x in range(max(l, 0), min(r, W)):
            px[y][x] = c


def picture(side, disabled):
    px = [[GREY] * W for _ in range(H)]
    ink = DARK if disabled else BLACK
    bar = DARK if disabled else RED
    dot = WHITE if disabled else BLUE
    # Axes.
    rect(px, 4, 52, 57, 53, ink)
    rect(px, 4, 4, 5, 53, ink)
    for x, y, up, down in POINTS:
        if side == "equal":
            up = down = 10
        upper = up if side in ("equal", "unequal", "upper") else 0
        lower = down if side in ("equal", "unequal", "lower") else 0
        rect(px, x, y - upper, x + 1, y + lower + 1, bar)
        if upper:
            rect(px, x - 3, y - upper, x + 4, y - upper + 1, bar)
        if lower:
            rect(px, x - 3, y + lower, x + 4, y + lower + 1, bar)
        rect(px, x - 2, y - 2, x + 3, y + 3, ink)
        rect(px, x - 1, y - 1, x + 2, y + 2, dot)
    return px


def png4(px):
    height, width = len(px), len(px[0])
    raw = b""
    for row in px:
        packed = bytes((row[x] << 4) | (row[x + 1] if x + 1 < width else 0) for x in range(0, width, 2))
        raw += b"\0" + packed

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


for bitmap_id, side, disabled in ((377, "equal", False), (378, "lower", False), (379, "unequal", False),
                                  (380, "upper", False), (433, "lower", True), (434, "upper", True),
                                  (435, "equal", True), (436, "unequal", True)):
    (root / "BITMAP" / str(bitmap_id)).write_bytes(png4(picture(side, disabled)))
