#!/usr/bin/env python3
"""Builds the international tokens resource MISC_RESOURCE/514 and the symbol table
SYMBOL_TABLE/462 from the text sources beside this script.

MISC_RESOURCE 514: a 64-byte header whose little-endian int32 at 32 locates the untoken table and
at 36 the number parts table (int16 lengths of the two at 58 and 60); the untoken table (int16
length, then one int16 offset for each token code from -2, entry token + 2, then the texts as
length-prefixed strings; codes without text name an empty string); then the 172-byte number parts
table (version word, 31 two-byte characters from index 1, the plus, minus and unsigned exponent
strings as a count - 1 and ten two-byte characters, big-endian).

SYMBOL_TABLE 462: a little-endian int16 count, then one int16 character code a series."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
root = here.parent
HEADER = 64
NUMBER_PARTS = 172


def rows(path):
    for line in path.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            key, text = line.split("\t", 1)
            yield key, text


def text_bytes(text):
    out = bytearray()
    i = 0
    while i < len(text):
        if text.startswith("\\x", i):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += text[i].encode("ascii")
            i += 1
    return bytes(out)


def untoken_table():
    texts = {int(k): text_bytes(t) for k, t in rows(here / "misc_resource" / "untoken.tsv")}
    last = max(texts)
    entries = last + 3  # tokens -2 .. last
    offsets = [0] * entries
    strings = bytearray(b"\x00")  # the empty string
    base = 2 * entries
    for token in range(-1, last + 1):
        if token in texts:
            offsets[token + 2] = base + len(strings)
            strings += bytes([len(texts[token])]) + texts[token]
        else:
            offsets[token + 2] = base
    table = bytearray(struct.pack(f"<{entries}h", *offsets)) + strings
    if len(table) % 2:
        table += b"\x00"
    struct.pack_into("<h", table, 0, len(table))
    return bytes(table)


def number_parts():
    table = bytearray(NUMBER_PARTS)
    struct.pack_into(">h", table, 0, 1)
    exponents = {"plus": 64, "minus": 86, "unsigned": 108}
    for key, text in rows(here / "misc_resource" / "number_parts.tsv"):
        if key in exponents:
            at = exponents[key]
            struct.pack_into(">h", table, at, len(text) - 1)
            for i, ch in enumerate(text.encode("ascii")):
                table[at + 2 + 2 * i + 1] = ch
        else:
            table[2 + 2 * (int(key) - 1) + 1] = text.encode("ascii")[0]
    return bytes(table)


def misc_resource():
    untoken = untoken_table()
    header = bytearray(HEADER)
    struct.pack_into("<i", header, 32, HEADER)
    struct.pack_into("<i", header, 36, HEADER + len(untoken))
    struct.pack_into("<h", header, 58, len(untoken))
    struct.pack_into("<h", header, 60, NUMBER_PARTS)
    return bytes(header) + untoken + number_parts()


def symbol_table():
    codes = [c for line in (here / "symbol_table.txt").read_text(encoding="ascii").splitlines()
             if line and not line.startswith("#") for c in line.encode("ascii")]
    return struct.pack(f"<h{len(codes)}h", len(codes), *codes)


for folder, number, data in (("MISC_RESOURCE", 514, misc_resource()),
                             ("SYMBOL_TABLE", 462, symbol_table())):
    out = root / folder
    out.mkdir(exist_ok=True)
    (out / str(number)).write_bytes(data)
