#!/usr/bin/env python3
"""Draws bitmap 1531 under BITMAP/, the pictures of the ternary value page's arrangement picker:
six pictures of 29 x 29 side by side, 8 bits a pixel, each a white triangle on the button face grey
with the letter of the data column beside its left side, its right side and below its base.
Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

GREY, BLACK, WHITE = range(3)
PALETTE = [(192, 192, 192), (0, 0, 0), (255, 255, 255)]
W = H = 29

# (left, right, base) letters by picker index; the index is the value the page stores.
LETTERS = ["ZXY", "YZX", "XYZ", "XZY", "ZYX", "YXZ"]

GLYPHS = {
    "X": ["10001", "01010", "00100", "01010", "10001"],
    "Y": ["10001", "01010", "00100", "00100", "00100"],
    "Z": ["11111", "00010", "00100", "01000", "11111"],
}

APEX, BASE_L, BASE_R = (14, 3), (5, 19), (23, 19)


def inside(x, y):
    if y < APEX[1] or y > BASE_L[1]:
        return False
    t = (y - APEX[1]) / (BASE_L[1] - APEX[1])
    half = t * (BASE_R[0] - BASE_L[0]) / 2
    return APEX[0] - half <= x <= APEX[0] + half


def picture(letters):
    px = [[GREY] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if inside(x, y):
                edge = not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y - 1) and inside(x, y + 1))
                px[y][x] = BLACK if edge else WHITE
    for letter, (ox, oy) in zip(letters, ((1, 7), (23, 7), (12, 22))):
        for dy, row in enumerate(GLYPHS[letter]):
            for dx, bit in enumerate(row):
                if bit == "1":
                    px[oy + dy][ox + dx] = BLACK
    return px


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


images = [picture(l) for l in LETTERS]
rows = [sum((img[y] for img in images), []) for y in range(H)]
(root / "BITMAP" / "1531").write_bytes(png8(rows))
