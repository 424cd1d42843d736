#!/usr/bin/env python3
"""Builds the colour-table resources into ACOLORTABLE/<number>, little-endian:
- 304.txt (value, red, green, blue high bytes a line) becomes a colour table: seed 0, flags 0,
  size = entries - 1, then 8-byte colour specs whose channels repeat their byte (255 -> 0xFFFF);
- 478.txt (colour indexes) becomes a 16-bit count followed by the 16-bit indexes;
- 291.txt (red, green, blue 0-255 a line) becomes the document colour table: 16-byte colours of
  red, green, blue, cyan, magenta, yellow and black in hundredths of a percent, then a zero word.

No source gives the document colours; what fixes them is how the indexes are used:
- new objects fill with 0 and draw and write with 1, so 0 is white and 1 black;
- the chart style (chart flag 0x1000000, which the default preference flags turn on for new
  charts) paints backgrounds (plot area, legend boxes) with 106, writes titles with 108, axis and
  legend texts with 110 and data labels with 121, draws axis and frame lines with 112 and takes
  the series colours from 114 to 119: backgrounds must be white, texts and lines black, and the six
  series colours apart from each other and from both;
- loading the table replaces 111 and 113 by entry 4, 107 and 109 by 114 and 120 by 116, so the
  file holds those same colours there and reads as it is used."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
src = here / "color_tables"
out_dir = here.parent / "ACOLORTABLE"
out_dir.mkdir(exist_ok=True)


def rows(name):
    for line in (src / name).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            yield [int(v) for v in line.split()]


specs = list(rows("304.txt"))
data = bytearray(struct.pack("<ihh", 0, 0, len(specs) - 1))
for value, *channels in specs:
    data += struct.pack("<hHHH", value, *(c * 0x101 for c in channels))
(out_dir / "304").write_bytes(bytes(data))

indexes = [v for row in rows("478.txt") for v in row]
(out_dir / "478").write_bytes(struct.pack("<h", len(indexes)) + struct.pack(f"<{len(indexes)}h", *indexes))

colours = bytearray()
for red, green, blue in rows("291.txt"):
    rgb = [round(c * 10000 / 255) for c in (red, green, blue)]
    k = 10000 - max(rgb)
    cmy = [0, 0, 0] if k == 10000 else [round((10000 - c - k) * 10000 / (10000 - k)) for c in rgb]
    colours += struct.pack("<8H", *rgb, *cmy, k, 0)
(out_dir / "291").write_bytes(bytes(colours))
