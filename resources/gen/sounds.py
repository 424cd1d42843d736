#!/usr/bin/env python3
"""Makes the program's sounds as RIFF "WAVE" files (16-bit PCM, mono, 22050 Hz): the wave resources
WAVE/160, 196 and 208 and the raw data resources RCDATA/75 (a new page) and 303 (a pick). Short
tones, faded in and out so that they do not click. Pure Python 3 (math, struct)."""
import math
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parent.parent
RATE = 22050

# (folder, id, [(frequency in Hz, seconds), ...], loudness 0..1)
SOUNDS = [
    ("WAVE", 160, [(880, 0.09)], 0.35),
    ("WAVE", 196, [(660, 0.05), (990, 0.07)], 0.35),
    ("WAVE", 208, [(523, 0.06), (392, 0.08)], 0.35),
    ("RCDATA", 75, [(740, 0.04), (1109, 0.06)], 0.3),
    ("RCDATA", 303, [(1320, 0.035)], 0.3),
]


def samples(tones, loudness):
    out = []
    fade = int(RATE * 0.005)
    for frequency, seconds in tones:
        n = int(RATE * seconds)
        for i in range(n):
            envelope = min(1.0, i / fade, (n - 1 - i) / fade)
            out.append(int(32767 * loudness * envelope * math.sin(2 * math.pi * frequency * i / RATE)))
    return out


def wave(data):
    pcm = struct.pack("<%dh" % len(data), *data)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm
    return b"RIFF" + struct.pack("<I", len(body)) + body


for folder, number, tones, loudness in SOUNDS:
    path = root / folder / str(number)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(wave(samples(tones, loudness)))
