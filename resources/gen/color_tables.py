#!/usr/bin/env python3
"""Builds the colour-table resources into ACOLORTABLE/<number>, little-endian:
- 304.txt (value, red, green, blue high bytes a line) becomes a colour table: seed 0, flags 0,
  size = entries - 1, then 8-byte colour specs whose channels repeat their byte (255 -> 0xFFFF);
- 478.txt (colour indexes) becomes a 16-bit count followed by the 16-bit indexes."""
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
