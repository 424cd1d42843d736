#!/usr/bin/env python3
"""Builds resources/DASHES_TABLE/<id> from gen/dashes_table/<id>.txt: a little-endian 16-bit count,
then one 7-byte entry per line (the number of lengths, then up to six lengths, zero-padded)."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
out_dir = here.parent / "DASHES_TABLE"
out_dir.mkdir(exist_ok=True)
for source in sorted((here / "dashes_table").glob("*.txt")):
    entries = []
    for line in source.read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        lengths = [int(x) for x in line.split()]
        assert len(lengths) in (2, 4, 6) and all(0 < n < 256 for n in lengths)
        entries.append(bytes([len(lengths)] + lengths + [0] * (6 - len(lengths))))
    (out_dir / source.stem).write_bytes(struct.pack("<H", len(entries)) + b"".join(entries))
