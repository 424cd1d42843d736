#!/usr/bin/env python3
"""Draws the button images of the tool bars as PNG strips under BITMAP/: one image per button of
the TOOLBAR resource (separators skipped), side by side, on the 3D face colour (192, 192, 192)
that the bars treat as transparent. Pictograms are designed on a 16 x 15 grid and drawn at the
strip's image size, so the 24 x 23 strips are the same pictures at one and a half times the size.
Pure Python 3 (zlib and struct); run it again after changing a TOOLBAR file."""
import math
import pathlib
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent
root = here.parent

FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (224, 224, 224)
NAVY = (0, 0, 128)
BLUE = (0, 0, 255)
RED = (255, 0, 0)
MAROON = (128, 0, 0)
GREEN = (0, 128, 0)
LIME = (0, 255, 0)
TEAL = (0, 128, 128)
CYAN = (0, 255, 255)
YELLOW = (255, 255, 0)
OLIVE = (128, 128, 0)
BROWN = (160, 96, 32)
ORANGE = (255, 160, 0)


class Strip:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[FACE] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def png(self):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


class Pen:
    """Draws in the 16 x 15 design grid into one image cell of a strip."""

    def __init__(self, strip, left, width, height):
        self.strip, self.left, self.w, self.h = strip, left, width, height
        self.s = width / 16.0

    # Design cell x covers pixels [floor(x * s), floor((x + 1) * s)); points sit at cell centres.
    def span(self, a, b):
        return int(math.floor(a * self.s)), int(math.floor((b + 1) * self.s)) - 1

    def point(self, x, y):
        return int((x + 0.5) * self.s), int((y + 0.5) * self.s)

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.strip.set(self.left + x, y, c)

    def pixel(self, x, y, c):
        x0, x1 = self.span(x, x)
        y0, y1 = self.span(y, y)
        for py in range(y0, y1 + 1):
            for px in range(x0, x1 + 1):
                self.dot(px, py, c)

    def line(self, x0, y0, x1, y1, c):
        self._line(*self.point(x0, y0), *self.point(x1, y1), c)

    def _line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, c):
        for a, b in zip(points, points[1:]):
            self.line(*a, *b, c)

    def rect(self, x0, y0, x1, y1, fill=None, outline=BLACK):
        px0, px1 = self.span(x0, x1)
        py0, py1 = self.span(y0, y1)
        for y in range(py0, py1 + 1):
            for x in range(px0, px1 + 1):
                edge = x in (px0, px1) or y in (py0, py1)
                if edge and outline is not None:
                    self.dot(x, y, outline)
                elif not edge and fill is not None:
                    self.dot(x, y, fill)

    def fill(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y1, fill=c, outline=c)

    def _inside_cells(self, test):
        cells = set()
        for y in range(self.h):
            for x in range(self.w):
                if test(x + 0.5, y + 0.5):
                    cells.add((x, y))
        return cells

    def _paint(self, cells, fill, outline):
        for (x, y) in cells:
            edge = any((x + dx, y + dy) not in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge and outline is not None:
                self.dot(x, y, outline)
            elif fill is not None:
                self.dot(x, y, fill)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=BLACK):
        cx, cy = (x0 + x1 + 1) / 2.0 * self.s, (y0 + y1 + 1) / 2.0 * self.s
        rx, ry = (x1 - x0 + 1) / 2.0 * self.s, (y1 - y0 + 1) / 2.0 * self.s
        self._paint(self._inside_cells(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0),
                    fill, outline)

    def polygon(self, points, fill=None, outline=BLACK):
        pts = [((x + 0.5) * self.s, (y + 0.5) * self.s) for x, y in points]

        def inside(px, py):
            hit = False
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit

        if fill is not None:
            for (x, y) in self._inside_cells(inside):
                self.dot(x, y, fill)
        if outline is not None:
            self.polyline(points + points[:1], outline)

    def arc(self, cx, cy, r, start, end, c, steps=24):
        pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
                cy - r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
        for a, b in zip(pts, pts[1:]):
            self._line(*self.point(*a), *self.point(*b), c)

    def glyph(self, rows, x, y, c):
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == "#":
                    self.pixel(x + i, y + j, c)


