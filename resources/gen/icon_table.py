#!/usr/bin/env python3
"""Builds ICON_TABLE 562, the 16 x 16 pattern tiles of the PostScript tiled fill, from the 8 x 8
patterns of gen/draw_tables/PATTERN_TABLE_383.txt: each pattern repeated twice across and twice
down, 32 bytes per pattern (two bytes a row, row 0 first), pattern n at (n - 1) x 32, no count."""
import pathlib

here = pathlib.Path(__file__).resolve().parent
root = here.parent

rows = [bytes.fromhex(l.strip()) for l in
        (here / "draw_tables" / "PATTERN_TABLE_383.txt").read_text(encoding="utf-8").splitlines()
        if l.strip() and not l.startswith("#")]
if any(len(r) != 8 for r in rows):
    raise SystemExit("PATTERN_TABLE_383.txt: every pattern is 8 bytes")
tiles = b"".join(bytes(b for row in (pattern + pattern) for b in (row, row)) for pattern in rows)
out = root / "ICON_TABLE" / "562"
out.parent.mkdir(exist_ok=True)
out.write_bytes(tiles)
