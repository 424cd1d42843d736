#!/usr/bin/env python3
"""Draws the pictures of the 3D options pages under BITMAP/, 4 bits a pixel:
2935, the plane preview of the grids page: seven pictures of 50 x 50 side by side and 13 spare
columns (363 x 50) on the mask colour (0, 128, 128); picture i is the wire box with plane i of
the page's list (west, north, bottom, south, east, top) filled, picture 6 the box alone.
446, 2939, 2943, 2947, the drop-line samples of the elements page (84 x 95): points in the box
with their lines to the XY, YZ or XZ plane, or none.
2951, 2952 (65 x 64) and 2953 (64 x 65), the symbol-direction samples: a disc in the box
facing the XY, YZ or XZ plane.
Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

TEAL, BLACK, DARK, BLUE, RED, WHITE, GREY, YELLOW = range(8)
PALETTE = [(0, 128, 128), (0, 0, 0), (128, 128, 128), (0, 0, 192), (192, 0, 0), (255, 255, 255),
           (192, 192, 192), (255, 255, 128)]


def canvas(w, h, colour):
    return [[colour] * w for _ in range(h)]


def line(px, a, b, colour, thick=1):
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        for dx in range(thick):
            for dy in range(thick):
                if 0 <= y + dy < len(px) and 0 <= x + dx < len(px[0]):
                    px[y + dy][x + dx] = colour


def fill_polygon(px, pts, colour):
    ys = [p[1] for p in pts]
    for y in range(min(ys), max(ys) + 1):
        xs = []
        for i in range(len(pts)):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
            if y0 == y1:
                continue
            if min(y0, y1) <= y < max(y0, y1):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for j in range(0, len(xs) - 1, 2):
            for x in range(round(xs[j]), round(xs[j + 1]) + 1):
                if 0 <= y < len(px) and 0 <= x < len(px[0]):
                    px[y][x] = colour


def disc(px, cx, cy, rx, ry, colour):
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if ((x - cx) / max(rx, 0.5)) ** 2 + ((y - cy) / max(ry, 0.5)) ** 2 <= 1.0:
                if 0 <= y < len(px) and 0 <= x < len(px[0]):
                    px[y][x] = colour


class Box:
    """A wire box seen from the front, above and the left: front face f, back face shifted."""

    def __init__(self, x, y, size, depth):
        self.f = [(x, y), (x + size, y), (x + size, y + size), (x, y + size)]
        self.b = [(px + depth, py - depth) for px, py in self.f]

    def planes(self):
        f, b = self.f, self.b
        # West, north (back), bottom, south (front), east, top.
        return [[f[0], b[0], b[3], f[3]], [b[0], b[1], b[2], b[3]], [f[3], f[2], b[2], b[3]],
                [f[0], f[1], f[2], f[3]], [f[1], b[1], b[2], f[2]], [f[0], f[1], b[1], b[0]]]

    def draw(self, px, colour):
        f, b = self.f, self.b
        for i in range(4):
            line(px, f[i], f[(i + 1) % 4], colour)
            line(px, b[i], b[(i + 1) % 4], colour)
            line(px, f[i], b[i], colour)


def plane_picture(i):
    px = canvas(50, 50, TEAL)
    box = Box(6, 18, 26, 12)
    if i < 6:
        fill_polygon(px, box.planes()[i], YELLOW)
    box.draw(px, BLACK)
    return px


def strip(images, spare):
    h = len(images[0])
    return [sum((img[y] for img in images), []) + [TEAL] * spare for y in range(h)]


POINTS = [(0.3, 0.3, 0.6), (0.7, 0.5, 0.3), (0.5, 0.8, 0.7)]  # x across, y up, z deep


def drop_picture(kind):
    w, h = 84, 95
    px = canvas(w, h, GREY)
    box = Box(10, 34, 48, 20)
    box.draw(px, DARK)
    x0, y0 = box.f[3]

    def at(x, y, z):
        return (round(x0 + x * 48 + z * 20), round(y0 - y * 48 - z * 20))

    for x, y, z in POINTS:
        p = at(x, y, z)
        if kind == 0:
            line(px, p, at(x, 0, z), BLUE)
        elif kind == 1:
            line(px, p, at(0, y, z), BLUE)
        elif kind == 2:
            line(px, p, at(x, y, 1), BLUE)
        disc(px, p[0], p[1], 2, 2, RED)
    return px


def symbol_picture(kind, w, h):
    px = canvas(w, h, GREY)
    box = Box(8, 22 if h > 64 else 21, 36, 14)
    box.draw(px, DARK)
    cx, cy = 8 + 18 + 7, (22 if h > 64 else 21) + 18 - 7
    if kind == 0:
        disc(px, cx, cy, 9, 9, RED)      # facing the front (XY)
    elif kind == 1:
        disc(px, cx, cy, 4, 9, RED)      # turned to the side wall (YZ)
    else:
        disc(px, cx, cy, 9, 4, RED)      # lying towards the floor (XZ)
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


out = root / "BITMAP"
(out / "2935").write_bytes(png4(strip([plane_picture(i) for i in range(7)], 13)))
for kind, bitmap_id in enumerate((446, 2939, 2943, 2947)):
    (out / str(bitmap_id)).write_bytes(png4(drop_picture(kind)))
for kind, (bitmap_id, w, h) in enumerate(((2951, 65, 64), (2952, 65, 64), (2953, 64, 65))):
    (out / str(bitmap_id)).write_bytes(png4(symbol_picture(kind, w, h)))