# --- letters, 5 to 7 cells wide ---
LETTER_B = ["######.", ".##..##", ".##..##", ".#####.", ".##..##", ".##..##", "######."]
LETTER_I = ["..####", "...##.", "...##.", "..##..", "..##..", ".##...", "####.."]
LETTER_U = ["##..##", "##..##", "##..##", "##..##", "##..##", ".####."]
LETTER_A = ["...#...", "..###..", "..#.#..", ".##.##.", ".#####.", "##...##", "#.....#"]
LETTER_A_SMALL = [".##.", "...#", ".###", "#..#", ".###"]
LETTER_T = ["#######", "#..#..#", "...#...", "...#...", "...#...", "...#...", "..###.."]
LETTER_F = ["######", ".#...#", ".#.#..", ".###..", ".#.#..", ".#....", "###..."]


# --- pictograms ---
def page(p, x0=3, y0=1, x1=12, y1=14, fill=WHITE):
    p.polygon([(x0, y0), (x1 - 3, y0), (x1, y0 + 3), (x1, y1), (x0, y1)], fill=fill)
    p.polyline([(x1 - 3, y0), (x1 - 3, y0 + 3), (x1, y0 + 3)], BLACK)


def text_lines(p, x0, x1, rows, c=GREY):
    for y in rows:
        p.line(x0, y, x1, y, c)


def icon_new(p):
    page(p)


def icon_open(p):
    p.polygon([(1, 4), (5, 4), (6, 5), (12, 5), (12, 13), (1, 13)], fill=YELLOW)
    p.polygon([(3, 8), (15, 8), (12, 13), (1, 13)], fill=OLIVE)
    p.polyline([(9, 1), (11, 0), (14, 2)], BLACK)
    p.polyline([(13, 1), (14, 2), (14, 4)], BLACK)


def icon_save(p):
    p.rect(1, 1, 14, 14, fill=NAVY)
    p.rect(4, 1, 11, 6, fill=WHITE)
    p.rect(4, 9, 11, 14, fill=GREY)
    p.fill(8, 10, 9, 13, NAVY)


def icon_print(p):
    p.rect(4, 1, 11, 6, fill=WHITE)
    p.polygon([(1, 6), (14, 6), (14, 12), (1, 12)], fill=LIGHT)
    p.fill(2, 8, 3, 8, LIME)
    p.rect(3, 10, 12, 14, fill=WHITE)
    text_lines(p, 5, 10, [12])


def icon_cut(p):
    p.line(5, 1, 9, 9, BLACK)
    p.line(10, 1, 6, 9, BLACK)
    p.ellipse(2, 9, 6, 14, outline=NAVY)
    p.ellipse(9, 9, 13, 14, outline=NAVY)


def icon_copy(p):
    page(p, 1, 1, 9, 10)
    text_lines(p, 3, 7, [5, 7])
    page(p, 6, 5, 14, 14)
    text_lines(p, 8, 12, [9, 11, 13], NAVY)


def icon_paste(p):
    p.rect(1, 2, 11, 14, fill=BROWN)
    p.rect(4, 0, 8, 3, fill=LIGHT)
    page(p, 6, 6, 14, 14)
    text_lines(p, 8, 12, [10, 12], NAVY)


def curved_arrow(p, mirror):
    def m(x):
        return 15 - x if mirror else x
    # An arc over the top, arrow head at the left end pointing down.
    pts = [(m(13), 12), (m(13), 7), (m(12), 5), (m(10), 4), (m(7), 4), (m(5), 5), (m(4), 7), (m(4), 8)]
    p.polyline(pts, NAVY)
    p.polyline([(m(12), 12), (m(12), 7), (m(11), 6), (m(10), 5), (m(7), 5), (m(5), 6)], NAVY)
    p.polygon([(m(1), 8), (m(7), 8), (m(4), 12)], fill=NAVY, outline=NAVY)


