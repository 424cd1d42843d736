#!/usr/bin/env python3
"""Draws the program's icons as RGBA PNG files: its window icon ICON/program-<size>.png, a white
sheet with a folded corner, three bars on a base line and a rising trend line, and the icon of its
documents ICON/document-<size>.png, the same sheet with lines of text over a smaller chart, and the icon of
style-set files ICON/4189, a sheet laid out in a title and three panels at 32 pixels, as the dialogs
that show it draw it. Shapes are given on a
unit square and sampled 4 x 4 times a pixel, so every size is drawn sharp and smooth. Pure
Python 3 (zlib and struct); run it again after changing the drawing."""
import pathlib
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent
out = here.parent / "ICON"
SIZES = (16, 24, 32, 48, 64, 128, 256)
SUB = 4

SHEET = (250, 250, 250)
EDGE = (70, 86, 110)
FOLD = (200, 208, 220)
BARS = [((0.22, 0.58, 0.34, 0.84), (52, 110, 200)),
        ((0.40, 0.42, 0.52, 0.84), (214, 72, 56)),
        ((0.58, 0.30, 0.70, 0.84), (60, 160, 90))]
BASE = (0.16, 0.84, 0.84, 0.87)
TREND = [(0.18, 0.62), (0.46, 0.40), (0.80, 0.20)]
TREND_WIDTH = 0.045
TREND_COLOUR = (240, 170, 30)

TEXT = (150, 160, 176)
DOC_LINES = [(0.22, 0.20, 0.62, 0.25), (0.22, 0.31, 0.74, 0.36), (0.22, 0.42, 0.56, 0.47)]
DOC_BARS = [((0.30, 0.70, 0.42, 0.84), (52, 110, 200)),
            ((0.48, 0.60, 0.60, 0.84), (214, 72, 56)),
            ((0.66, 0.54, 0.78, 0.84), (60, 160, 90))]
DOC_BASE = (0.22, 0.84, 0.84, 0.87)
DOC_AXIS = (0.22, 0.54, 0.25, 0.87)

SET_PANELS = [((0.22, 0.16, 0.80, 0.25), TEXT),
              ((0.22, 0.32, 0.48, 0.58), (52, 110, 200)),
              ((0.54, 0.32, 0.80, 0.58), (214, 72, 56)),
              ((0.22, 0.65, 0.80, 0.85), (60, 160, 90))]

PROGRAM = {"bars": BARS, "base": [BASE], "lines": [], "trend": TREND}
DOCUMENT = {"bars": DOC_BARS, "base": [DOC_BASE, DOC_AXIS], "lines": DOC_LINES, "trend": []}
STYLE_SET = {"bars": SET_PANELS, "base": [], "lines": [], "trend": []}


def in_sheet(x, y):
    # The sheet less its folded top right corner.
    return 0.12 <= x <= 0.88 and 0.06 <= y <= 0.94 and (x - 0.70) - (y - 0.06) <= 0


def in_fold(x, y):
    return x <= 0.88 and y >= 0.06 and (x - 0.70) - (y - 0.06) > 0 and x >= 0.70 and y <= 0.24


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - x, ay + t * dy - y
    return px * px + py * py <= (width / 2) ** 2


def inside(box, x, y):
    l, t, r, b = box
    return l <= x <= r and t <= y <= b


def colour_at(x, y, edge, look):
    if not (in_sheet(x, y) or in_fold(x, y)):
        return None
    trend = look["trend"]
    for a, b in zip(trend, trend[1:]):
        if near_segment(x, y, a, b, TREND_WIDTH):
            return TREND_COLOUR
    if in_fold(x, y):
        return FOLD
    inner = (0.12 + edge <= x <= 0.88 - edge and 0.06 + edge <= y <= 0.94 - edge and
             (x - 0.70) - (y - 0.06) <= -edge * 1.4)
    if not inner:
        return EDGE
    if any(inside(box, x, y) for box in look["base"]):
        return EDGE
    if any(inside(box, x, y) for box in look["lines"]):
        return TEXT
    for box, c in look["bars"]:
        if inside(box, x, y):
            return c
    return SHEET


def draw(size, look):
    edge = max(1.0 / size, 0.03)
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUB):
                for sx in range(SUB):
                    c = colour_at((px + (sx + 0.5) / SUB) / size, (py + (sy + 0.5) / SUB) / size, edge, look)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            if n:
                row += bytes((acc[0] // n, acc[1] // n, acc[2] // n, 255 * n // (SUB * SUB)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


out.mkdir(exist_ok=True)
for s in SIZES:
    (out / f"program-{s}.png").write_bytes(draw(s, PROGRAM))
    (out / f"document-{s}.png").write_bytes(draw(s, DOCUMENT))
(out / "4189").write_bytes(draw(32, STYLE_SET))
