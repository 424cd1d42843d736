#!/usr/bin/env python3
"""Draws the five pictures of the start-up dialog's buttons into share/pw7/Resources/ as 24-bit
BMP files, 40 x 36. The first pixel's colour (magenta) is the key the dialog shows as the button
face. Pure Python 3 (struct)."""
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parent.parent.parent
out = root / "share" / "pw7" / "Resources"
W, H = 40, 36
KEY = (255, 0, 255)
BLACK, WHITE, GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)
BLUE, RED, GREEN, YELLOW = (0, 64, 200), (210, 40, 40), (0, 150, 60), (240, 200, 40)


def canvas():
    return [[KEY] * W for _ in range(H)]


def rect(px, l, t, r, b, c):
    for y in range(max(t, 0), min(b, H)):
        for x in range(max(l, 0), min(r, W)):
            px[y][x] = c


def frame(px, l, t, r, b, c):
    rect(px, l, t, r, t + 1, c)
    rect(px, l, b - 1, r, b, c)
    rect(px, l, t, l + 1, b, c)
    rect(px, r - 1, t, r, b, c)


def sheet(px, l, t, r, b):
    rect(px, l, t, r, b, WHITE)
    frame(px, l, t, r, b, BLACK)
    for y in range(t + 5, b - 1, 5):
        rect(px, l + 1, y, r - 1, y + 1, GREY)
    for x in range(l + 8, r - 1, 8):
        rect(px, x, t + 1, x + 1, b - 1, GREY)


def page(px, l, t, r, b):
    rect(px, l, t, r, b, WHITE)
    frame(px, l, t, r, b, BLACK)
    rect(px, r - 6, t, r, t + 1, KEY)
    for i in range(6):
        px[t + i][r - 6 + i] = BLACK


def import_data():
    px = canvas()
    sheet(px, 12, 8, 38, 34)
    # An arrow into the sheet.
    rect(px, 1, 19, 12, 23, BLUE)
    for i in range(6):
        rect(px, 10 + i, 15 + i, 11 + i, 27 - i, BLUE)
    return px


def enter_data():
    px = canvas()
    sheet(px, 3, 4, 33, 32)
    rect(px, 12, 10, 19, 14, YELLOW)
    frame(px, 11, 9, 20, 15, BLACK)
    # A pencil across the corner.
    for i in range(12):
        rect(px, 24 + i - 1, 30 - i - 2, 24 + i + 2, 30 - i + 1, RED)
    return px


def create_chart():
    px = canvas()
    rect(px, 4, 32, 36, 33, BLACK)
    rect(px, 4, 4, 5, 33, BLACK)
    for i, (h, c) in enumerate([(12, BLUE), (22, RED), (16, GREEN), (26, YELLOW)]):
        rect(px, 8 + i * 7, 32 - h, 13 + i * 7, 32, c)
        frame(px, 8 + i * 7, 32 - h, 13 + i * 7, 32, BLACK)
    return px


def new_document():
    px = canvas()
    page(px, 9, 3, 31, 33)
    # A small star: new.
    rect(px, 2, 8, 11, 10, YELLOW)
    rect(px, 5, 5, 7, 13, YELLOW)
    return px


def open_document():
    px = canvas()
    # A folder with a page in it.
    rect(px, 3, 10, 16, 14, YELLOW)
    page(px, 10, 4, 30, 24)
    rect(px, 3, 14, 37, 32, YELLOW)
    frame(px, 3, 14, 37, 32, BLACK)
    return px


def bmp(px):
    row = (W * 3 + 3) & ~3
    data = b"".join(bytes(v for p in line for v in (p[2], p[1], p[0])) + b"\0" * (row - W * 3)
                    for line in reversed(px))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in [("import_data", import_data), ("enter_data", enter_data),
                       ("create_chart", create_chart), ("new_document", new_document),
                       ("open_document", open_document)]:
        (out / (name + ".bmp")).write_bytes(bmp(draw()))


if __name__ == "__main__":
    main()
