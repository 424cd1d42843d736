#!/usr/bin/env python3
"""Draws the drawing window's cursors as 32 x 32 RGBA PNG files under CURSOR/: black lines with a
white edge on transparent pixels, the hot spot in a "HotSpot" text chunk ("x,y"). The tools show a
cross-hair with the tool's shape beside it; the zoom cursors a magnifier with a plus or a minus.
Pure Python 3 (zlib and struct); run it again after changing a drawing."""
import math
import pathlib
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent
out = here.parent / "CURSOR"

SIZE = 32
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


class Cursor:
    def __init__(self, hot):
        self.hot = hot
        self.px = [[CLEAR] * SIZE for _ in range(SIZE)]
        self.ink = set()

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink.add((x, y))

    def line(self, x0, y0, x1, y1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, closed=False):
        pts = list(points) + ([points[0]] if closed else [])
        for a, b in zip(pts, pts[1:]):
            self.line(*a, *b)

    def rect(self, x0, y0, x1, y1):
        self.polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], closed=True)

    def ellipse(self, x0, y0, x1, y1, steps=48):
        cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        rx, ry = (x1 - x0) / 2.0, (y1 - y0) / 2.0
        pts = [(round(cx + rx * math.cos(2 * math.pi * i / steps)),
                round(cy + ry * math.sin(2 * math.pi * i / steps))) for i in range(steps)]
        self.polyline(pts, closed=True)

    def curve(self, points, steps=24):
        # A quadratic or cubic Bezier through its control points.
        def at(t):
            p = list(points)
            while len(p) > 1:
                p = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(p, p[1:])]
            return round(p[0][0]), round(p[0][1])
        self.polyline([at(i / steps) for i in range(steps + 1)])

    def cross(self):
        x, y = self.hot
        self.line(x - 7, y, x - 2, y)
        self.line(x + 2, y, x + 7, y)
        self.line(x, y - 7, x, y - 2)
        self.line(x, y + 2, x, y + 7)

    def png(self):
        for (x, y) in self.ink:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE and (x + dx, y + dy) not in self.ink:
                        self.px[y + dy][x + dx] = WHITE
        for (x, y) in self.ink:
            self.px[y][x] = BLACK
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        text = b"HotSpot\0" + ("%d,%d" % self.hot).encode()
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", text)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tool(draw):
    c = Cursor((8, 8))
    c.cross()
    draw(c)
    return c


def magnifier(plus):
    c = Cursor((12, 12))
    c.ellipse(5, 5, 19, 19)
    c.line(18, 18, 27, 27)
    c.line(19, 18, 28, 27)
    c.line(18, 19, 27, 28)
    c.line(9, 12, 15, 12)
    if plus:
        c.line(12, 9, 12, 15)
    return c


def four_arrows():
    c = Cursor((15, 15))
    c.line(15, 3, 15, 27)
    c.line(3, 15, 27, 15)
    for (x, y, dx, dy) in ((15, 3, 1, 1), (15, 27, 1, -1), (3, 15, 1, 1), (27, 15, -1, 1)):
        if x == 15:
            c.line(x, y, x - 3, y + 3 * dy)
            c.line(x, y, x + 3, y + 3 * dy)
        else:
            c.line(x, y, x + 3 * dx, y - 3)
            c.line(x, y, x + 3 * dx, y + 3)
    c.rect(13, 13, 17, 17)
    return c


def chart_place(c):
    c.line(14, 14, 14, 28)
    c.line(14, 28, 28, 28)
    c.rect(16, 22, 18, 27)
    c.rect(20, 18, 22, 27)
    c.rect(24, 20, 26, 27)


def heading_arrow(direction):
    # A filled arrow pointing along the row (right) or down the column, the hot spot at its tip.
    c = Cursor((27, 15) if direction == "right" else (15, 27) if direction == "down" else (24, 24))
    if direction == "right":
        for y in range(13, 18):
            c.line(6, y, 19, y)
        for i in range(0, 8):
            c.line(19 + i, 8 + i, 19 + i, 22 - i)
    elif direction == "down":
        for x in range(13, 18):
            c.line(x, 6, x, 19)
        for i in range(0, 8):
            c.line(8 + i, 19 + i, 22 - i, 19 + i)
    else:
        # The corner: down and right, towards the whole sheet.
        for i in range(-1, 2):
            c.line(6 + i, 6, 20 + i, 20)
        for i in range(0, 8):
            c.line(24 - i, 14 + i - 1, 24 - i, 24)
            c.line(14 + i - 1, 24 - i, 24, 24 - i)
    return c