def icon_undo(p):
    curved_arrow(p, False)


def icon_redo(p):
    curved_arrow(p, True)


def bars(p, heights, x=2, width=3, colours=(RED, BLUE, GREEN, YELLOW)):
    p.line(1, 14, 14, 14, BLACK)
    p.line(1, 1, 1, 14, BLACK)
    for i, h in enumerate(heights):
        left = x + 1 + i * (width + 1)
        p.rect(left, 14 - h, left + width - 1, 14, fill=colours[i % len(colours)])


def icon_gallery(p):
    for (x, y) in ((0, 0), (8, 0), (0, 7), (8, 7)):
        p.rect(x, y, x + 7, y + 6, fill=WHITE)
    p.fill(2, 3, 3, 5, RED)
    p.fill(4, 1, 5, 5, BLUE)
    p.ellipse(9, 1, 14, 5, fill=YELLOW)
    p.line(11, 3, 14, 3, BLACK)
    p.polyline([(1, 12), (3, 9), (5, 11), (7, 8)], GREEN)
    p.fill(10, 10, 11, 12, TEAL)
    p.fill(12, 8, 13, 12, MAROON)


def icon_wizard(p):
    p.line(2, 14, 10, 6, BLACK)
    p.line(3, 14, 11, 6, GREY)
    p.line(9, 5, 12, 8, WHITE)
    for (x, y) in ((12, 1), (14, 4), (8, 2), (13, 9)):
        p.pixel(x, y, YELLOW)
        p.pixel(x - 1, y, ORANGE)
        p.pixel(x + 1, y, ORANGE)
        p.pixel(x, y - 1, ORANGE)
        p.pixel(x, y + 1, ORANGE)


def book(p, colour=MAROON):
    p.polygon([(3, 1), (13, 1), (13, 12), (3, 12)], fill=colour)
    p.polygon([(3, 12), (13, 12), (13, 14), (3, 14)], fill=WHITE)
    p.line(2, 2, 2, 13, BLACK)
    p.rect(6, 4, 10, 6, fill=YELLOW)


def icon_open_library(p):
    book(p)


def icon_new_library(p):
    book(p, TEAL)
    p.fill(11, 0, 11, 4, YELLOW)
    p.fill(9, 2, 13, 2, YELLOW)


def icon_layout(p):
    p.rect(2, 1, 13, 14, fill=WHITE)
    p.rect(4, 3, 11, 6, fill=CYAN, outline=TEAL)
    p.rect(4, 8, 7, 12, fill=YELLOW, outline=OLIVE)
    text_lines(p, 9, 11, [9, 11], GREY)


