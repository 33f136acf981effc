#!/usr/bin/env python3
"""Draws the application icon: the suitcase pet at rest, pixel for pixel, at the usual sizes.

The rows are the pet's hatchling sprite from Resources/Content/pets/suitcase.json; the colours are the
ones the application paints it in. Run from the checkout; writes icons/hicolor/<n>x<n>/apps/zaza.quon.pikkapak.png.
"""
import json
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
PET = HERE.parent / "Content" / "pets" / "suitcase.json"
COLOURS = {
    "k": (0x2e, 0x24, 0x30), "N": (0x6b, 0x43, 0x30), "s": (0xc7, 0xc0, 0xc4), "h": (0xff, 0xff, 0xff),
    "o": (0xf2, 0x91, 0x3d), "O": (0xbf, 0x5f, 0x2e), "p": (0xf4, 0xa3, 0xb8), "y": (0xf7, 0xd3, 0x5a),
    "Y": (0xd1, 0xa1, 0x3a), "m": (0x8e, 0x84, 0x91),
}
SIZES = (16, 32, 48, 64, 128, 256)


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    sprite = json.loads(PET.read_text())["sprite"]["rows"]
    for size in SIZES:
        scale = size // len(sprite)
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                letter = sprite[y // scale][x // scale]
                row += list(COLOURS[letter]) + [255] if letter in COLOURS else [0, 0, 0, 0]
            rows.append(row)
        out = HERE / "icons" / "hicolor" / f"{size}x{size}" / "apps" / "zaza.quon.pikkapak.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_bytes(png(size, size, rows))


if __name__ == "__main__":
    main()
