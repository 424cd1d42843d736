#!/usr/bin/env python3
"""Draws the chart wizard's band pictures under BITMAP/, 104 x 144 each: 103 to 116 the chart
categories (in the order of the options description, chart_wizard_options.txt), 117 to 180 the
chart types, 181 to 196 the data roles, 197 the titles page, 198 the place page, 199 the data
page once every role has its column, 234 the gallery's wizard button (141 is a tool bar's;
see the description). A
picture shows the gallery's thumbnail of its chart above a small worksheet whose columns the
chart reads; a role's picture shows the worksheet with its column marked and a sign of the role.
The band maps magenta to the button face, so the pictures stand on magenta. Pure Python 3; run
it again after changing a picture."""
import pathlib

import gallery_bitmaps as g

root = pathlib.Path(__file__).resolve().parent.parent
W, H = 104, 144
FACE = (255, 0, 255)
HEAD = (220, 228, 240)
CELL = (255, 255, 254)
LINE = (150, 160, 176)
MARK = [(200, 220, 250), (250, 214, 206), (208, 236, 212), (250, 232, 196), (226, 212, 240)]

# The gallery thumbnail of each chart type (the picture numbers of the gallery's built-in rows).
THUMB = {1: 12, 2: 0, 17: 13, 18: 1, 62: 2, 63: 3, 64: 4, 65: 5, 66: 6, 68: 7, 69: 8, 70: 9, 71: 10,
         72: 11, 73: 14, 3: 44, 10: 45, 14: 46, 20: 47, 21: 48, 27: 49, 28: 50, 45: 51, 46: 52, 74: 53,
         9: 15, 22: 16, 26: 17, 30: 18, 39: 19, 42: 20, 75: 21, 76: 22, 4: 23, 41: 24, 11: 25, 19: 26,
         38: 27, 40: 28, 24: 31, 32: 32, 33: 29, 36: 30, 49: 33, 53: 34, 54: 35, 55: 36, 56: 37, 59: 38,
         60: 39, 61: 40, 43: 41, 44: 42, 50: 43, 5: 54, 7: 55, 16: 56, 23: 57, 6: 58, 8: 59, 25: 62,
         29: 63, 34: 60, 35: 61}


def description():
    """The categories, types and role pictures of the options description."""
    categories, types = [], []
    for line in (root / "gen" / "chart_wizard_options.txt").read_text(encoding="utf-8").splitlines():
        words = line.split("#")[0].split()
        if not words:
            continue
        if words[0] == "category":
            categories.append((int(words[4]), [int(t) for t in words[6:]]))
        elif words[0] == "type":
            types.append((int(words[1]), int(words[2]), len(words) - 5))
    return categories, types


def sheet(im, top, columns, marked, rows=6):
    """A worksheet of `columns` columns from `top` down; the columns in `marked` are tinted."""
    cw = (W - 12) // columns
    left = (W - cw * columns) // 2
    for c in range(columns):
        for r in range(rows):
            x, y = left + c * cw, top + r * 8
            fill = HEAD if r == 0 else (MARK[marked.index(c) % len(MARK)] if c in marked else CELL)
            im.box(x, y, x + cw + 1, y + 9, fill, LINE)
    return left, cw


def chart_picture(thumb, used):
    im = g.Image(W, H, FACE)
    im.blit(g.draw(thumb), 16, 8)
    sheet(im, 88, 5, list(range(min(used, 5))))
    return im


def arrow_down(im, x, y0, y1, c):
    im.line(x, y0, x, y1, c, 2)
    im.polygon([(x - 4, y1 - 4), (x + 4, y1 - 4), (x, y1 + 1)], c)


