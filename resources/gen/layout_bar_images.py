#!/usr/bin/env python3
"""Writes BITMAP/3979, the seven 16 x 15 images of the layout bar, from the pictures below.

Run from the resources folder: python3 gen/layout_bar_images.py
"""
import struct
import zlib

COLOURS = {
    '.': (192, 192, 192),  # the button face
    'K': (0, 0, 0),
    'W': (255, 255, 255),
    'G': (128, 128, 128),
    'B': (0, 0, 192),
    'Y': (224, 192, 64),
    'R': (192, 0, 0),
}

IMAGES = [
    # open style set: a folder opening
    ["................",
     "................",
     "...KKK..........",
     "..KYYYK.........",
     ".KKKKKKKKK......",
     ".KYYYYYYYK......",
     ".KYYKKKKKKKKK...",
     ".KYKYYYYYYYYK...",
     ".KYKYYYYYYYK....",
     ".KKYYYYYYYYK....",
     ".KKYYYYYYYK.....",
     ".KKKKKKKKKK.....",
     "................",
     "................",
     "................"],
    # save style set: a disk
    ["................",
     ".KKKKKKKKKKKKK..",
     ".KBKWWWWWWWKBK..",
     ".KBKWWWWWWWKBK..",
     ".KBKWWWWWWWKBK..",
     ".KBKWWWWWWWKBK..",
     ".KBBKKKKKKKBBK..",
     ".KBBBBBBBBBBBK..",
     ".KBBKKKKKKKBBK..",
     ".KBBKWWKGGKBBK..",
     ".KBBKWWKGGKBBK..",
     "..KBKWWKGGKBBK..",
     "...KKKKKKKKKKK..",
     "................",
     "................"],
    # apply layout: an arrow onto a page
    ["................",
     ".........KKKKKK.",
     ".........KWWWWK.",
     "....B....KWGGWK.",
     "....BB...KWWWWK.",
     "BBBBBBB..KWGGWK.",
     "BBBBBBBB.KWWWWK.",
     "BBBBBBB..KWGGWK.",
     "....BB...KWWWWK.",
     "....B....KWGGWK.",
     ".........KWWWWK.",
     ".........KKKKKK.",
     "................",
     "................",
     "................"],
    # apply to all canvases: an arrow onto a stack of pages
    ["................",
     "...........KKKK.",
     "..........KKWWK.",
     "...B.....KKKWWK.",
     "...BB....KWKWWK.",
     "BBBBBB..KKWKWWK.",
     "BBBBBBB.KWKKWWK.",
     "BBBBBB..KWKWWWK.",
     "...BB...KWKWKKK.",
     "...B....KWWWK...",
     "........KWKKK...",
     "........KKK.....",
     "................",
     "................",
     "................"],
    # new layout: a page with a spark
    ["................",
     "..KKKKKKK...R...",
     "..KWWWWWKK.RRR..",
     "..KWWWWWKWK.R...",
     "..KWGGGGKKKK....",
     "..KWWWWWWWWK....",
     "..KWGGGGGGWK....",
     "..KWWWWWWWWK....",
     "..KWGGGGGGWK....",
     "..KWWWWWWWWK....",
     "..KWGGGGGGWK....",
     "..KWWWWWWWWK....",
     "..KKKKKKKKKK....",
     "................",
     "................"],
    # edit layout: a page with a pencil
    ["................",
     ".KKKKKKKKK......",
     ".KWWWWWWWK...KK.",
     ".KWGGGGGWK..KYYK",
     ".KWWWWWWWK.KYYK.",
     ".KWGGGGGWKKYYK..",
     ".KWWWWWWWKYYK...",
     ".KWGGGGGKYYK....",
     ".KWWWWWWKKK.....",
     ".KWGGGGKKK......",
     ".KWWWWWWWK......",
     ".KKKKKKKKK......",
     "................",
     "................",
     "................"],
    # duplicate layout: two pages
    ["................",
     ".KKKKKKK........",
     ".KWWWWWK........",
     ".KWGGGWK........",
     ".KWWWWKKKKKKK...",
     ".KWGGGKWWWWWK...",
     ".KWWWWKWGGGWK...",
     ".KWGGGKWWWWWK...",
     ".KWWWWKWGGGWK...",
     ".KKKKKKWWWWWK...",
     "......KWGGGWK...",
     "......KWWWWWK...",
     "......KKKKKKK...",
     "................",
     "................"],
]


def png(width, height, rows):
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    rows = []
    for y in range(15):
        row = []
        for image in IMAGES:
            assert len(image) == 15 and all(len(line) == 16 for line in image)
            row.extend(COLOURS[ch] for ch in image[y])
        rows.append(row)
    with open('BITMAP/3979', 'wb') as out:
        out.write(png(16 * len(IMAGES), 15, rows))


if __name__ == '__main__':
    main()
