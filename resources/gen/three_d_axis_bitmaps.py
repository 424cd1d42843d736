#!/usr/bin/env python3
"""Draws the pictures of the 3D axis pages' picture pickers, bitmaps 342, 343 and 344 under
BITMAP/: five pictures of 50 x 50 side by side on the button face grey, 4 bits a pixel. Each
picture is a wire box seen from above and the left with one place of the axis drawn strong:
342 the axis on one of the box's edges, 343 the axis' labels beside one edge, 344 the plane the
axis' grid lines lie in. Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

GREY, BLACK, DARK, BLUE, RED, WHITE = range(6)
PALETTE = [(192, 192, 192), (0, 0, 0), (128, 128, 128), (0, 0, 192), (192, 0, 0), (255, 255, 255)]
W = H = 50

# The box: front face and the back face shifted up and right.
F = [(8, 20), (32, 20), (32, 44), (8, 44)]
B = [(x + 10, y - 12) for x, y in F]
EDGES = [(F[i], F[(i + 1) % 4]) for i in range(4)] + [(B[i], B[(i + 1) % 4]) for i in range(4)] + \
        [(F[i], B[i]) for i in range(4)]


def line(px, a, b, colour, thick=1):
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        for dx in range(thick):
            for dy in range(thick):
                if 0 <= x + dx < W and 0 <= y + dy < H:
                    px[y + dy][x + dx] = colour


def box():
    px = [[GREY] * W for _ in range(H)]
    for a, b in EDGES:
        line(px, a, b, DARK)
    return px


# Edges of the box an axis can lie on, one a picture.
AXIS_EDGES = [(F[3], F[2]), (F[0], F[1]), (B[0], B[1]), (F[2], B[2]), (F[3], B[3])]


def axis_picture(i):
    px = box()
    a, b = AXIS_EDGES[i]
    line(px, a, b, BLUE, 2)
    return px


def label_picture(i):
    px = axis_picture(i)
    a, b = AXIS_EDGES[i]
    # Three short label marks beside the edge, on its outer side.
    for t in (0.2, 0.5, 0.8):
        x = round(a[0] + (b[0] - a[0]) * t)
        y = round(a[1] + (b[1] - a[1]) * t)
        ox, oy = (0, 4) if abs(b[0] - a[0]) > abs(b[1] - a[1]) else (-5, 0)
        if y < 20 and ox == 0:
            oy = -4
        line(px, (x + ox - 1, y + oy), (x + ox + 1, y + oy), BLACK)
    return px


PLANES = [[F[0], F[1], F[2], F[3]], [B[0], B[1], B[2], B[3]], [F[3], F[2], B[2], B[3]],
          [F[0], F[3], B[3], B[0]], [F[1], F[2], B[2], B[1]]]


def grid_picture(i):
    px = box()
    p = PLANES[i]
    for t in (0.25, 0.5, 0.75):
        a = (round(p[0][0] + (p[1][0] - p[0][0]) * t), round(p[0][1] + (p[1][1] - p[0][1]) * t))
        b = (round(p[3][0] + (p[2][0] - p[3][0]) * t), round(p[3][1] + (p[2][1] - p[3][1]) * t))
        line(px, a, b, RED)
    for j in range(4):
        line(px, p[j], p[(j + 1) % 4], RED)
    return px


def strip(images):
    return [sum((img[y] for img in images), []) for y in range(H)]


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


for bitmap_id, picture in ((342, axis_picture), (343, label_picture), (344, grid_picture)):
    (root / "BITMAP" / str(bitmap_id)).write_bytes(png4(strip([picture(i) for i in range(5)])))
