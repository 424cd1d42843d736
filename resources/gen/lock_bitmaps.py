#!/usr/bin/env python3
"""Draws the lock sign of a locked object as PNG files under BITMAP/: 575, the 12 x 12 picture (a
gold padlock with a dark outline and keyhole on white), and 578, its mask (black where the padlock
is drawn, white where the page shows through). Pure Python 3 (zlib and struct); run it again after
changing the drawing."""
import pathlib
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent
out = here.parent / "BITMAP"

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
OUTLINE = (64, 48, 0)
BODY = (232, 184, 32)
SHACKLE = (96, 96, 104)

# One row a line: . page, o outline, b body, s shackle, k keyhole.
LOCK = [
    "....ssss....",
    "...s....s...",
    "..s......s..",
    "..s......s..",
    "..s......s..",
    ".oooooooooo.",
    ".obbbbbbbbo.",
    ".obbbkkbbbo.",
    ".obbbkkbbbo.",
    ".obbbbkbbbo.",
    ".obbbbbbbbo.",
    ".oooooooooo.",
]
COLOURS = {".": WHITE, "o": OUTLINE, "b": BODY, "s": SHACKLE, "k": OUTLINE}


def png(px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out.mkdir(exist_ok=True)
    picture = [[COLOURS[c] for c in line] for line in LOCK]
    mask = [[WHITE if c == "." else BLACK for c in line] for line in LOCK]
    (out / "575").write_bytes(png(picture))
    (out / "578").write_bytes(png(mask))


if __name__ == "__main__":
    main()