def role_picture(kind):
    im = g.Image(W, H, FACE)
    im.box(8, 8, 96, 76, g.WHITE, g.FRAME)
    column = {0: 0, 1: 1, 2: 2}.get(kind, 1)
    if kind == 0:  # X values: the horizontal axis
        im.line(16, 64, 88, 64, g.AXIS, 2)
        im.polygon([(84, 60), (84, 68), (90, 64)], g.AXIS)
        for x in (28, 44, 60, 76):
            im.line(x, 61, x, 67, g.BLUE, 2)
    elif kind == 1:  # Y values: the vertical axis
        im.line(20, 68, 20, 16, g.AXIS, 2)
        im.polygon([(16, 20), (24, 20), (20, 14)], g.AXIS)
        g_points = [(32, 56), (46, 40), (60, 48), (78, 24)]
        im.polyline(g_points, g.RED, 2)
    elif kind == 2:  # Z values: the depth axis
        im.line(20, 64, 84, 64, g.AXIS)
        im.line(20, 64, 20, 18, g.AXIS)
        im.line(20, 64, 52, 40, g.GREEN, 2)
        im.polygon([(48, 38), (54, 44), (55, 37)], g.GREEN)
    elif kind == 3:  # series values: bars
        for i, h in enumerate((24, 40, 32, 48)):
            im.box(20 + i * 17, 68 - h, 32 + i * 17, 68, g.SERIES[i % 2])
    elif kind == 4:  # prices: a candle
        for i, (hi, lo, o, c) in enumerate(((20, 60, 30, 50), (28, 66, 52, 36), (18, 50, 40, 26))):
            x = 26 + i * 24
            im.line(x + 5, hi, x + 5, lo, g.DARK)
            im.box(x, min(o, c), x + 11, max(o, c), g.WHITE if c < o else g.BLUE)
    elif kind == 5:  # upper and lower bounds
        im.polygon([(16, 30), (40, 22), (64, 32), (88, 20), (88, 52), (64, 60), (40, 50), (16, 58)], MARK[0], g.BLUE)
    elif kind == 6:  # start and end of floating bars
        for i, (a, b) in enumerate(((20, 50), (30, 70), (44, 84))):
            im.box(a, 22 + i * 16, b, 32 + i * 16, g.SERIES[i])
    elif kind == 7:  # item names and dates
        for i in range(4):
            im.box(16, 18 + i * 14, 40, 26 + i * 14, HEAD, LINE)
            im.box(46 + i * 8, 18 + i * 14, 70 + i * 6, 26 + i * 14, g.GOLD)
    elif kind == 8:  # angle and radius
        im.disc(52, 42, 28, MARK[0], LINE)
        im.line(52, 42, 76, 30, g.RED, 2)
        im.sector(52, 42, 12, 0, 27, g.GOLD)
    elif kind == 9:  # components of a triangle
        im.polygon([(16, 68), (88, 68), (52, 14)], MARK[2], g.DARK)
        im.disc(50, 50, 3, g.RED)
    elif kind == 10:  # sizes of spheres
        for x, y, r in ((32, 50, 10), (58, 32, 14), (78, 56, 7)):
            im.disc(x, y, r, g.TEAL, g.DARK)
    elif kind == 11:  # vectors
        for x, y in ((20, 60), (44, 48), (66, 36)):
            im.line(x, y, x + 18, y - 18, g.BLUE, 2)
            im.polygon([(x + 12, y - 18), (x + 19, y - 19), (x + 18, y - 12)], g.BLUE)
    elif kind == 12:  # samples: a box and whiskers
        im.line(52, 16, 52, 68, g.DARK)
        im.box(38, 30, 66, 56, MARK[4], g.PURPLE)
        im.line(38, 42, 66, 42, g.PURPLE, 2)
    elif kind == 13:  # counts
        for i, h in enumerate((48, 34, 22, 12)):
            im.box(18 + i * 17, 68 - h, 32 + i * 17, 68, g.PURPLE)
        im.polyline([(25, 22), (42, 16), (59, 14), (76, 13)], g.RED, 2)
    elif kind == 14:  # times and censoring
        im.polyline([(16, 18), (34, 18), (34, 34), (56, 34), (56, 50), (84, 50)], g.BLUE, 2)
        im.line(44, 30, 44, 38, g.DARK)
    elif kind == 15:  # labels
        column = 0
        for i in range(4):
            im.box(18, 18 + i * 13, 56, 27 + i * 13, HEAD, LINE)
            im.line(22, 22 + i * 13, 48, 22 + i * 13, g.DARK)
    left, cw = sheet(im, 88, 4, [column])
    arrow_down(im, left + column * cw + cw // 2, 72, 86, g.DARK)
    return im


def assigned_picture():
    """Columns of a worksheet going to their places."""
    im = g.Image(W, H, FACE)
    left, cw = sheet(im, 8, 4, [0, 1, 2, 3])
    for c in range(4):
        x = left + c * cw + cw // 2
        arrow_down(im, x, 58, 70 + c * 14, g.DARK)
        im.box(12, 74 + c * 14, 92, 84 + c * 14, g.WHITE, LINE)
        im.box(14, 76 + c * 14, 24, 82 + c * 14, MARK[c], LINE)
    return im


def titles_picture():
    """A chart with its title and axis titles marked."""
    im = g.Image(W, H, FACE)
    im.box(8, 8, 96, 136, g.WHITE, g.FRAME)
    im.box(24, 16, 80, 24, g.GOLD, g.DARK)  # the chart title
    im.line(28, 32, 28, 104, g.AXIS, 2)
    im.line(28, 104, 90, 104, g.AXIS, 2)
    for i, h in enumerate((30, 52, 40, 64)):
        im.box(36 + i * 13, 104 - h, 45 + i * 13, 104, g.SERIES[i % 2])
    im.box(40, 112, 80, 119, MARK[3], g.DARK)  # the X title
    im.box(12, 48, 19, 88, MARK[3], g.DARK)  # the Y title
    return im


def place_picture():
    """Canvases, a chart on the front one."""
    im = g.Image(W, H, FACE)
    for k in (2, 1):
        im.box(8 + 8 * k, 8 + 8 * k, 80 + 8 * k, 112 + 8 * k, g.WHITE, g.FRAME)
    im.box(8, 8, 80, 112, g.WHITE, g.DARK)
    im.frame(18, 24, 70, 72, g.BLUE)
    for i, h in enumerate((16, 30, 22)):
        im.box(26 + i * 14, 68 - h, 36 + i * 14, 68, g.SERIES[i])
    return im


def wand_picture():
    """The gallery's wizard button, 24 x 24 on magenta (the button's key colour): a wand over a
    small column chart, with sparks at its tip."""
    im = g.Image(24, 24, FACE)
    for i, (x, h) in enumerate([(3, 7), (8, 11), (13, 5)]):
        im.box(x, 21 - h, x + 4, 21, MARK[i][:3], LINE)
    im.fill(2, 21, 20, 22, LINE)
    im.line(9, 15, 19, 5, (60, 40, 20), 2)
    im.fill(18, 3, 21, 6, (250, 250, 250))
    for x, y in [(22, 2), (16, 1), (22, 8), (14, 4)]:
        im.set(x, y, (240, 180, 0))
    return im


def main():
    out = root / "BITMAP"
    categories, types = description()
    roles = {t: n for t, _, n in types}
    for picture, listed in categories:
        first = listed[0]
        (out / str(picture)).write_bytes(chart_picture(THUMB[first], roles[first]).png())
    for chart_type, picture, used in types:
        (out / str(picture)).write_bytes(chart_picture(THUMB[chart_type], used).png())
    for kind in range(16):
        (out / str(181 + kind)).write_bytes(role_picture(kind).png())
    (out / "197").write_bytes(titles_picture().png())
    (out / "198").write_bytes(place_picture().png())
    (out / "199").write_bytes(assigned_picture().png())
    (out / "234").write_bytes(wand_picture().png())


if __name__ == "__main__":
    main()
