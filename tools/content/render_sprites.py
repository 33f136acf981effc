#!/usr/bin/env python3
"""Render the bundled pixel art to PNG contact sheets for a visual check.

Draws every item icon and every vehicle sprite of a content directory through
its palette, each big enough to judge and once more at its real size (how the
notch and the bag show them), with the id underneath. The sheets go to a
git-ignored work folder; nothing in the content directory is changed.

Usage: render_sprites.py [--content DIR] [--out DIR] [--only NAME[,NAME...]]
Standard library only.
"""

import argparse
import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_CONTENT = os.path.join(ROOT, "Resources", "Content")
DEFAULT_OUT = os.path.join(HERE, ".work")

BACKGROUND = (0xEE, 0xE8, 0xDC)
CHECKER_A = (0xFF, 0xFF, 0xFF)
CHECKER_B = (0xE4, 0xE4, 0xE8)
LABEL = (0x3A, 0x30, 0x3C)

# A 3x5 font, enough for ids (lower case is drawn with the upper-case glyphs).
FONT = {
    "A": (".#.", "#.#", "###", "#.#", "#.#"), "B": ("##.", "#.#", "##.", "#.#", "##."),
    "C": (".##", "#..", "#..", "#..", ".##"), "D": ("##.", "#.#", "#.#", "#.#", "##."),
    "E": ("###", "#..", "##.", "#..", "###"), "F": ("###", "#..", "##.", "#..", "#.."),
    "G": (".##", "#..", "#.#", "#.#", ".##"), "H": ("#.#", "#.#", "###", "#.#", "#.#"),
    "I": ("###", ".#.", ".#.", ".#.", "###"), "J": ("..#", "..#", "..#", "#.#", ".#."),
    "K": ("#.#", "#.#", "##.", "#.#", "#.#"), "L": ("#..", "#..", "#..", "#..", "###"),
    "M": ("#.#", "###", "###", "#.#", "#.#"), "N": ("##.", "#.#", "#.#", "#.#", "#.#"),
    "O": (".#.", "#.#", "#.#", "#.#", ".#."), "P": ("##.", "#.#", "##.", "#..", "#.."),
    "Q": (".#.", "#.#", "#.#", "##.", ".##"), "R": ("##.", "#.#", "##.", "#.#", "#.#"),
    "S": (".##", "#..", ".#.", "..#", "##."), "T": ("###", ".#.", ".#.", ".#.", ".#."),
    "U": ("#.#", "#.#", "#.#", "#.#", "###"), "V": ("#.#", "#.#", "#.#", "#.#", ".#."),
    "W": ("#.#", "#.#", "###", "###", "#.#"), "X": ("#.#", "#.#", ".#.", "#.#", "#.#"),
    "Y": ("#.#", "#.#", ".#.", ".#.", ".#."), "Z": ("###", "..#", ".#.", "#..", "###"),
    "0": ("###", "#.#", "#.#", "#.#", "###"), "1": (".#.", "##.", ".#.", ".#.", "###"),
    "2": ("##.", "..#", ".#.", "#..", "###"), "3": ("##.", "..#", ".#.", "..#", "##."),
    "4": ("#.#", "#.#", "###", "..#", "..#"), "5": ("###", "#..", "##.", "..#", "##."),
    "6": (".##", "#..", "###", "#.#", "###"), "7": ("###", "..#", ".#.", ".#.", ".#."),
    "8": ("###", "#.#", "###", "#.#", "###"), "9": ("###", "#.#", "###", "..#", "##."),
    "-": ("...", "...", "###", "...", "..."), ".": ("...", "...", "...", "...", ".#."),
    "#": ("#.#", "###", "#.#", "###", "#.#"), " ": ("...", "...", "...", "...", "..."),
    "(": (".#.", "#..", "#..", "#..", ".#."), ")": (".#.", "..#", "..#", "..#", ".#."),
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(fill) * (width * height))

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def text(self, x, y, s, colour, scale=2):
        for ch in s:
            glyph = FONT.get(ch.upper(), FONT["#"])
            for gy, line in enumerate(glyph):
                for gx, bit in enumerate(line):
                    if bit == "#":
                        self.rect(x + gx * scale, y + gy * scale, scale, scale, colour)
            x += 4 * scale

    def png(self):
        raw = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            raw.append(0)  # filter type None
            raw += self.pixels[y * stride:(y + 1) * stride]

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def load_palette(content):
    with open(os.path.join(content, "sprites", "palette.json"), encoding="utf-8") as f:
        raw = json.load(f)
    palette = {}
    for key, value in raw.items():
        if value is None:
            continue
        n = int(value[1:], 16)
        palette[key[:1]] = ((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF)
    return palette


def load_sprites(path):
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def draw_sprite(canvas, x0, y0, sprite, palette, scale, checker=True):
    rows = sprite.get("rows", [])
    width = max((len(r) for r in rows), default=0)
    if checker:
        for y in range(len(rows)):
            for x in range(width):
                c = CHECKER_A if (x + y) % 2 == 0 else CHECKER_B
                canvas.rect(x0 + x * scale, y0 + y * scale, scale, scale, c)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            colour = palette.get(ch)
            if colour is not None:
                canvas.rect(x0 + x * scale, y0 + y * scale, scale, scale, colour)


def wrap_label(name, max_chars):
    lines, current = [], ""
    for part in name.split("-"):
        piece = part if not current else current + "-" + part
        if len(piece) <= max_chars:
            current = piece
        else:
            if current:
                lines.append(current + "-")
            current = part
    if current:
        lines.append(current)
    return lines[:2]


def sheet(title, sprites, palette, grid, scale, columns):
    """One contact sheet: a big drawing plus a real-size and a 2x copy per sprite."""
    names = sorted(sprites)
    pad = 10
    big = grid * scale
    cell_w = max(big, 14 * 8) + pad * 2
    cell_h = big + 8 + grid * 2 + 6 + 2 * 12 + pad
    rows = (len(names) + columns - 1) // columns
    header = 30
    canvas = Canvas(columns * cell_w + pad, header + rows * cell_h + pad, BACKGROUND)
    canvas.text(pad, 8, title + " (" + str(len(names)) + ")", LABEL, 3)
    for index, name in enumerate(names):
        cx = pad + (index % columns) * cell_w
        cy = header + (index // columns) * cell_h
        draw_sprite(canvas, cx, cy, sprites[name], palette, scale)
        sy = cy + big + 6
        draw_sprite(canvas, cx, sy, sprites[name], palette, 1, checker=False)
        draw_sprite(canvas, cx + grid + 6, sy, sprites[name], palette, 2, checker=False)
        ly = sy + grid * 2 + 4
        for line in wrap_label(name, (cell_w - pad) // 8):
            canvas.text(cx, ly, line, LABEL, 2)
            ly += 12
    return canvas


def palette_sheet(palette_path, palette):
    with open(palette_path, encoding="utf-8") as f:
        keys = [k for k, v in json.load(f).items() if v is not None]
    size, pad = 36, 8
    canvas = Canvas(pad + len(keys) * (size + pad), size + 40, BACKGROUND)
    for i, key in enumerate(keys):
        x = pad + i * (size + pad)
        canvas.rect(x, pad, size, size, palette[key])
        canvas.text(x + 12, size + 14, key, LABEL, 3)
        if key.isupper():
            canvas.rect(x + 12, size + 31, 9, 2, LABEL)
    return canvas


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=DEFAULT_CONTENT)
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--only", default="", help="comma-separated sprite names to draw")
    args = parser.parse_args()

    palette = load_palette(args.content)
    os.makedirs(args.out, exist_ok=True)
    only = {n for n in args.only.split(",") if n}

    outputs = []
    sources = [
        ("icons", os.path.join(args.content, "sprites", "icons.json"), 12, 8, 10),
        ("vehicles", os.path.join(args.content, "sprites", "vehicles.json"), 20, 6, 8),
        ("eggs", os.path.join(args.content, "sprites", "eggs.json"), 16, 6, 3),
    ]
    for title, path, grid, scale, columns in sources:
        sprites = load_sprites(path)
        if only:
            sprites = {k: v for k, v in sprites.items() if k in only}
        if not sprites:
            continue
        canvas = sheet(title, sprites, palette, grid, scale, columns)
        out = os.path.join(args.out, "contact-" + title + ".png")
        with open(out, "wb") as f:
            f.write(canvas.png())
        outputs.append(out)

    out = os.path.join(args.out, "palette.png")
    with open(out, "wb") as f:
        f.write(palette_sheet(os.path.join(args.content, "sprites", "palette.json"), palette).png())
    outputs.append(out)
    for out in outputs:
        print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
