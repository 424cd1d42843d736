#!/usr/bin/env python3
"""Draws the image strips of the drawing window's context menus (16 x 15 images on the 3D face
colour, as the tool bars' strips): BITMAP/2957 (zoom), 2885 (chart menu) and 5147 (page menu),
those of the layout window's: 4185 (layout list) and 4186 (layout editing), and the data sheet's
cell menu, 5144. Reuses the tool
bars' and the layout bar's pictograms where a command has one. Run it again after changing a
menu's images."""
import layout_bar_images as lb
import toolbar_bitmaps as tb

BLACK, NAVY, BLUE, RED, WHITE, GREY = tb.BLACK, tb.NAVY, tb.BLUE, tb.RED, tb.WHITE, tb.GREY


def digits(text):
    def draw(p):
        tb.magnifier(p)
        x = 8
        for ch in text[:2]:
            p.fill(x, 11, x + 2, 14, WHITE)
            p.rect(x, 11, x + 2, 14, outline=NAVY)
            x += 3
    return draw


def fit(p):
    p.rect(1, 1, 14, 13, outline=BLACK)
    for a, b in (((3, 3), (6, 6)), ((12, 3), (9, 6)), ((3, 11), (6, 8)), ((12, 11), (9, 8))):
        p.line(*a, *b, BLUE)