def drag_cells(copy):
    # The pointer with the dragged cells below it; a copy carries a plus beside them.
    c = Cursor((1, 1))
    c.polyline([(1, 1), (1, 16), (5, 12), (8, 19), (10, 18), (7, 11), (12, 11)], closed=True)
    c.rect(8, 20, 20, 28)
    c.line(14, 20, 14, 28)
    if copy:
        c.line(22, 24, 28, 24)
        c.line(25, 21, 25, 27)
    return c


CURSORS = {
    261: heading_arrow("right"),  # row headings
    267: heading_arrow("down"),  # column headings
    263: heading_arrow("corner"),  # corner button
    239: drag_cells(False),  # cells dragged to be moved
    265: drag_cells(True),  # cells dragged to be copied
    122: tool(lambda c: (c.line(16, 16, 26, 16), c.line(21, 16, 21, 28), c.line(19, 28, 23, 28))),  # text
    126: tool(lambda c: (c.line(14, 28, 28, 14), c.line(28, 14, 22, 15), c.line(28, 14, 27, 20))),  # arrow
    123: tool(lambda c: c.line(14, 28, 28, 14)),  # line
    247: tool(lambda c: (c.curve([(14, 28), (16, 12), (26, 30), (28, 14)]), c.rect(13, 27, 15, 29),
                         c.rect(27, 13, 29, 15))),  # Bezier curve
    125: tool(lambda c: c.curve([(14, 28), (20, 8), (28, 26)])),  # curve
    127: tool(lambda c: c.polyline([(14, 26), (16, 20), (19, 24), (21, 16), (24, 22), (26, 15), (28, 19)])),
    124: tool(lambda c: c.rect(14, 16, 28, 27)),  # rectangle
    128: tool(lambda c: c.polyline([(17, 16), (25, 16), (28, 19), (28, 24), (25, 27), (17, 27), (14, 24),
                                    (14, 19)], closed=True)),  # rounded rectangle
    130: tool(lambda c: c.polyline([(14, 20), (21, 14), (28, 19), (25, 28), (16, 27)], closed=True)),
    129: tool(lambda c: c.ellipse(14, 15, 28, 28)),  # oval
    117: tool(lambda c: (c.line(16, 16, 28, 28), c.line(16, 16, 16, 24), c.line(16, 16, 24, 16))),
    120: tool(lambda c: (c.rect(15, 15, 20, 20), c.rect(22, 22, 27, 27))),
    119: tool(lambda c: (c.ellipse(15, 15, 27, 27), c.line(21, 18, 21, 24), c.line(18, 21, 24, 21))),
    131: tool(lambda c: (c.rect(14, 14, 28, 28), c.line(14, 21, 28, 21), c.line(21, 14, 21, 28))),
    132: four_arrows(),  # over a handle
    121: tool(chart_place),  # a pending chart placement
    136: magnifier(True),
    135: magnifier(False),
    # The layout editing view's placeholder tools, and its own zoom-out cursor.
    2296: tool(lambda c: (c.line(15, 16, 27, 16), c.line(15, 17, 27, 17), c.line(21, 16, 21, 28),
                          c.line(20, 16, 20, 28))),  # title
    2292: tool(lambda c: (c.line(14, 16, 28, 16), c.line(14, 20, 28, 20), c.line(14, 24, 28, 24),
                          c.line(14, 28, 22, 28))),  # text
    2289: tool(lambda c: (c.rect(15, 22, 17, 28), c.rect(20, 17, 22, 28), c.rect(25, 20, 27, 28))),  # chart
    2293: tool(lambda c: (c.rect(14, 15, 28, 28), c.polyline([(15, 27), (19, 21), (22, 24), (24, 20),
                                                               (27, 27)]))),  # graphic
    2284: tool(lambda c: (c.rect(14, 16, 15, 17), c.line(18, 16, 28, 16), c.rect(14, 21, 15, 22),
                          c.line(18, 21, 28, 21), c.rect(14, 26, 15, 27), c.line(18, 26, 28, 26))),  # bullets
    2288: magnifier(False),
}


def main():
    out.mkdir(exist_ok=True)
    for number, cursor in sorted(CURSORS.items()):
        (out / str(number)).write_bytes(cursor.png())


if __name__ == "__main__":
    main()
