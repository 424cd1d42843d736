#!/usr/bin/env python3
"""Builds the pattern table resources from gen/draw_tables/<TYPE>_<number>.txt (lines starting
with # are comments). Counts and numbers are little-endian 16-bit. The dash table has its own
generator, dashes_table.py.
- PATTERN_TABLE 383 and 399: a count, then 8-byte patterns (one hex line each).
- PATTERN_TABLE 471: a count, then 16-bit pattern numbers."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
root = here.parent


def lines(path):
    return [l.strip() for l in path.read_text(encoding="utf-8").splitlines()
            if l.strip() and not l.startswith("#")]


def patterns(path):
    rows = [bytes.fromhex(l) for l in lines(path)]
    if any(len(r) != 8 for r in rows):
        raise SystemExit(f"{path.name}: every pattern is 8 bytes")
    return struct.pack("<h", len(rows)) + b"".join(rows)


def numbers(path):
    values = [int(v) for l in lines(path) for v in l.split()]
    return struct.pack("<h", len(values)) + b"".join(struct.pack("<h", v) for v in values)


builders = {"PATTERN_TABLE_383": patterns, "PATTERN_TABLE_399": patterns,
            "PATTERN_TABLE_471": numbers}
for stem, build in builders.items():
    kind, number = stem.rsplit("_", 1)
    out = root / kind / number
    out.parent.mkdir(exist_ok=True)
    out.write_bytes(build(here / "draw_tables" / f"{stem}.txt"))
