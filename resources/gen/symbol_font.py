#!/usr/bin/python3
"""Builds the program's own plot-symbol font, share/pw7/Fonts/VexaSymbol.ttf.

A TrueType font of family (and full and PostScript name) "VexaSymbol": one marker glyph for each
character code 33 to 111, a space at 32. Codes from 112 on are drawn as a space by the symbol
objects and have no glyph. Every glyph has an advance of one em and its ink box centred on
(em / 2, em / 2), with an ascent of one em and no descent: a symbol centred on its advance and
line box, or on its ink box, sits on its point either way. The codes are mapped at their own
values and again at U+F000 + code, where text in the symbol character set asks for them.

The default series symbols (resources/SYMBOL_TABLE/462) are the plainest shapes: 'B' filled
square, 'J' filled circle, 'H' filled triangle, 'F' filled diamond, '3' open square, '1' open
circle, and so on; the rest of the codes take the remaining shapes in order.

Run by hand with the system's Python and its fontTools (Debian package python3-fonttools); the
font is committed."""
import math
import pathlib
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000
C = EM / 2  # centre of every glyph
FAMILY = "VexaSymbol"

here = pathlib.Path(__file__).resolve().parent
target = here.parent.parent / "share" / "pw7" / "Fonts" / "VexaSymbol.ttf"

# ---- geometry: contours as lists of points, curves as ("q", points) for quadratic circles ----


def regular(n, radius, rotation=90.0):
    """A regular polygon, its first vertex at `rotation` degrees, counter-clockwise."""
    return [(radius * math.cos(math.radians(rotation + 360.0 * k / n)),
             radius * math.sin(math.radians(rotation + 360.0 * k / n))) for k in range(n)]


def star(points, outer, inner, rotation=90.0):
    out = []
    for k in range(2 * points):
        r = outer if k % 2 == 0 else inner
        a = math.radians(rotation + 180.0 * k / points)
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


def centred(poly):
    """The polygon moved so that its ink box is centred on the origin."""
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    dx = (max(xs) + min(xs)) / 2
    dy = (max(ys) + min(ys)) / 2
    return [(x - dx, y - dy) for x, y in poly]


def area(poly):
    return sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
               for i in range(len(poly))) / 2


def inset(poly, width):
    """The polygon with every edge moved inward by width (mitred corners)."""
    if area(poly) < 0:
        poly = poly[::-1]
    n = len(poly)
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        dx, dy = x2 - x1, y2 - y1
        length = math.hypot(dx, dy)
        nx, ny = -dy / length, dx / length  # inward for a counter-clockwise polygon
        lines.append(((x1 + nx * width, y1 + ny * width), (dx, dy)))
    out = []
    for i in range(n):
        (p, d), (q, e) = lines[i - 1], lines[i]
        det = d[0] * e[1] - d[1] * e[0]
        if abs(det) < 1e-9:
            out.append(q)
            continue
        t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / det
        out.append((p[0] + d[0] * t, p[1] + d[1] * t))
    return out


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def bar(angle, length, width):
    """A stroke through the origin as a rectangle."""
    a = math.radians(angle)
    ux, uy = math.cos(a) * length / 2, math.sin(a) * length / 2
    vx, vy = -math.sin(a) * width / 2, math.cos(a) * width / 2
    return [(-ux - vx, -uy - vy), (ux - vx, uy - vy), (ux + vx, uy + vy), (-ux + vx, -uy + vy)]


def union_of_bars(angles, length, width):
    """Strokes crossing at the origin as one outline (so that no overlap is filled twice)."""
    pts = []
    k = len(angles)
    step = 180.0 / k
    half = width / 2
    # Around the centre: each arm's tip corners, joined at the notches between arms.
    for i in range(2 * k):
        a = math.radians(angles[0] + step * i)
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        notch = half / math.tan(math.radians(step / 2))
        tip = length / 2
        pts.append((ux * notch - vx * half, uy * notch - vy * half))
        pts.append((ux * tip - vx * half, uy * tip - vy * half))
        pts.append((ux * tip + vx * half, uy * tip + vy * half))
    return pts


class Circle:
    def __init__(self, radius, cx=0.0, cy=0.0):
        self.radius, self.cx, self.cy = radius, cx, cy


def draw_poly(pen, poly, clockwise):
    poly = list(poly)
    ccw = area(poly) > 0
    if ccw == clockwise:
        poly = poly[::-1]
    pen.moveTo(_at(poly[0]))
    for p in poly[1:]:
        pen.lineTo(_at(p))
    pen.closePath()


def draw_circle(pen, c, clockwise):
    # Eight off-curve points on the circumscribed octagon: a closed quadratic contour.
    r = c.radius / math.cos(math.pi / 8)
    pts = [(c.cx + r * math.cos(math.pi / 8 + k * math.pi / 4), c.cy + r * math.sin(math.pi / 8 + k * math.pi / 4))
           for k in range(8)]
    if clockwise:
        pts = pts[::-1]
    pen.qCurveTo(*[_at(p) for p in pts], None)
    pen.closePath()


def _at(p):
    return (round(C + p[0]), round(C + p[1]))


