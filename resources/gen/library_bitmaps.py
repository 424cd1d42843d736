#!/usr/bin/env python3
"""Draws the library bar's images under BITMAP/: the tab images of the chart template list (320)
and the picture list (322), 16 x 16 on white, and the badge (338) that marks a thumbnail whose
item carries cell tables and data links, 12 x 12. Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent


def png(px):
    height, width = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def canvas(w, h, c=(255, 255, 255)):
    return [[c] * w for _ in range(h)]


def rect(px, l, t, r, b, c):
    for y in range(t, b):
        for x in range(l, r):
            px[y][x] = c


def chart_tab():
    px = canvas(16, 16)
    rect(px, 1, 14, 15, 15, (0, 0, 0))
    rect(px, 1, 1, 2, 15, (0, 0, 0))
    for i, (h, c) in enumerate([(6, (0, 0, 255)), (10, (255, 0, 0)), (4, (0, 128, 0))]):
        rect(px, 3 + i * 4, 14 - h, 6 + i * 4, 14, c)
    return px


def picture_tab():
    px = canvas(16, 16)
    rect(px, 1, 2, 15, 14, (0, 0, 0))
    rect(px, 2, 3, 14, 13, (0, 255, 255))
    for i in range(6):
        rect(px, 3 + i, 12 - i, 13 - i, 13 - i, (0, 128, 0))
    rect(px, 10, 4, 13, 7, (255, 255, 0))
    return px


def badge():
    px = canvas(12, 12, (0, 0, 128))
    # A small grid: the cell tables the item keeps.
    for k in (4, 8):
        rect(px, k, 1, k + 1, 11, (255, 255, 255))
        rect(px, 1, k, 11, k + 1, (255, 255, 255))
    return px


for number, draw in ((320, chart_tab), (322, picture_tab), (338, badge)):
    (root / "BITMAP" / str(number)).write_bytes(png(draw()))
