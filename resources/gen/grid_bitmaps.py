#!/usr/bin/env python3
"""Draws the data sheet's corner button pictures as PNG files under BITMAP/: 5148, the large one
(24 x 24), for a corner wider and higher than 32 pixels, and 5150, the small one (12 x 12), for a
smaller corner. Each is a little sheet of cells with its heading row and column shaded, on the
(192, 192, 192) face colour that the program maps to the system's 3D face. Pure Python 3 (zlib
and struct); run it again after changing a drawing."""
import pathlib
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent
out = here.parent / "BITMAP"

FACE = (192, 192, 192)
WHITE = (255, 255, 255)
LINE = (128, 128, 128)
DARK = (0, 0, 0)
HEAD = (160, 176, 208)


def sheet(size, cell):
    px = [[FACE] * size for _ in range(size)]
    left, top, right, bottom = 1, 1, size - 2, size - 2
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            head = x < left + cell or y < top + cell
            px[y][x] = HEAD if head else WHITE
    # The cell lines, then the frame.
    for x in range(left, right + 1, cell):
        for y in range(top, bottom + 1):
            px[y][x] = LINE
    for y in range(top, bottom + 1, cell):
        for x in range(left, right + 1):
            px[y][x] = LINE
    for x in range(left, right + 1):
        px[top][x] = px[bottom][x] = DARK
    for y in range(top, bottom + 1):
        px[y][left] = px[y][right] = DARK
    return px


def png(px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


BITMAPS = {
    5148: sheet(24, 5),
    5150: sheet(12, 3),
}


def main():
    out.mkdir(exist_ok=True)
    for number, px in sorted(BITMAPS.items()):
        (out / str(number)).write_bytes(png(px))


if __name__ == "__main__":
    main()