# TrueType fills clockwise outer contours; holes run the other way.
def filled(*shapes):
    return [(s, True) for s in shapes]


def hole(shape):
    return (shape, False)


def outline_of(shape, width):
    if isinstance(shape, Circle):
        return [(shape, True), (Circle(shape.radius - width, shape.cx, shape.cy), False)]
    return [(shape, True), (inset(shape, width), False)]


def half_of(shape, side):
    """An open shape whose one half (left, right, top, bottom) is filled."""
    if isinstance(shape, Circle):
        r = shape.radius
        poly = [(r * math.cos(2 * math.pi * k / 64), r * math.sin(2 * math.pi * k / 64)) for k in range(64)]
    else:
        poly = shape
    inner = inset(poly, STROKE)
    keep = {"left": lambda x, y: x <= 0, "right": lambda x, y: x >= 0,
            "top": lambda x, y: y >= 0, "bottom": lambda x, y: y <= 0}[side]
    clipped = clip(inner, keep, side)
    contours = [(shape, True), (inner, False)]
    if clipped:
        contours.append((clipped, True))
    return contours


def clip(poly, keep, side):
    """Sutherland-Hodgman clip of a polygon by the half-plane x/y <= 0 or >= 0."""
    axis = 0 if side in ("left", "right") else 1
    out = []
    n = len(poly)
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        pin, qin = keep(*p), keep(*q)
        if pin:
            out.append(p)
        if pin != qin:
            t = p[axis] / (p[axis] - q[axis])
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


STROKE = 80  # the line width of open shapes
THIN = 70    # the line width of stroke symbols

SQUARE = rect(-330, -330, 330, 330)
CIRCLE = Circle(360)
TRI_UP = centred(regular(3, 440, 90))
TRI_DOWN = centred(regular(3, 440, 270))
TRI_LEFT = centred(regular(3, 440, 180))
TRI_RIGHT = centred(regular(3, 440, 0))
DIAMOND = regular(4, 430, 90)
PENTAGON = centred(regular(5, 380, 90))
HEXAGON = regular(6, 370, 0)
OCTAGON = regular(8, 370, 22.5)
STAR5 = centred(star(5, 440, 180))
STAR4 = star(4, 430, 150)
STAR6 = star(6, 420, 220)
PLUS_SHAPE = union_of_bars([0, 90], 700, 240)
X_SHAPE = union_of_bars([45, 135], 760, 240)


def scaled(shape, k):
    if isinstance(shape, Circle):
        return Circle(shape.radius * k)
    return [(x * k, y * k) for x, y in shape]


def dot(shape):
    """The centre dot of a dotted shape, at its centroid: a triangle's lies below its box's centre."""
    if isinstance(shape, Circle) or len(shape) != 3:
        return (Circle(110), True)
    return (Circle(80, sum(p[0] for p in shape) / 3, sum(p[1] for p in shape) / 3), True)


# Each glyph: a list of (shape, outer). Keyed by name; codes take them below.
G = {}
for name, shape in [("square", SQUARE), ("circle", CIRCLE), ("triangle", TRI_UP), ("triangle down", TRI_DOWN),
                    ("diamond", DIAMOND), ("triangle left", TRI_LEFT), ("triangle right", TRI_RIGHT),
                    ("pentagon", PENTAGON), ("hexagon", HEXAGON), ("octagon", OCTAGON), ("star", STAR5),
                    ("star4", STAR4), ("star6", STAR6), ("plus shape", PLUS_SHAPE), ("x shape", X_SHAPE)]:
    G["filled " + name] = filled(shape)
    G["open " + name] = outline_of(shape, STROKE)
for name, shape in [("square", SQUARE), ("circle", CIRCLE), ("triangle", TRI_UP), ("triangle down", TRI_DOWN),
                    ("diamond", DIAMOND), ("pentagon", PENTAGON), ("hexagon", HEXAGON), ("octagon", OCTAGON)]:
    G["dotted " + name] = outline_of(shape, STROKE) + [dot(shape)]
for name, shape in [("square", SQUARE), ("circle", CIRCLE), ("diamond", DIAMOND)]:
    for side in ("left", "right", "top", "bottom"):
        G[f"half {side} {name}"] = half_of(shape, side)
G["plus"] = filled(union_of_bars([0, 90], 760, THIN))
G["cross"] = filled(union_of_bars([45, 135], 800, THIN))
G["asterisk"] = filled(union_of_bars([90, 150, 210], 800, THIN))
G["eight spokes"] = filled(union_of_bars([0, 45, 90, 135], 800, THIN))
G["dash"] = filled(rect(-380, -THIN / 2, 380, THIN / 2))
G["bar"] = filled(rect(-THIN / 2, -380, THIN / 2, 380))
G["dot"] = filled(Circle(160))
G["small filled square"] = filled(scaled(SQUARE, 0.55))
for name, shape in [("square", SQUARE), ("circle", CIRCLE), ("triangle", TRI_UP), ("diamond", DIAMOND)]:
    G["small filled " + name] = filled(scaled(shape, 0.6)) if name != "square" else G["small filled square"]
    G["small open " + name] = outline_of(scaled(shape, 0.6), STROKE * 0.8)
