#!/usr/bin/env python3
"""Draws the chart gallery's images under BITMAP/: the thumbnail strip 237 (65 pictures of 72 x 72,
side by side, one per picture number of the gallery's built-in rows; picture 64 is a spare) and
the tree icons 5187 (nine icons of 16 x 18, one per group icon: bar, line, scatter, area, pie,
table, contour, statistics, vector). Thumbnails are drawn on white in a light frame; the 3D greys
(128, 192, 223) are avoided, since the gallery loads the strip with the 3D colours mapped.
Pure Python 3 (zlib and struct); run it again after changing a picture."""
import math
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

WHITE = (255, 255, 255)
FRAME = (200, 208, 220)
AXIS = (64, 64, 64)
GRID = (232, 236, 242)
BLUE = (40, 96, 200)
RED = (208, 56, 48)
GREEN = (48, 152, 72)
GOLD = (232, 168, 32)
PURPLE = (128, 72, 176)
TEAL = (32, 144, 160)
DARK = (24, 24, 24)
SHADE = (96, 120, 160)
SERIES = [BLUE, RED, GREEN, GOLD, PURPLE, TEAL]


class Image:
    def __init__(self, width, height, c=WHITE):
        self.width, self.height = width, height
        self.px = [[c] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def fill(self, l, t, r, b, c):
        for y in range(max(t, 0), min(b, self.height)):
            for x in range(max(l, 0), min(r, self.width)):
                self.px[y][x] = c

    def frame(self, l, t, r, b, c):
        for x in range(l, r):
            self.set(x, t, c)
            self.set(x, b - 1, c)
        for y in range(t, b):
            self.set(l, y, c)
            self.set(r - 1, y, c)

    def box(self, l, t, r, b, c, edge=DARK):
        self.fill(l, t, r, b, c)
        self.frame(l, t, r, b, edge)

    def line(self, x0, y0, x1, y1, c, width=1):
        x0, y0, x1, y1 = int(round(x0)), int(round(y0)), int(round(x1)), int(round(y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for k in range(width):
                for j in range(width):
                    self.set(x0 + k - width // 2, y0 + j - width // 2, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, c, width=1):
        for a, b in zip(points, points[1:]):
            self.line(*a, *b, c, width)

    def polygon(self, points, c, edge=None):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= y + 0.5 < y1) or (y1 <= y + 0.5 < y0):
                    xs.append(x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.set(x, y, c)
        if edge:
            self.polyline(points + points[:1], edge)

    def disc(self, cx, cy, r, c, edge=None):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.set(x, y, edge if edge and d > r - 1 else c)

    def sector(self, cx, cy, r, a0, a1, c, ry=None):
        ry = ry or r
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                u, v = (x + 0.5 - cx) / r, (y + 0.5 - cy) / ry
                if u * u + v * v > 1:
                    continue
                a = math.degrees(math.atan2(-v, u)) % 360
                if a0 <= a < a1:
                    self.set(x, y, c)

    def blit(self, other, left, top):
        for y in range(other.height):
            for x in range(other.width):
                self.set(left + x, top + y, other.px[y][x])

    def png(self):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


# --- Thumbnails: the plot area runs from (L, T) to (R, B) inside a 72 x 72 picture.
L, T, R, B = 12, 10, 64, 60


def thumb():
    im = Image(72, 72)
    im.frame(0, 0, 72, 72, FRAME)
    return im


def axes(im, grid=True):
    if grid:
        for k in range(1, 4):
            y = B - k * (B - T) // 4
            im.line(L + 1, y, R, y, GRID)
    im.line(L, T, L, B, AXIS)
    im.line(L, B, R, B, AXIS)


def columns(im, values, stacked=False, horizontal=False, series=1, floating=None):
    n = len(values)
    span = (R - L - 4) if not horizontal else (B - T - 4)
    step = span / n
    for i, v in enumerate(values):
        parts = v if isinstance(v, (list, tuple)) else [v]
        base = floating[i] if floating else 0.0
        if stacked:
            for k, p in enumerate(parts):
                bar(im, i, step, base, base + p, SERIES[k], horizontal, 0.7)
                base += p
        else:
            w = 0.75 / len(parts)
            for k, p in enumerate(parts):
                bar(im, i, step, base, base + p, SERIES[k], horizontal, w, k)


def bar(im, i, step, v0, v1, c, horizontal, width, slot=0):
    a = 3 + i * step + step * (1 - 0.75) / 2 + slot * width * step
    b = a + width * step
    if horizontal:
        x0, x1 = L + 1 + v0 * (R - L - 2), L + 1 + v1 * (R - L - 2)
        im.box(int(x0), int(T + a), int(x1) + 1, int(T + b) + 1, c)
    else:
        y0, y1 = B - v0 * (B - T - 2), B - v1 * (B - T - 2)
        im.box(int(L + a), int(y1), int(L + b) + 1, int(y0) + 1, c)


def to_xy(u, v):
    return L + u * (R - L), B - v * (B - T)


def series_line(im, values, c, width=2, step=False):
    pts = [to_xy(0.08 + 0.84 * i / (len(values) - 1), v) for i, v in enumerate(values)]
    if step:
        stepped = []
        for (x0, y0), (x1, _) in zip(pts, pts[1:]):
            stepped += [(x0, y0), (x1, y0)]
        stepped.append(pts[-1])
        pts = stepped
    im.polyline(pts, c, width)
    return pts


def marks(im, points, c, r=2.2):
    for x, y in points:
        im.disc(x, y, r, c)


def area(im, values, base, c):
    pts = [to_xy(i / (len(values) - 1), v) for i, v in enumerate(values)]
    bottom = [to_xy(i / (len(base) - 1), v) for i, v in enumerate(base)][::-1]
    im.polygon(pts + bottom, c, DARK)


def pie(im, cx, cy, r, shares, ry=None):
    a = 90.0
    total = sum(shares)
    for k, s in enumerate(shares):
        da = 360.0 * s / total
        lo, hi = a % 360, (a + da) % 360
        if lo < hi:
            im.sector(cx, cy, r, lo, hi, SERIES[k], ry)
        else:
            im.sector(cx, cy, r, lo, 360, SERIES[k], ry)
            im.sector(cx, cy, r, 0, hi, SERIES[k], ry)
        a += da


def candles(im, values, hollow=True, volume=False):
    n = len(values)
    for i, (o, h, l, c) in enumerate(values):
        x = L + 6 + i * (R - L - 10) / (n - 1)
        top = B - 12 if volume else B
        scale = (top - T - 2)
        im.line(x, top - h * scale, x, top - l * scale, DARK)
        if hollow:
            y0, y1 = sorted((top - o * scale, top - c * scale))
            im.box(int(x - 2), int(y0), int(x + 3), int(y1) + 1, WHITE if c > o else RED)
        else:
            im.line(x - 3, top - o * scale, x, top - o * scale, DARK)
            im.line(x, top - c * scale, x + 3, top - c * scale, DARK)
        if volume:
            im.box(int(x - 2), int(B - 3 - 8 * ((i * 37) % 5 + 1) / 5), int(x + 3), B, SHADE)


def ternary(im, percent=False):
    a, b, c = (36, 8), (8, 60), (64, 60)
    im.polygon([a, b, c], WHITE, AXIS)
    for k in range(1, 4):
        t = k / 4
        p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        q = (a[0] + (c[0] - a[0]) * t, a[1] + (c[1] - a[1]) * t)
        im.line(*p, *q, GRID if not percent else FRAME)
    marks(im, [(30, 36), (42, 44), (36, 28), (24, 50), (48, 52)], BLUE if not percent else RED)


def contour(im, filled, xyz):
    cx, cy = 38, 35
    levels = [(24, BLUE), (18, TEAL), (12, GREEN), (6, GOLD)]
    for r, c in levels:
        if filled:
            im.disc(cx, cy, r, c)
        else:
            for k in range(0, 360, 2):
                x0 = cx + r * 1.1 * math.cos(math.radians(k))
                y0 = cy + r * 0.85 * math.sin(math.radians(k))
                im.set(int(x0), int(y0), c)
                im.set(int(x0) + 1, int(y0), c)
    if xyz:
        marks(im, [(20, 20), (56, 24), (26, 52), (50, 50), (38, 14)], DARK, 1.6)
    axes(im, grid=False)


def oblique(u, v, w):
    """A point of the unit cube seen at an angle: u right, v depth, w up."""
    return 10 + u * 40 + v * 18, 60 - v * 16 - w * 38


def cube(im):
    for p, q in (((0, 0, 0), (1, 0, 0)), ((0, 0, 0), (0, 1, 0)), ((0, 0, 0), (0, 0, 1)),
                 ((0, 1, 0), (1, 1, 0)), ((0, 1, 0), (0, 1, 1))):
        im.line(*oblique(*p), *oblique(*q), AXIS)


def surface(im, filled, wire=True):
    cube(im)
    n = 6

    def z(i, j):
        return 0.35 + 0.3 * math.sin(i / n * math.pi) * math.cos((j / n - 0.3) * math.pi)

    for j in range(n, 0, -1):
        for i in range(n):
            quad = [oblique(i / n, j / n, z(i, j)), oblique((i + 1) / n, j / n, z(i + 1, j)),
                    oblique((i + 1) / n, (j - 1) / n, z(i + 1, j - 1)), oblique(i / n, (j - 1) / n, z(i, j - 1))]
            if filled:
                h = (z(i, j) - 0.05) / 0.6
                c = SERIES[min(3, max(0, int(h * 4)))]
                im.polygon(quad, c, DARK if wire else None)
            else:
                im.polygon(quad, WHITE, BLUE)


def bars3d(im):
    cube(im)
    for j in (1, 0):
        for i in range(4):
            h = [0.5, 0.8, 0.35, 0.65][(i + j) % 4]
            u0, v0 = 0.08 + i * 0.23, j * 0.5 + 0.15
            front = [oblique(u0, v0, 0), oblique(u0 + 0.14, v0, 0), oblique(u0 + 0.14, v0, h), oblique(u0, v0, h)]
            top = [oblique(u0, v0, h), oblique(u0 + 0.14, v0, h), oblique(u0 + 0.14, v0 + 0.25, h), oblique(u0, v0 + 0.25, h)]
            side = [oblique(u0 + 0.14, v0, 0), oblique(u0 + 0.14, v0 + 0.25, 0), oblique(u0 + 0.14, v0 + 0.25, h),
                    oblique(u0 + 0.14, v0, h)]
            c = SERIES[j]
            im.polygon(side, tuple(v * 3 // 4 for v in c), DARK)
            im.polygon(front, c, DARK)
            im.polygon(top, tuple(min(255, v + 60) for v in c), DARK)


def ribbons3d(im, area_mode):
    cube(im)
    for j, c in ((1, GREEN), (0, BLUE)):
        vals = [0.3, 0.6, 0.45, 0.8, 0.55] if j == 0 else [0.5, 0.35, 0.7, 0.4, 0.6]
        v0, v1 = j * 0.5 + 0.1, j * 0.5 + 0.35
        for i in range(len(vals) - 1):
            u0, u1 = i / 4, (i + 1) / 4
            if area_mode:
                im.polygon([oblique(u0, v0, 0), oblique(u1, v0, 0), oblique(u1, v0, vals[i + 1]),
                            oblique(u0, v0, vals[i])], c, DARK)
            im.polygon([oblique(u0, v0, vals[i]), oblique(u1, v0, vals[i + 1]), oblique(u1, v1, vals[i + 1]),
                        oblique(u0, v1, vals[i])], tuple(min(255, v + 50) for v in c), DARK)


def scatter3d(im, lines):
    cube(im)
    pts = [oblique(0.2, 0.3, 0.4), oblique(0.4, 0.7, 0.6), oblique(0.6, 0.2, 0.7), oblique(0.8, 0.6, 0.3),
           oblique(0.5, 0.5, 0.5)]
    if lines:
        im.polyline(pts, RED, 2)
    marks(im, pts, BLUE)


def table(im):
    for r in range(6):
        for c in range(4):
            l, t = 8 + c * 14, 10 + r * 9
            im.box(l, t, l + 15, t + 10, (220, 232, 248) if r == 0 or c == 0 else WHITE, AXIS)
            if r and c:
                im.line(l + 3, t + 5, l + 3 + (r * 3 + c * 5) % 8 + 3, t + 5, SHADE)


def vectors(im, kind):
    axes(im, grid=False)
    for i in range(3):
        for j in range(3):
            x, y = 20 + i * 16, 20 + j * 14
            a = math.radians(30 + i * 25 - j * 20)
            ln = 9 if kind != 2 else 6 + i * 2
            x1, y1 = x + ln * math.cos(a), y - ln * math.sin(a)
            im.line(x, y, x1, y1, BLUE if kind == 0 else (RED if kind == 1 else GREEN), 1)
            for da in (150, -150):
                im.line(x1, y1, x1 + 3 * math.cos(a + math.radians(da)), y1 - 3 * math.sin(a + math.radians(da)), DARK)


def draw(picture):
    im = thumb()
    d = DRAWINGS.get(picture)
    if d:
        d(im)
    return im


def p_bar(horizontal, stacked):
    def f(im):
        axes(im)
        vals = [[0.5, 0.3], [0.8, 0.4], [0.35, 0.5], [0.65, 0.2]] if not stacked else \
            [[0.3, 0.25, 0.15], [0.4, 0.3, 0.2], [0.2, 0.2, 0.3], [0.35, 0.15, 0.25]]
        columns(im, vals, stacked=stacked, horizontal=horizontal)
    return f


def p_floating(horizontal, stacked):
    def f(im):
        axes(im)
        vals = [[0.3, 0.2], [0.4, 0.15], [0.25, 0.3], [0.35, 0.2]] if stacked else [0.4, 0.5, 0.3, 0.45]
        columns(im, vals, stacked=True, horizontal=horizontal, floating=[0.2, 0.1, 0.35, 0.15])
    return f


def p_variation(horizontal, stacked):
    def f(im):
        axes(im)
        vals = [[0.25, 0.2], [0.3, 0.15], [0.2, 0.25], [0.3, 0.2]] if stacked else [0.35, 0.25, 0.45, 0.3]
        columns(im, vals, stacked=True, horizontal=horizontal, floating=[0.3, 0.45, 0.2, 0.35])
        base = [to_xy(0, 0.5), to_xy(1, 0.5)] if not horizontal else [(L + 0.5 * (R - L), T), (L + 0.5 * (R - L), B)]
        im.line(*base[0], *base[1], RED)
    return f


def p_xy_column(im):
    axes(im)
    for x, h in ((16, 0.4), (24, 0.7), (38, 0.5), (44, 0.85), (58, 0.3)):
        im.box(x, int(B - h * (B - T)), x + 5, B, BLUE)


def p_cumulative(stacked):
    def f(im):
        axes(im)
        total = 0.0
        vals = [0.2, 0.15, 0.25, 0.2]
        for i, v in enumerate(vals):
            if stacked:
                bar(im, i, (R - L - 4) / 4, total, total + v * 0.6, SERIES[0], False, 0.7)
                bar(im, i, (R - L - 4) / 4, total + v * 0.6, total + v, SERIES[1], False, 0.7)
            else:
                bar(im, i, (R - L - 4) / 4, total, total + v, SERIES[i % 2], False, 0.7)
            total += v
    return f


def p_line(im):
    axes(im)
    marks(im, series_line(im, [0.3, 0.6, 0.45, 0.8, 0.7], BLUE), BLUE)
    marks(im, series_line(im, [0.15, 0.3, 0.5, 0.35, 0.55], RED), RED)


def p_highlow(im):
    axes(im)
    for i, (h, l) in enumerate([(0.7, 0.3), (0.8, 0.45), (0.6, 0.2), (0.9, 0.5), (0.75, 0.4)]):
        x = L + 8 + i * 10
        im.line(x, B - h * (B - T), x, B - l * (B - T), BLUE, 2)


def p_step(im):
    axes(im)
    series_line(im, [0.3, 0.6, 0.45, 0.8, 0.6], BLUE, step=True)


def p_range(im):
    axes(im)
    area(im, [0.6, 0.75, 0.7, 0.9, 0.8], [0.3, 0.4, 0.35, 0.55, 0.45], (160, 196, 240))


def p_schedule(im):
    axes(im, grid=False)
    for i, (a, b) in enumerate([(0.05, 0.4), (0.3, 0.65), (0.55, 0.8), (0.7, 0.95)]):
        y = T + 6 + i * 11
        im.box(int(L + a * (R - L)), y, int(L + b * (R - L)), y + 7, SERIES[i])


def p_paired_xy_line(im):
    axes(im)
    for c, pts in ((BLUE, [(0.1, 0.2), (0.3, 0.5), (0.45, 0.4), (0.8, 0.8)]),
                   (RED, [(0.15, 0.6), (0.4, 0.7), (0.6, 0.3), (0.9, 0.45)])):
        p = [to_xy(u, v) for u, v in pts]
        im.polyline(p, c, 2)
        marks(im, p, c)


def p_xy_line(im):
    axes(im)
    p = [to_xy(u, v) for u, v in ((0.05, 0.15), (0.2, 0.4), (0.3, 0.35), (0.6, 0.7), (0.95, 0.85))]
    im.polyline(p, BLUE, 2)
    marks(im, p, BLUE)


def p_ohlc(im):
    axes(im)
    candles(im, [(0.4, 0.7, 0.3, 0.6), (0.6, 0.8, 0.5, 0.55), (0.55, 0.65, 0.3, 0.35), (0.35, 0.6, 0.25, 0.5),
                 (0.5, 0.85, 0.45, 0.8)], hollow=False)


def p_candle(im):
    axes(im)
    candles(im, [(0.4, 0.7, 0.3, 0.6), (0.6, 0.8, 0.5, 0.55), (0.55, 0.65, 0.3, 0.35), (0.35, 0.6, 0.25, 0.5),
                 (0.5, 0.85, 0.45, 0.8)])


def p_vohlc(im):
    axes(im)
    candles(im, [(0.4, 0.7, 0.3, 0.6), (0.6, 0.8, 0.5, 0.55), (0.55, 0.65, 0.3, 0.35), (0.35, 0.6, 0.25, 0.5),
                 (0.5, 0.85, 0.45, 0.8)], volume=True)


def p_scatter(paired):
    def f(im):
        axes(im)
        marks(im, [to_xy(u, v) for u, v in ((0.1, 0.3), (0.25, 0.5), (0.4, 0.35), (0.55, 0.7), (0.75, 0.6),
                                            (0.9, 0.85))], BLUE)
        if paired:
            marks(im, [to_xy(u, v) for u, v in ((0.15, 0.7), (0.35, 0.8), (0.5, 0.55), (0.7, 0.3), (0.85, 0.4))], RED)
    return f


def p_polar(im):
    for r in (26, 18, 10):
        for k in range(0, 360, 3):
            im.set(int(36 + r * math.cos(math.radians(k))), int(36 + r * math.sin(math.radians(k))), AXIS)
    im.line(8, 36, 64, 36, AXIS)
    im.line(36, 8, 36, 64, AXIS)
    pts = [(36 + (12 + 10 * math.sin(math.radians(3 * k))) * math.cos(math.radians(k)),
            36 - (12 + 10 * math.sin(math.radians(3 * k))) * math.sin(math.radians(k))) for k in range(0, 361, 10)]
    im.polyline(pts, RED, 2)


def p_bubble(im):
    axes(im)
    for (u, v, r, c) in ((0.25, 0.35, 7, BLUE), (0.55, 0.65, 10, RED), (0.8, 0.3, 5, GREEN), (0.4, 0.8, 4, GOLD)):
        x, y = to_xy(u, v)
        im.disc(x, y, r, c, DARK)


def p_density(paired):
    def f(im):
        axes(im)
        for i in range(40):
            u = 0.5 + 0.35 * math.sin(i * 2.3) * math.cos(i * 0.7)
            v = 0.5 + 0.3 * math.cos(i * 1.9) if not paired else 0.4 + 0.35 * math.sin(i * 1.3)
            d = abs(u - 0.5) + abs(v - 0.5)
            im.disc(*to_xy(u, v), 1.6, RED if d < 0.2 else (GOLD if d < 0.35 else BLUE))
    return f


def p_area(im):
    axes(im)
    area(im, [0.3, 0.45, 0.35, 0.5, 0.4], [0, 0, 0, 0, 0], BLUE)
    area(im, [0.55, 0.75, 0.6, 0.85, 0.7], [0.3, 0.45, 0.35, 0.5, 0.4], RED)


def p_spider(im):
    n = 6
    for r in (26, 17, 8):
        ring = [(36 + r * math.sin(2 * math.pi * k / n), 38 - r * math.cos(2 * math.pi * k / n)) for k in range(n)]
        im.polyline(ring + ring[:1], GRID if r < 26 else AXIS)
    vals = [0.8, 0.5, 0.9, 0.4, 0.7, 0.6]
    pts = [(36 + 26 * v * math.sin(2 * math.pi * k / n), 38 - 26 * v * math.cos(2 * math.pi * k / n))
           for k, v in enumerate(vals)]
    im.polygon(pts, (170, 200, 240), BLUE)


def p_pie(im):
    pie(im, 36, 36, 26, [3, 2, 1.5, 1])


def p_concentric(im):
    pie(im, 36, 36, 27, [3, 2, 1.5, 1])
    im.disc(36, 36, 17, WHITE)
    pie(im, 36, 36, 16, [1, 2, 1.2])
    im.disc(36, 36, 7, WHITE)


def p_multipie(im):
    pie(im, 20, 24, 12, [3, 2, 1])
    pie(im, 52, 24, 12, [1, 2, 2])
    pie(im, 36, 52, 12, [2, 1, 3])


def p_histogram(im):
    axes(im)
    for i, h in enumerate([0.2, 0.45, 0.8, 0.65, 0.35, 0.15]):
        x = L + 2 + i * 8
        im.box(x, int(B - h * (B - T)), x + 9, B + 1, BLUE)


def p_box(im):
    axes(im)
    for i, (lo, q1, m, q3, hi) in enumerate([(0.1, 0.3, 0.45, 0.6, 0.85), (0.25, 0.4, 0.5, 0.7, 0.9),
                                             (0.05, 0.2, 0.3, 0.45, 0.6)]):
        x = L + 10 + i * 16
        y = lambda v: B - v * (B - T)
        im.line(x + 4, y(lo), x + 4, y(hi), DARK)
        im.line(x + 1, y(lo), x + 7, y(lo), DARK)
        im.line(x + 1, y(hi), x + 7, y(hi), DARK)
        im.box(x, int(y(q3)), x + 9, int(y(q1)), (170, 200, 240))
        im.line(x, y(m), x + 8, y(m), RED)


def p_pareto(im):
    axes(im)
    vals = [0.8, 0.5, 0.3, 0.2, 0.1]
    total, acc, pts = sum(vals), 0, []
    for i, v in enumerate(vals):
        x = L + 3 + i * 10
        im.box(x, int(B - v * (B - T)), x + 9, B + 1, BLUE)
        acc += v
        pts.append((x + 4, B - acc / total * (B - T)))
    im.polyline(pts, RED, 2)
    marks(im, pts, RED, 1.8)


def p_cumfreq(im):
    axes(im)
    pts = [to_xy(u, 1 / (1 + math.exp(-10 * (u - 0.5)))) for u in [k / 12 for k in range(13)]]
    im.polyline(pts, BLUE, 2)


def p_qc(kind):
    def f(im):
        top = kind == 0
        axes(im, grid=False)
        rows = [(T + 4, B - 28), (B - 22, B - 2)] if top else [(T + 4, B - 4)]
        for (t, b) in rows:
            mid = (t + b) // 2
            im.line(L + 1, t + 2, R, t + 2, RED)
            im.line(L + 1, b - 2, R, b - 2, RED)
            im.line(L + 1, mid, R, mid, GREEN)
            pts = [(L + 4 + i * 7, mid + (b - t) * 0.3 * math.sin(i * 1.7 + kind)) for i in range(8)]
            im.polyline(pts, BLUE)
            marks(im, pts, BLUE, 1.5)
    return f


def p_survival(im):
    axes(im)
    pts, v = [], 0.9
    for i in range(7):
        x = L + 2 + i * 8
        pts += [(x, B - v * (B - T)), (x + 8, B - v * (B - T))]
        v *= 0.8
    im.polyline(pts, BLUE, 2)


def p_vector(kind):
    return lambda im: vectors(im, kind)


DRAWINGS = {
    12: p_bar(True, False), 0: p_bar(False, False), 13: p_bar(True, True), 1: p_bar(False, True),
    2: p_xy_column, 3: p_variation(False, False), 4: p_variation(True, False), 5: p_variation(False, True),
    6: p_variation(True, True), 7: p_cumulative(False), 8: p_cumulative(True), 9: p_floating(False, False),
    10: p_floating(True, False), 11: p_floating(False, True), 14: p_floating(True, True),
    44: p_line, 45: p_highlow, 46: p_step, 47: p_range, 48: p_schedule, 49: p_paired_xy_line, 50: p_xy_line,
    51: p_ohlc, 52: p_candle, 53: p_vohlc,
    15: p_scatter(True), 16: p_polar, 17: p_scatter(False), 18: lambda im: ternary(im), 19: p_bubble,
    20: lambda im: ternary(im, True), 21: p_density(False), 22: p_density(True),
    23: p_area, 24: p_spider, 25: p_pie, 26: p_concentric, 27: p_multipie, 28: table,
    31: lambda im: contour(im, False, True), 32: lambda im: contour(im, True, True),
    29: lambda im: contour(im, False, False), 30: lambda im: contour(im, True, False),
    33: p_histogram, 34: p_box, 35: p_pareto, 36: p_cumfreq, 37: p_qc(0), 38: p_qc(1), 39: p_qc(2),
    40: p_survival, 41: p_vector(0), 42: p_vector(1), 43: p_vector(2),
    54: bars3d, 55: lambda im: ribbons3d(im, False), 56: lambda im: scatter3d(im, False),
    57: lambda im: scatter3d(im, True), 58: lambda im: ribbons3d(im, True),
    59: lambda im: surface(im, False), 62: lambda im: surface(im, False), 63: lambda im: surface(im, True),
    60: lambda im: surface(im, False), 61: lambda im: surface(im, True),
}


def thumbnails():
    strip = Image(72 * 65, 72)
    for picture in range(65):
        strip.blit(draw(picture), picture * 72, 0)
    return strip


# --- Tree icons, 16 x 18: the picture sits in the middle 16 x 16, one row free above and below.
def icon(kind):
    im = Image(16, 18)
    if kind == 0:  # bar
        for x, h, c in ((2, 6, BLUE), (6, 10, RED), (10, 8, GREEN)):
            im.box(x, 15 - h, x + 4, 16, c)
    elif kind == 1:  # line
        im.line(1, 16, 15, 16, AXIS)
        im.polyline([(1, 12), (5, 7), (9, 10), (14, 3)], BLUE, 2)
    elif kind == 2:  # scatter
        im.line(1, 2, 1, 16, AXIS)
        im.line(1, 16, 15, 16, AXIS)
        for x, y in ((4, 12), (7, 8), (10, 10), (12, 4)):
            im.disc(x + 0.5, y + 0.5, 1.6, RED)
    elif kind == 3:  # area
        im.polygon([(1, 16), (1, 10), (5, 6), (9, 9), (15, 3), (15, 16)], GREEN, DARK)
    elif kind == 4:  # pie
        pie(im, 8, 9, 7, [3, 2, 1])
    elif kind == 5:  # table
        for r in range(3):
            for c in range(3):
                im.box(1 + c * 5, 2 + r * 5, 7 + c * 5, 8 + r * 5, (220, 232, 248) if r == 0 else WHITE, AXIS)
    elif kind == 6:  # contour
        im.disc(8, 9, 7, BLUE)
        im.disc(8, 9, 5, TEAL)
        im.disc(8, 9, 3, GOLD)
    elif kind == 7:  # statistics
        im.line(1, 16, 15, 16, AXIS)
        for x, h in ((2, 4), (5, 9), (8, 12), (11, 6)):
            im.box(x, 16 - h, x + 4, 17, PURPLE)
    elif kind == 8:  # vector
        for x, y in ((3, 13), (8, 8)):
            im.line(x, y, x + 5, y - 5, BLUE)
            im.line(x + 5, y - 5, x + 2, y - 5, BLUE)
            im.line(x + 5, y - 5, x + 5, y - 2, BLUE)
    return im


def tree_icons():
    strip = Image(16 * 9, 18)
    for k in range(9):
        strip.blit(icon(k), k * 16, 0)
    return strip


def main():
    out = root / "BITMAP"
    out.mkdir(exist_ok=True)
    (out / "237").write_bytes(thumbnails().png())
    (out / "5187").write_bytes(tree_icons().png())


if __name__ == "__main__":
    main()
