#!/usr/bin/env python3
"""Draws the images of the layout edit bar (tool bar 3973, the layout list's image 4184, the rulers
menu's images 4010) and of the data window's edit bar (tool bar 48, strips 5137 and 5143 with the
always-open button up and down) as PNG strips under BITMAP/, with the pens and pictures of
toolbar_bitmaps.py. Pure Python 3; run it again after changing TOOLBAR/3973 or TOOLBAR/48."""
import toolbar_bitmaps as tb
from toolbar_bitmaps import BLACK, BLUE, GREEN, GREY, LIGHT, MAROON, NAVY, RED, TEAL, WHITE, YELLOW


def layout_page(p):
    tb.page(p, 2, 1, 13, 14, fill=WHITE)


def icon_layout_list(p):
    layout_page(p)
    p.rect(4, 3, 11, 5, fill=NAVY, outline=NAVY)
    p.rect(4, 7, 11, 12, fill=LIGHT, outline=GREY)


def placeholder(inner):
    def draw(p):
        layout_page(p)
        # The dashed frame of a placeholder.
        for x in range(4, 12, 2):
            p.pixel(x, 3, GREY)
            p.pixel(x, 12, GREY)
        for y in range(3, 13, 2):
            p.pixel(4, y, GREY)
            p.pixel(11, y, GREY)
        inner(p)
    return draw


def title_mark(p):
    p.rect(5, 6, 10, 8, fill=NAVY, outline=NAVY)


def text_mark(p):
    tb.text_lines(p, 5, 10, (5, 7, 9), BLACK)


def chart_mark(p):
    p.rect(5, 8, 6, 11, fill=RED, outline=RED)
    p.rect(7, 6, 8, 11, fill=BLUE, outline=BLUE)
    p.rect(9, 9, 10, 11, fill=GREEN, outline=GREEN)


def graphic_mark(p):
    p.ellipse(5, 5, 10, 10, fill=YELLOW, outline=MAROON)


def bullet_mark(p):
    for y in (5, 8, 11):
        p.pixel(5, y, BLACK)
        p.line(7, y, 10, y, GREY)


def icon_background(p):
    layout_page(p)
    p.fill(3, 2, 12, 13, TEAL)
    p.polygon([(3, 13), (7, 7), (12, 13)], fill=GREEN, outline=GREEN)


def icon_rulers_grids(p):
    tb.icon_grid(p)
    p.rect(0, 0, 15, 2, fill=YELLOW, outline=BLACK)


def icon_end_editing(p):
    layout_page(p)
    p.polyline([(4, 8), (7, 11), (12, 4)], GREEN)
    p.polyline([(4, 7), (7, 10), (12, 3)], GREEN)


def icon_edit_mode(p):
    p.line(3, 12, 12, 3, MAROON)
    p.line(4, 12, 13, 3, MAROON)
    p.pixel(2, 13, BLACK)


# The data bar's pictures are drawn on the 16 x 15 grid at twice the size.
def icon_cell_format(p):
    p.rect(1, 2, 14, 12, fill=WHITE, outline=GREY)
    p.line(1, 7, 14, 7, GREY)
    p.line(7, 2, 7, 12, GREY)
    p.rect(8, 8, 14, 12, fill=YELLOW, outline=BLACK)


def icon_new_sheet(p):
    p.rect(2, 2, 13, 13, fill=WHITE, outline=BLACK)
    for y in (5, 8, 11):
        p.line(2, y, 13, y, GREY)
    p.line(6, 2, 6, 13, GREY)
    p.rect(10, 0, 14, 4, fill=YELLOW, outline=MAROON)


def icon_import(p):
    p.rect(5, 2, 14, 13, fill=WHITE, outline=BLACK)
    tb.text_lines(p, 7, 12, (5, 8, 11), GREY)
    p.polygon([(0, 6), (4, 6), (4, 4), (7, 8), (4, 12), (4, 10), (0, 10)], fill=BLUE, outline=NAVY)


def icon_update_charts(p):
    tb.bars(p, (6, 9, 4), x=2, width=3)
    p.arc(11, 5, 3, 0, 270, GREEN)


def icon_recalculate(p):
    p.rect(1, 1, 14, 13, fill=WHITE, outline=BLACK)
    p.line(3, 7, 7, 7, BLACK)
    p.line(5, 5, 5, 9, BLACK)
    p.line(9, 6, 12, 6, BLACK)
    p.line(9, 8, 12, 8, BLACK)


def icon_formula(p):
    p.glyph(["..###", ".#...", "####.", ".#...", ".#...", ".#...", "#...."], 3, 3, NAVY)
    p.glyph(["#...#", ".#.#.", "..#..", ".#.#.", "#...#"], 9, 6, BLACK)


def icon_pin(pressed):
    def draw(p):
        p.ellipse(5, 1, 11, 7, fill=RED if pressed else GREY, outline=BLACK)
        if pressed:
            p.line(8, 7, 8, 14, BLACK)
        else:
            p.line(8, 7, 12, 13, BLACK)
    return draw


LAYOUT_IMAGES = {
    33117: icon_layout_list, 32803: placeholder(title_mark), 32781: placeholder(text_mark),
    32782: placeholder(chart_mark), 32783: placeholder(graphic_mark), 32808: placeholder(bullet_mark),
    32784: icon_background, 32785: icon_rulers_grids, 32786: icon_end_editing, 32790: icon_edit_mode,
    32787: tb.magnifier, 32788: tb.icon_zoom_field, 32789: tb.icon_zoom_spin,
}

DATA_IMAGES = {
    32849: tb.blank, 32848: tb.icon_zoom_field, 32794: icon_cell_format, 32948: icon_new_sheet,
    32866: icon_import, 32867: icon_update_charts, 32868: icon_recalculate, 32869: icon_formula,
    32879: icon_pin(False),
}


def main():
    out = tb.root / "BITMAP"
    strips = {}
    tb.IMAGES.update(LAYOUT_IMAGES)
    width, height, commands = tb.read_toolbar(3973)
    strips[3973] = tb.draw_strip(commands, width, height)
    strips[4184] = tb.draw_strip([33117], 14, 14)
    strips[4010] = tb.draw_strip([2080, 2133, 2134], 16, 15)
    tb.IMAGES.update(DATA_IMAGES)
    width, height, commands = tb.read_toolbar(48)
    strips[5137] = tb.draw_strip(commands, width, height)
    strips[5143] = tb.draw_strip(commands, width, height, {32879: icon_pin(True)})
    for number, strip in sorted(strips.items()):
        (out / str(number)).write_bytes(strip.png())


if __name__ == "__main__":
    main()
