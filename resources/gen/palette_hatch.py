#!/usr/bin/env python3
"""Draws the hatch of the colour palette's selected cell, bitmap 2846 under BITMAP/: an 8 x 8
checkerboard of light grey (192, 192, 192) and lighter grey (223, 223, 223), 4 bits a pixel,
which a load with the 3D colour mapping turns into the face and light colours. Pure Python 3
(zlib and struct)."""
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parent.parent

PALETTE = [(192, 192, 192), (223, 223, 223)]


def png4(px):
    height, width = len(px), len(px[0])
    raw = b""
    for row in px:
        packed = bytes((row[x] << 4) | (row[x + 1] if x + 1 < width else 0) for x in range(0, width, 2))
        raw += b"\0" + packed

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


(root / "BITMAP" / "2846").write_bytes(png4([[(x + y) % 2 for x in range(8)] for y in range(8)]))