def align(side):
    def draw(p):
        bars = [(3, 9), (3, 12), (3, 7)]
        for i, (_, w) in enumerate(bars):
            y = 3 + i * 4
            if side == "left": x0 = 2
            elif side == "right": x0 = 14 - w
            elif side == "centre": x0 = 8 - w // 2
            else: x0 = 2
            if side in ("left", "right", "centre"):
                p.fill(x0, y, x0 + w - 1, y + 2, NAVY)
        if side in ("top", "middle", "bottom"):
            for i, h in enumerate((9, 12, 7)):
                x = 3 + i * 4
                y0 = 1 if side == "top" else (13 - h if side == "bottom" else 7 - h // 2)
                p.fill(x, y0, x + 2, y0 + h - 1, NAVY)
        edge = {"left": (1, 0, 1, 14), "right": (14, 0, 14, 14), "centre": (8, 0, 8, 14),
                "top": (0, 0, 15, 0), "bottom": (0, 14, 15, 14), "middle": (0, 7, 15, 7)}[side]
        p.line(*edge, RED)
    return draw


def to_grid(p):
    for v in range(1, 15, 4):
        p.line(v, 0, v, 14, GREY)
        p.line(0, v, 15, v, GREY)
    p.rect(5, 5, 9, 9, fill=tb.YELLOW, outline=BLACK)


def stack(front, one):
    def draw(p):
        back, top = ((2, 2), (6, 6)) if front else ((6, 6), (2, 2))
        p.rect(back[0], back[1], back[0] + 7, back[1] + 6, fill=WHITE, outline=GREY)
        p.rect(top[0], top[1], top[0] + 7, top[1] + 6, fill=tb.CYAN if one else NAVY, outline=BLACK)
    return draw


def group(together):
    def draw(p):
        p.rect(2, 2, 7, 6, fill=tb.CYAN, outline=BLACK)
        p.ellipse(7, 7, 13, 13, fill=tb.YELLOW, outline=BLACK)
        if together:
            for x, y in ((1, 1), (14, 1), (1, 14), (14, 14)):
                p.fill(x, y, x, y, BLACK)
    return draw


def flip(horizontal):
    def draw(p):
        if horizontal:
            p.polygon([(1, 7), (6, 2), (6, 12)], fill=NAVY, outline=BLACK)
            p.polygon([(14, 7), (9, 2), (9, 12)], fill=WHITE, outline=BLACK)
            p.line(7, 0, 7, 14, RED)
        else:
            p.polygon([(7, 1), (2, 6), (12, 6)], fill=NAVY, outline=BLACK)
            p.polygon([(7, 13), (2, 8), (12, 8)], fill=WHITE, outline=BLACK)
            p.line(0, 7, 15, 7, RED)
    return draw


def rotate(direction):
    def draw(p):
        p.rect(4, 4, 10, 10, fill=WHITE, outline=BLACK)
        p.arc(7, 7, 6, 200, 340, BLUE) if direction == 0 else p.arc(7, 7, 6, 20, 160, RED)
        if direction == 2:
            p.line(2, 13, 13, 13, BLACK)
            p.line(2, 13, 10, 5, BLACK)
    return draw


def transform(p):
    p.polygon([(2, 12), (5, 2), (13, 4), (11, 12)], fill=WHITE, outline=BLACK)
    for x, y in ((2, 12), (5, 2), (13, 4), (11, 12)):
        p.fill(x - 1, y - 1, x, y, NAVY)


def object_format(p):
    p.rect(1, 3, 10, 11, fill=tb.YELLOW, outline=BLACK)
    p.line(9, 13, 14, 2, tb.BROWN)
    p.line(10, 13, 15, 2, tb.BROWN)


def symbols(p):
    p.ellipse(1, 1, 6, 6, fill=RED, outline=BLACK)
    p.rect(9, 1, 14, 6, fill=BLUE, outline=BLACK)
    p.polygon([(4, 8), (1, 13), (7, 13)], fill=tb.GREEN, outline=BLACK)
    p.line(9, 8, 14, 13, BLACK)
    p.line(14, 8, 9, 13, BLACK)


def padlock(locked):
    def draw(p):
        if locked:
            p.rect(4, 1, 10, 8, outline=BLACK)
            p.rect(5, 2, 9, 8, outline=GREY)
        else:
            p.rect(8, 0, 14, 6, outline=BLACK)
            p.rect(9, 1, 13, 6, outline=GREY)
            p.fill(8, 6, 9, 7, tb.FACE)
        p.rect(2, 7, 12, 14, fill=tb.YELLOW, outline=BLACK)
        p.fill(7, 9, 7, 12, BLACK)
    return draw


def pictured(rows):
    """A 16 x 15 picture of the layout bar's letters, cell by cell."""
    def draw(p):
        for y, line in enumerate(rows):
            for x, ch in enumerate(line):
                if ch != '.':
                    p.pixel(x, y, lb.COLOURS[ch])
    return draw


def rename(p):
    p.rect(1, 4, 14, 10, fill=WHITE, outline=BLACK)
    p.glyph(tb.LETTER_A_SMALL, 3, 5, BLACK)
    p.line(9, 3, 9, 11, NAVY)
    p.line(8, 2, 10, 2, NAVY)
    p.line(8, 12, 10, 12, NAVY)


def delete(p):
    for d in (0, 1):
        p.line(3 + d, 2, 12 + d, 12, RED)
        p.line(12 + d, 2, 3 + d, 12, RED)


def sheet(p):
    """A little sheet of cells."""
    p.rect(1, 1, 14, 13, fill=WHITE, outline=GREY)
    for x in (5, 10):
        p.line(x, 1, x, 13, GREY)
    for y in (5, 9):
        p.line(1, y, 14, y, GREY)


def cell_format(p):
    sheet(p)
    p.rect(5, 5, 10, 9, fill=tb.YELLOW, outline=BLACK)
    p.line(9, 13, 14, 3, tb.BROWN)


def clear_cells(p):
    sheet(p)
    for d in (0, 1):
        p.line(4 + d, 3, 11 + d, 11, RED)
        p.line(11 + d, 3, 4 + d, 11, RED)


def rows_or_columns(rows, insert):
    def draw(p):
        sheet(p)
        if rows:
            p.fill(2, 6, 13, 8, NAVY if insert else tb.YELLOW)
        else:
            p.fill(6, 2, 9, 12, NAVY if insert else tb.YELLOW)
        colour = tb.GREEN if insert else RED
        p.fill(11, 10, 15, 11, colour)
        if insert:
            p.fill(12, 8, 13, 13, colour)
    return draw


ZOOM = [digits(t) for t in ("25", "33", "50", "66", "75", "10", "15", "20", "40")] + [fit]
ALIGN = [align(s) for s in ("left", "centre", "right", "top", "middle", "bottom")] + [to_grid]
ORDER = [stack(True, False), stack(False, False), stack(True, True), stack(False, True)]
EDIT = [tb.icon_cut, tb.icon_copy, tb.icon_paste]
CHART = EDIT + ALIGN + ORDER + [tb.icon_chart_options, symbols]
PAGE = (EDIT + [transform] + ALIGN + [group(True), group(False), flip(True), flip(False),
        rotate(1), rotate(0), rotate(2)] + ORDER + [object_format])

# The layout editing menu by image number: 12, 13 and 16 are the page menu's flips and free
# rotation, which the menu does not show.
LAYOUT_EDIT = (EDIT + ALIGN + [group(True), group(False), flip(True), flip(False), rotate(1), rotate(0),
               rotate(2)] + ORDER + [object_format, padlock(True), padlock(False)])
# The layout list's menu: apply, apply to all, new, edit, duplicate (the layout bar's), rename, delete.
# The cell menu by image number: cut, copy, paste, cell format, clear, insert rows and columns,
# delete rows and columns.
GRID = EDIT + [cell_format, clear_cells, rows_or_columns(True, True), rows_or_columns(False, True),
               rows_or_columns(True, False), rows_or_columns(False, False)]
LAYOUT_LIST = [pictured(lb.IMAGES[i]) for i in (2, 3, 4, 5, 6)] + [rename, delete]


def write(number, images):
    strip = tb.Strip(16 * len(images), 15)
    for i, draw in enumerate(images):
        draw(tb.Pen(strip, i * 16, 16, 15))
    (tb.root / "BITMAP" / str(number)).write_bytes(strip.png())


if __name__ == "__main__":
    write(2957, ZOOM)
    write(2885, CHART)
    write(5147, PAGE)
    write(4185, LAYOUT_LIST)
    write(4186, LAYOUT_EDIT)
    write(5144, GRID)
