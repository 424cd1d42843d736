#!/usr/bin/env python3
"""Draws the item images of the canvas menu button's drop-down list, bitmap 2890 under BITMAP/:
two images of 16 x 16 pixels side by side, 4 bits a pixel, on light grey (the menu's mask
colour). Image 0 is a blank page (the list writes the canvas number over it), image 1 the same
page with a plus for the add item. Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

GREY, BLACK, WHITE, DARK = 0, 1, 2, 3
PALETTE = [(192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 128)]


def page():
    px = [[GREY] * 16 for _ in range(16)]
    for y in range(1, 15):
        for x in range(2, 14):
            edge = y in (1, 14) or x in (2, 13)
            px[y][x] = BLACK if edge else WHITE
    return px


def plus(px):
    for i in range(9, 16):
        px[12][i - 1] = DARK
        px[i - 1][11] = DARK
    for i in range(8, 16):
        px[11][i - 1] = DARK
        px[i - 1][12] = DARK
    return px


def strip(images):
    return [sum((img[y] for img in images), []) for y in range(16)]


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


(root / "BITMAP" / "2890").write_bytes(png4(strip([page(), plus(page())])))
