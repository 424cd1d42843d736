#!/usr/bin/env python3
"""Draws the document navigator's image strip, BITMAP/18200 (its own number 182 is a wizard band
picture here): fourteen 16 x 16 images on the 3D
grey (192, 192, 192), which the loader maps to the window colour. 0 the slides tree's root (a
stack of documents), 1 a document, 2 a slide, 3 a chart, 4 a chart comment, 5 a style set,
6 a backgrounds folder, 7 a layouts folder, 8 a background, 9 a layout, 10 a colour set,
11 a blank page, 12 a data sheet, 13 the data tree's root. Pure Python 3 (zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent
FACE = (192, 192, 192)
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
BLUE, RED, GREEN, YELLOW = (0, 0, 200), (200, 0, 0), (0, 128, 0), (255, 220, 0)
GREY, NAVY, TEAL = (128, 128, 128), (0, 0, 128), (0, 128, 128)


def png(px):
    height, width = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def canvas():
    return [[FACE] * 16 for _ in range(16)]


def rect(px, l, t, r, b, c):
    for y in range(t, b):
        for x in range(l, r):
            px[y][x] = c


def frame(px, l, t, r, b, edge, fill):
    rect(px, l, t, r, b, edge)
    rect(px, l + 1, t + 1, r - 1, b - 1, fill)


def page(px, l=3, t=1, r=13, b=15):
    frame(px, l, t, r, b, BLACK, WHITE)
    # The folded corner.
    rect(px, r - 3, t, r, t + 1, FACE)
    rect(px, r - 1, t, r, t + 3, FACE)
    rect(px, r - 3, t + 1, r - 2, t + 3, BLACK)
    rect(px, r - 3, t + 3, r - 1, t + 4, BLACK)


def lines(px, l, t, r, n, c=GREY):
    for i in range(n):
        rect(px, l, t + 2 * i, r, t + 2 * i + 1, c)


def documents_root():
    px = canvas()
    for k in (0, 2, 4):
        frame(px, 1 + k, 1 + k, 11 + k, 11 + k, BLACK, WHITE)
    lines(px, 7, 8, 13, 3)
    return px


def document():
    px = canvas()
    page(px)
    lines(px, 5, 5, 11, 4)
    return px


def slide():
    px = canvas()
    frame(px, 1, 3, 15, 13, BLACK, WHITE)
    rect(px, 3, 5, 13, 6, NAVY)
    lines(px, 3, 8, 10, 2)
    return px


def chart():
    px = canvas()
    frame(px, 1, 1, 15, 15, BLACK, WHITE)
    for i, (h, c) in enumerate([(5, BLUE), (9, RED), (7, GREEN)]):
        rect(px, 3 + i * 4, 13 - h, 6 + i * 4, 13, c)
    return px


def comment():
    px = canvas()
    frame(px, 1, 2, 15, 11, BLACK, YELLOW)
    rect(px, 4, 11, 6, 14, BLACK)
    lines(px, 3, 4, 13, 3, BLACK)
    return px


def style_set():
    px = canvas()
    frame(px, 1, 1, 10, 10, BLACK, TEAL)
    frame(px, 6, 6, 15, 15, BLACK, YELLOW)
    return px


def folder(mark):
    px = canvas()
    frame(px, 1, 3, 7, 6, BLACK, YELLOW)
    frame(px, 1, 5, 15, 14, BLACK, YELLOW)
    rect(px, 6, 8, 11, 12, mark)
    return px


def background():
    px = canvas()
    frame(px, 1, 3, 15, 13, BLACK, (160, 200, 255))
    rect(px, 2, 9, 14, 12, GREEN)
    return px


def layout():
    px = canvas()
    frame(px, 1, 3, 15, 13, BLACK, WHITE)
    frame(px, 3, 5, 13, 7, GREY, WHITE)
    frame(px, 3, 8, 13, 12, GREY, WHITE)
    return px


def colours():
    px = canvas()
    for i, c in enumerate([RED, GREEN, BLUE, YELLOW]):
        x, y = 2 + (i % 2) * 6, 2 + (i // 2) * 6
        frame(px, x, y, x + 6, y + 6, BLACK, c)
    return px


def blank():
    px = canvas()
    frame(px, 1, 3, 15, 13, GREY, WHITE)
    return px


def data_sheet():
    px = canvas()
    frame(px, 1, 2, 15, 14, BLACK, WHITE)
    rect(px, 2, 3, 14, 5, GREY)
    for x in (5, 10):
        rect(px, x, 3, x + 1, 13, GREY)
    for y in (7, 10):
        rect(px, 2, y, 14, y + 1, GREY)
    return px


def data_root():
    px = canvas()
    for k in (0, 3):
        frame(px, 1 + k, 1 + k, 12 + k, 12 + k, BLACK, WHITE)
    rect(px, 5, 5, 14, 7, GREY)
    rect(px, 8, 5, 9, 14, GREY)
    return px


images = [documents_root(), document(), slide(), chart(), comment(), style_set(), folder(NAVY),
          folder(RED), background(), layout(), colours(), blank(), data_sheet(), data_root()]
strip = [sum((img[y] for img in images), []) for y in range(16)]
(root / "BITMAP" / "18200").write_bytes(png(strip))