def letter(pattern, colour=BLACK):
    def draw(p):
        width, height = len(pattern[0]), len(pattern)
        p.glyph(pattern, (16 - width) // 2, (15 - height) // 2, colour)
    return draw


def icon_font_name(p):
    p.glyph(LETTER_F, 2, 3, NAVY)
    p.glyph(LETTER_A_SMALL, 9, 5, BLACK)


def icon_font_size(p):
    p.glyph(LETTER_A, 0, 4, BLACK)
    p.glyph(LETTER_A_SMALL, 9, 6, BLACK)


def icon_text_colour(p):
    p.glyph(LETTER_A, 4, 1, BLACK)
    p.fill(2, 10, 13, 13, RED)


def icon_underline(p):
    p.glyph(LETTER_U, 5, 2, BLACK)
    p.line(3, 10, 12, 10, BLACK)


def aligned(side):
    def draw(p):
        for y, length in ((2, 12), (5, 8), (8, 12), (11, 8)):
            if side == "left":
                x0 = 2
            elif side == "right":
                x0 = 14 - length
            else:
                x0 = 8 - length // 2
            p.line(x0, y, x0 + length - 1, y, BLACK)
    return draw


def spacing(wider, paragraph):
    def draw(p):
        if paragraph:
            p.fill(6, 1, 14, 3, GREY)
            p.fill(6, 11, 14, 13, GREY)
            text_lines(p, 6, 14, [5, 9], BLACK)
        else:
            text_lines(p, 6, 14, [2, 5, 8, 11, 14], BLACK)
        p.line(2, 3, 2, 11, NAVY)
        if wider:
            p.polygon([(0, 3), (4, 3), (2, 1)], fill=NAVY, outline=NAVY)
            p.polygon([(0, 11), (4, 11), (2, 13)], fill=NAVY, outline=NAVY)
        else:
            p.polygon([(0, 1), (4, 1), (2, 4)], fill=NAVY, outline=NAVY)
            p.polygon([(0, 13), (4, 13), (2, 10)], fill=NAVY, outline=NAVY)
    return draw


def icon_bullets(p):
    for y in (2, 7, 12):
        p.fill(1, y, 2, y + 1, BLACK)
        p.line(5, y, 14, y, BLACK)
        p.line(5, y + 1, 11, y + 1, GREY)


def icon_box_command(sign):
    def draw(p):
        p.rect(1, 1, 11, 11, fill=WHITE, outline=GREY)
        p.glyph(["###", ".#.", ".#.", ".#."], 3, 3, BLACK)
        p.fill(9, 12, 15, 12, NAVY)
        if sign == "+":
            p.fill(12, 9, 12, 15, NAVY)
    return draw


def icon_select(p):
    p.polygon([(4, 1), (4, 12), (7, 9), (9, 14), (11, 13), (9, 8), (13, 8)], fill=WHITE)


def magnifier(p):
    p.ellipse(1, 1, 9, 9, fill=WHITE, outline=BLACK)
    p.arc(5, 5, 3, 90, 180, CYAN)
    p.line(8, 8, 13, 13, BLACK)
    p.line(9, 8, 14, 13, BLACK)
    p.line(8, 9, 13, 14, BLACK)


def icon_text_tool(p):
    p.glyph(LETTER_A, 4, 3, BLACK)
    p.line(1, 13, 14, 13, GREY)


def icon_arrow(p):
    p.line(2, 13, 12, 3, BLACK)
    p.polygon([(13, 2), (8, 3), (12, 7)], fill=BLACK)


def icon_line(p):
    p.line(2, 13, 13, 2, BLACK)


def icon_bezier(p):
    pts = []
    for i in range(13):
        t = i / 12.0
        x = (1 - t) ** 3 * 1 + 3 * (1 - t) ** 2 * t * 3 + 3 * (1 - t) * t * t * 12 + t ** 3 * 14
        y = (1 - t) ** 3 * 12 + 3 * (1 - t) ** 2 * t * 0 + 3 * (1 - t) * t * t * 14 + t ** 3 * 3
        pts.append((round(x), round(y)))
    p.line(1, 12, 3, 2, GREY)
    p.line(14, 3, 12, 12, GREY)
    p.polyline(pts, BLACK)
    for (x, y) in ((1, 12), (14, 3)):
        p.rect(x - 1, y - 1, x + 1, y + 1, fill=WHITE)


def icon_curve(p):
    p.arc(8, 13, 6, 170, 10, BLACK)


def icon_freehand(p):
    p.polyline([(1, 10), (3, 6), (5, 9), (7, 4), (9, 11), (11, 5), (13, 8), (14, 6)], BLACK)


def icon_rectangle(p):
    p.rect(2, 3, 13, 12, outline=BLACK)


def icon_round_rectangle(p):
    p.polyline([(4, 3), (11, 3), (13, 5), (13, 10), (11, 12), (4, 12), (2, 10), (2, 5), (4, 3)], BLACK)


def icon_polygon(p):
    p.polygon([(2, 12), (4, 3), (9, 6), (13, 2), (12, 12)], outline=BLACK)


def icon_oval(p):
    p.ellipse(1, 3, 14, 12, outline=BLACK)


def icon_eyedropper(p):
    p.line(2, 13, 9, 6, BLACK)
    p.line(3, 13, 10, 6, GREY)
    p.ellipse(9, 1, 14, 6, fill=NAVY, outline=NAVY)
    p.line(8, 5, 10, 7, BLACK)


def icon_apply_attributes(p):
    p.polygon([(2, 7), (8, 1), (13, 6), (7, 12)], fill=WHITE)
    p.polygon([(2, 7), (7, 12), (10, 9), (5, 4)], fill=BLUE)
    p.fill(12, 9, 13, 13, BLUE)


def icon_gradient(p):
    p.rect(1, 1, 14, 14, outline=BLACK)
    x0, x1 = p.span(2, 13)
    y0, y1 = p.span(2, 13)
    for x in range(x0, x1 + 1):
        v = int(255 * (x - x0) / max(1, x1 - x0))
        for y in range(y0, y1 + 1):
            p.dot(x, y, (0, 0, v))


def icon_shadow(p):
    p.fill(4, 4, 14, 14, GREY)
    p.rect(1, 1, 11, 11, fill=WHITE)


def icon_line_colour(p):
    p.line(1, 13, 12, 2, BLACK)
    p.line(2, 13, 13, 2, BLACK)
    p.fill(1, 14, 14, 14, RED)


def icon_dash(p):
    for y in (3, 7, 11):
        step = (y + 1) // 2
        for x in range(1, 15, step + 1):
            p.line(x, y, min(14, x + step - 1), y, BLACK)


def icon_line_width(p):
    p.fill(1, 2, 14, 2, BLACK)
    p.fill(1, 5, 14, 6, BLACK)
    p.fill(1, 9, 14, 11, BLACK)


def icon_pattern(p):
    p.rect(1, 1, 14, 14, outline=BLACK)
    for y in range(2, 14):
        for x in range(2, 14):
            if (x + y) % 2 == 0:
                p.pixel(x, y, BLACK)


def icon_fill_colour(p):
    p.rect(5, 5, 14, 14, fill=WHITE)
    p.rect(1, 1, 9, 9, fill=BLUE)


def icon_new_canvas(p):
    page(p, 2, 1, 11, 14)
    p.fill(12, 8, 12, 14, GREEN)
    p.fill(9, 11, 15, 11, GREEN)


def triangle(direction):
    def draw(p):
        if direction < 0:
            p.polygon([(11, 2), (11, 12), (4, 7)], fill=BLACK)
        else:
            p.polygon([(4, 2), (4, 12), (11, 7)], fill=BLACK)
    return draw


def icon_canvas_list(p):
    p.rect(0, 3, 15, 11, fill=WHITE)
    text_lines(p, 2, 9, [7], BLACK)
    p.polygon([(11, 6), (14, 6), (12, 8)], fill=BLACK)


def icon_data(p):
    p.rect(1, 1, 14, 14, fill=WHITE)
    p.fill(2, 2, 13, 4, LIGHT)
    p.fill(2, 2, 4, 13, LIGHT)
    for x in (5, 9):
        p.line(x, 1, x, 14, GREY)
    for y in (5, 9):
        p.line(1, y, 14, y, GREY)
    p.fill(6, 6, 8, 8, NAVY)


def icon_data_shown(p):
    icon_data(p)
    p.fill(6, 6, 13, 13, NAVY)


def icon_axis(p):
    p.line(3, 1, 3, 13, BLACK)
    p.line(3, 13, 14, 13, BLACK)
    for y in (3, 6, 9):
        p.line(1, y, 3, y, BLACK)
    for x in (6, 9, 12):
        p.line(x, 13, x, 15, BLACK)
    p.polyline([(4, 11), (7, 7), (10, 8), (13, 3)], RED)


def icon_chart_options(p):
    p.ellipse(1, 1, 14, 14, fill=YELLOW)
    p.line(8, 8, 8, 1, BLACK)
    p.line(8, 8, 14, 8, BLACK)
    cells = []
    x0, x1 = p.span(8, 14)
    y0, y1 = p.span(1, 7)
    cx, cy = 7.5 * p.s + 0.5 * p.s, 7.5 * p.s + 0.5 * p.s
    r = 6.5 * p.s
    for y in range(y0 + 1, y1):
        for x in range(x0 + 1, x1):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 < (r - 1) ** 2:
                cells.append((x, y))
    for (x, y) in cells:
        p.dot(x, y, RED)


def icon_ruler(p):
    p.rect(0, 4, 15, 10, fill=YELLOW)
    for i, x in enumerate(range(2, 15, 2)):
        p.line(x, 5, x, 6 if i % 2 else 7, BLACK)


def icon_grid(p):
    for y in range(1, 15, 3):
        for x in range(1, 15, 3):
            p.pixel(x, y, BLACK)


def icon_snap(p):
    icon_grid(p)
    p.rect(4, 4, 10, 10, outline=BLUE)


def icon_insert_image(p):
    p.rect(1, 3, 12, 13, fill=WHITE, outline=BLACK)
    p.polygon([(2, 12), (6, 7), (9, 10), (11, 8), (11, 12)], fill=GREEN)
    p.ellipse(8, 4, 10, 6, fill=YELLOW)
    p.polyline([(11, 0), (14, 0), (14, 3)], BLACK)
    p.line(10, 4, 14, 0, BLACK)


def icon_export_image(p):
    p.rect(3, 1, 14, 11, fill=WHITE, outline=BLACK)
    p.polygon([(4, 10), (8, 5), (11, 8), (13, 6), (13, 10)], fill=BLUE)
    p.polyline([(0, 12), (0, 15), (3, 15)], BLACK)
    p.line(0, 15, 5, 10, BLACK)


def icon_leave_backgrounds(p):
    page(p, 2, 1, 11, 14, fill=LIGHT)
    p.line(6, 8, 14, 8, RED)
    p.polygon([(6, 5), (6, 11), (3, 8)], fill=RED)


def blank(p):
    pass


# The zoom field and its up-down control are covered by the controls themselves; their images
# only show what the place is for.
def icon_zoom_field(p):
    p.rect(1, 4, 14, 11, fill=WHITE, outline=BLACK)
    p.line(4, 7, 11, 7, GREY)


def icon_zoom_spin(p):
    p.polygon([(4, 6), (11, 6), (7, 2)], fill=BLACK)
    p.polygon([(4, 9), (11, 9), (7, 13)], fill=BLACK)


IMAGES = {
    57600: icon_new, 57601: icon_open, 57603: icon_save, 57607: icon_print,
    57635: icon_cut, 57634: icon_copy, 57637: icon_paste, 57643: icon_undo, 57644: icon_redo,
    32862: icon_gallery, 32845: icon_wizard, 32837: icon_open_library, 32931: icon_new_library,
    33050: icon_layout,
    32901: icon_font_name, 32824: icon_font_size, 32907: icon_text_colour,
    32899: letter(LETTER_B), 32902: letter(LETTER_I), 32903: icon_underline,
    32904: aligned("left"), 32905: aligned("centre"), 32906: aligned("right"),
    32908: spacing(True, False), 32909: spacing(False, False),
    32910: spacing(True, True), 32911: spacing(False, True),
    32913: icon_bullets, 33082: icon_box_command("+"), 33083: icon_box_command("-"),
    2082: icon_select, 2104: magnifier, 2105: icon_text_tool, 2106: icon_arrow, 2111: icon_line,
    2112: icon_bezier, 2116: icon_curve, 2117: icon_freehand, 2120: icon_rectangle,
    2121: icon_round_rectangle, 2125: icon_polygon, 2126: icon_oval,
    2129: icon_eyedropper, 2088: icon_apply_attributes, 2090: icon_gradient, 2091: icon_shadow,
    2092: icon_line_colour, 2097: icon_dash, 2098: icon_line_width, 2099: icon_pattern,
    2103: icon_fill_colour, 2130: icon_fill_colour,
    32870: icon_new_canvas, 32885: triangle(-1), 32884: triangle(1), 32897: icon_canvas_list,
    32835: magnifier, 32858: icon_data, 34525: icon_axis, 32841: icon_chart_options,
    2080: icon_ruler, 2133: icon_grid, 2134: icon_snap,
    32882: icon_zoom_field, 32883: icon_zoom_spin,
    # The backgrounds bar: its image commands, leaving the mode, and the filler's placeholder.
    33002: icon_insert_image, 33004: icon_export_image, 33068: icon_leave_backgrounds,
    32844: blank,
}

# Drawn in place of the usual image in one strip (the Data button shown pressed).
PRESSED = {32858: icon_data_shown}


def read_toolbar(number):
    lines = [l.strip() for l in (root / "TOOLBAR" / str(number)).read_text(encoding="utf-8").splitlines()]
    lines = [l for l in lines if l and not l.startswith("#")]
    width, height = (int(v) for v in lines[0].split())
    return width, height, [int(l) for l in lines[1:] if int(l) != 0]


def draw_strip(commands, width, height, swaps=None):
    strip = Strip(width * len(commands), height)
    for i, command in enumerate(commands):
        draw = (swaps or {}).get(command) or IMAGES.get(command)
        if draw is None:
            raise SystemExit(f"no image for command {command}")
        draw(Pen(strip, i * width, width, height))
    return strip


def greyed(strip):
    """The disabled look: dark strokes in grey with a white edge below and right; the rest face."""
    out = Strip(strip.width, strip.height)
    dark = [[sum(strip.get(x, y)) < 3 * 150 and strip.get(x, y) != FACE for x in range(strip.width)]
            for y in range(strip.height)]
    for y in range(strip.height):
        for x in range(strip.width):
            if dark[y][x]:
                out.set(x + 1, y + 1, WHITE)
    for y in range(strip.height):
        for x in range(strip.width):
            if dark[y][x]:
                out.set(x, y, GREY)
    return out


def monochrome(strip):
    """The alternative look: the same pictures in greys."""
    out = Strip(strip.width, strip.height)
    for y in range(strip.height):
        for x in range(strip.width):
            c = strip.get(x, y)
            if c != FACE:
                v = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
                out.set(x, y, FACE if (v, v, v) == FACE else (v, v, v))
    return out


# The document view's backdrop around the page: a quiet slate weave, tiled from its top left.
BACKDROP = (118, 124, 136)
BACKDROP_LINE = (128, 134, 146)
BACKDROP_DOT = (108, 114, 126)


def backdrop_tile(size=16):
    tile = Strip(size, size)
    for y in range(size):
        for x in range(size):
            c = BACKDROP
            if (x + y) % 8 == 0:
                c = BACKDROP_LINE
            elif (x - y) % 8 == 4:
                c = BACKDROP_DOT
            tile.set(x, y, c)
    return tile


def main():
    out = root / "BITMAP"
    out.mkdir(exist_ok=True)
    strips = {}
    # Each tool bar's own bitmap, under the bar's number.
    for number in (37, 96, 42, 92, 51, 45, 141):
        width, height, commands = read_toolbar(number)
        strips[number] = draw_strip(commands, width, height)
    width, height, commands = read_toolbar(45)
    pressed = draw_strip(commands, width, height, PRESSED)
    strips.update({
        2891: strips[37], 98: strips[37], 2962: greyed(strips[37]),
        2879: monochrome(strips[37]), 2963: greyed(strips[37]),
        2911: strips[96], 2915: strips[96], 2964: greyed(strips[96]),
        5113: strips[45], 86: strips[45], 2897: greyed(strips[45]), 2875: pressed,
        # The images of the library drop-down's items (menu 327): new library, open library.
        275: draw_strip([32931, 32837], 16, 15),
        5165: backdrop_tile(),
    })
    for number, strip in sorted(strips.items()):
        (out / str(number)).write_bytes(strip.png())


if __name__ == "__main__":
    main()
