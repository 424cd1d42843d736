#!/usr/bin/env python3
"""Builds the keyword-table resources: each gen/keyword_tables/<number>.txt (one word a line,
in keyword-number order) becomes KEYWORD_TABLE/<number>: a little-endian 16-bit count, then
the words as length-prefixed strings in code page 932."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
out_dir = here.parent / "KEYWORD_TABLE"
out_dir.mkdir(exist_ok=True)
for source in sorted((here / "keyword_tables").glob("*.txt")):
    words = [w for w in source.read_text(encoding="utf-8").splitlines() if w]
    data = bytearray(struct.pack("<h", len(words)))
    for word in words:
        raw = word.encode("cp932")
        if len(raw) > 255:
            raise SystemExit(f"{source.name}: word too long: {word}")
        data += bytes([len(raw)]) + raw
    (out_dir / source.stem).write_bytes(bytes(data))