G["circle plus"] = outline_of(CIRCLE, STROKE) + filled(union_of_bars([0, 90], 2 * (CIRCLE.radius - STROKE) + 2, THIN))
G["circle cross"] = outline_of(CIRCLE, STROKE) + filled(
    union_of_bars([45, 135], 2 * (CIRCLE.radius - STROKE) + 2, THIN))
G["square plus"] = outline_of(SQUARE, STROKE) + filled(union_of_bars([0, 90], 2 * (330 - STROKE) + 2, THIN))
G["square cross"] = outline_of(SQUARE, STROKE) + filled(
    union_of_bars([45, 135], 2 * math.sqrt(2) * (330 - STROKE) + 2, THIN))
G["diamond plus"] = outline_of(DIAMOND, STROKE) + filled(union_of_bars([0, 90], 2 * (430 - STROKE * 1.41) + 2, THIN))
G["bullseye"] = outline_of(CIRCLE, STROKE) + outline_of(Circle(200), STROKE) + [(Circle(60), True)]
G["square in square"] = outline_of(SQUARE, STROKE) + filled(scaled(SQUARE, 0.45))
G["thick ring"] = outline_of(CIRCLE, 160)
G["thick square"] = outline_of(SQUARE, 150)
G["wide bar"] = filled(rect(-380, -150, 380, 150))
G["tall bar"] = filled(rect(-150, -380, 150, 380))
G["hourglass"] = filled(
                        [(-330, -360), (330, -360), (40, 0), (330, 360), (-330, 360), (-40, 0)])
G["half disc up"] = filled(centred(clip([(360 * math.cos(2 * math.pi * k / 64), 360 * math.sin(2 * math.pi * k / 64))
                                 for k in range(64)], lambda x, y: y >= 0, "top")))
G["half disc down"] = filled(centred(clip([(360 * math.cos(2 * math.pi * k / 64), 360 * math.sin(2 * math.pi * k / 64))
                                   for k in range(64)], lambda x, y: y <= 0, "bottom")))

# The default series symbols and their neighbours first; the other codes take the rest in order.
FIXED = {
    "B": "filled square", "J": "filled circle", "H": "filled triangle", "F": "filled diamond",
    "3": "open square", "1": "open circle", ">": "open triangle", "A": "open diamond",
    "M": "filled triangle down", "N": "open triangle down", "O": "plus", "7": "cross",
    "C": "filled star", "I": "open star", "D": "filled hexagon", "2": "dotted square",
    "R": "asterisk", "X": "filled pentagon", "Z": "open pentagon", "=": "circle plus",
}


def layout():
    used = set(FIXED.values())
    rest = [name for name in G if name not in used]
    codes = {}
    for ch, name in FIXED.items():
        codes[ord(ch)] = name
    for code in range(33, 112):
        if code in codes:
            continue
        if not rest:
            sys.exit("fewer shapes than codes")
        codes[code] = rest.pop(0)
    return codes


def glyph_of(contours):
    pen = TTGlyphPen(None)
    for shape, outer in contours:
        if isinstance(shape, Circle):
            draw_circle(pen, shape, clockwise=outer)
        else:
            draw_poly(pen, shape, clockwise=outer)
    return pen.glyph()


def build():
    codes = layout()
    order = [".notdef", "space"] + [f"sym{code:03d}" for code in range(33, 112)]
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph()}
    for code in range(33, 112):
        glyphs[f"sym{code:03d}"] = glyph_of(G[codes[code]])
    cmap = {32: "space", 0xF020: "space"}
    for code in range(33, 112):
        cmap[code] = f"sym{code:03d}"
        cmap[0xF000 + code] = f"sym{code:03d}"

    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    metrics = {}
    glyf = fb.font["glyf"]
    for name in order:
        metrics[name] = (EM, glyf[name].xMin if hasattr(glyf[name], "xMin") else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=EM, descent=0, lineGap=0)
    fb.setupNameTable({
        "copyright": "Plotwell symbol font",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular",
        "fullName": FAMILY,
        "psName": FAMILY,
        "version": "Version 1.000",
    })
    fb.setupOS2(version=4, sTypoAscender=EM, sTypoDescender=0, sTypoLineGap=0, usWinAscent=EM, usWinDescent=0,
                fsType=0, achVendID="PLWL", fsSelection=0x40 | 0x80, usWeightClass=400, usWidthClass=5,
                ulUnicodeRange1=0, ulCodePageRange1=1 << 31, xAvgCharWidth=EM, sxHeight=EM // 2,
                sCapHeight=EM, usDefaultChar=0, usBreakChar=32)
    fb.setupPost(isFixedPitch=1)
    fb.setupHead(unitsPerEm=EM, created=0, modified=0, fontRevision=1.0)
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0  # fixed, so the bytes repeat
    fb.setupMaxp()
    target.parent.mkdir(parents=True, exist_ok=True)
    fb.save(str(target))
    return codes


if __name__ == "__main__":
    for code, name in sorted(build().items()):
        print(f"{code:3d} {chr(code)!r:5} {name}")
