#!/usr/bin/env python3
"""Draws the drop arrows of the palette buttons, bitmap 2847 under BITMAP/: three images of
8 x 4 pixels side by side, 4 bits a pixel, black on light grey (white, the image list's mask
colour, is not used). Image 0 points down, image 1 up, image 2 is image 0 again. Pure Python 3
(zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

GREY, BLACK = 0, 1
PALETTE = [(192, 192, 192), (0, 0, 0)]

# (first column, width) of rows 0 to 3.
DOWN = [(0, 7), (1, 5), (2, 3), (3, 1)]
UP = [(4, 1), (3, 3), (2, 5), (1, 7)]


def image(rows):
    px = [[GREY] * 8 for _ in range(4)]
    for y, (x0, w) in enumerate(rows):
        for x in range(x0, x0 + w):
            px[y][x] = BLACK
    return px


def strip(images):
    return [sum((img[y] for img in images), []) for y in range(4)]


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


(root / "BITMAP" / "2847").write_bytes(png4(strip([image(DOWN), image(UP), image(DOWN)])))

# The symbol button's arrows, bitmap 2931: the same three images.
(root / "BITMAP" / "2931").write_bytes(png4(strip([image(DOWN), image(UP), image(DOWN)])))


def arrow_333():
    """The cascading palette's submenu arrow, 7 x 7: a black right-pointing triangle on grey."""
    spans = [(2, 1), (2, 2), (2, 3), (2, 4), (2, 3), (2, 2), (2, 1)]
    px = [[GREY] * 8 for _ in range(7)]
    for y, (x0, w) in enumerate(spans):
        for x in range(x0, x0 + w):
            px[y][x] = BLACK
    return [row[:7] for row in px]


(root / "BITMAP" / "333").write_bytes(png4(arrow_333()))
