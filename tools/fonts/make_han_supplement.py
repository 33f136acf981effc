#!/usr/bin/env python3
"""Makes the pixel font's Chinese supplement: the 12-pixel glyphs of WenQuanYi Bitmap Song for every
Chinese-text character (ideographs, CJK and full-width punctuation, kana) that Ark Pixel lacks, and
the few Latin Extended-A letters it lacks, drawn
as square pixel outlines on Ark Pixel's own grid (100 units a pixel, the same ascent and descent), so
the supplement scales to every whole multiple of 12 pixels as Ark Pixel does and lines keep their
height. Without it those characters fall back to Unifont, a 16-pixel design squeezed into 12.

    python3 tools/fonts/make_han_supplement.py            # writes Resources/Fonts/tallyroam-pixel-han.otf

Reads Debian's xfonts-wqy (the 12-pixel strike, wenquanyi_9pt.pcf) and the shipped Ark Pixel (for the
characters it already has); needs python3-fonttools. The output is the same bytes on every run."""

import argparse
import struct
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

from pixel_outlines import save_font

ROOT = Path(__file__).resolve().parents[2]
WQY_12PX = Path("/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf")
ARK = ROOT / "Resources/Fonts/ark-pixel-12px-proportional-zh_cn.otf"
OUTPUT = ROOT / "Resources/Fonts/tallyroam-pixel-han.otf"

FAMILY = "TallyRoam Pixel Han"

# Chinese text's characters: the CJK radicals, symbols, punctuation, kana and ideographs, compatibility
# ideographs, vertical and small forms, and the full-width forms; and the Latin Extended-A letters of
# European place names (ą, ł, š), which this form of Ark Pixel leaves out. Hangul is left out: no
# text of ours is Korean, and it would double the file.
WIDE_RANGES = [(0x0100, 0x017F), (0x2E80, 0x9FFF), (0xF900, 0xFAFF), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF)]

PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS = 1 << 2, 1 << 3, 1 << 5
PCF_COMPRESSED_METRICS = 0x100


class PcfError(Exception):
    pass


def read_pcf(data):
    """Maps code point -> (left bearing, ascent, rows of booleans, advance) for a Unicode PCF font."""
    if data[:4] != b"\x01fcp":
        raise PcfError("not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        tables[kind] = (fmt, offset)

    def table(kind):
        if kind not in tables:
            raise PcfError(f"PCF table {kind} missing")
        _, offset = tables[kind]
        (fmt,) = struct.unpack_from("<i", data, offset)
        return fmt, offset + 4, ">" if fmt & 4 else "<"

    fmt, at, order = table(PCF_METRICS)
    metrics = []
    if fmt & PCF_COMPRESSED_METRICS:
        (n,) = struct.unpack_from(order + "h", data, at)
        at += 2
        for i in range(n):
            lsb, rsb, width, ascent, descent = (b - 0x80 for b in data[at + 5 * i: at + 5 * i + 5])
            metrics.append((lsb, rsb, width, ascent, descent))
    else:
        (n,) = struct.unpack_from(order + "i", data, at)
        at += 4
        for i in range(n):
            metrics.append(struct.unpack_from(order + "hhhhh", data, at + 12 * i))

    fmt, at, order = table(PCF_BITMAPS)
    (n,) = struct.unpack_from(order + "i", data, at)
    offsets = struct.unpack_from(order + f"{n}i", data, at + 4)
    bitmaps = at + 4 + 4 * n + 16
    pad = 1 << (fmt & 3)
    msb_bits = bool(fmt & 8)
    unit = 1 << ((fmt >> 4) & 3)
    swap = (order == ">") != msb_bits and unit > 1

    def rows(index):
        lsb, rsb, _, ascent, descent = metrics[index]
        width, height = rsb - lsb, ascent + descent
        stride = (((width + 7) // 8) + pad - 1) // pad * pad
        start = bitmaps + offsets[index]
        result = []
        for r in range(height):
            row = bytearray(data[start + r * stride: start + (r + 1) * stride])
            if swap:
                for u in range(0, len(row), unit):
                    row[u:u + unit] = row[u:u + unit][::-1]
            bits = []
            for c in range(width):
                byte = row[c // 8]
                bits.append(bool(byte & (0x80 >> (c % 8) if msb_bits else 1 << (c % 8))))
            result.append(bits)
        return result

    fmt, at, order = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _ = struct.unpack_from(order + "hhhhh", data, at)
    span = max2 - min2 + 1
    glyphs = {}
    cells = span * (max1 - min1 + 1)
    indices = struct.unpack_from(order + f"{cells}H", data, at + 10)
    for i, index in enumerate(indices):
        if index == 0xFFFF:
            continue
        code = ((min1 + i // span) << 8) | (min2 + i % span)
        lsb, _, advance, ascent, _ = metrics[index]
        glyphs[code] = (lsb, ascent, rows(index), advance)
    return glyphs


def wide(code):
    return any(lo <= code <= hi for lo, hi in WIDE_RANGES)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wqy", type=Path, default=WQY_12PX)
    parser.add_argument("--ark", type=Path, default=ARK)
    parser.add_argument("--output", type=Path, default=OUTPUT)
    args = parser.parse_args(argv)
    try:
        glyphs = read_pcf(args.wqy.read_bytes())
    except (OSError, PcfError, struct.error) as error:
        sys.exit(f"make_han_supplement: cannot read {args.wqy}: {error} (install xfonts-wqy)")
    ark = set(TTFont(args.ark).getBestCmap())
    codes = sorted(c for c in glyphs if wide(c) and c not in ark and any(any(r) for r in glyphs[c][2]))

    notice = ("Glyphs from WenQuanYi Bitmap Song, Copyright (C) 2004-2007 WenQuanYi's Board of Trustees "
              "and Qianqian Fang; GPL-2 with the font embedding exception")
    save_font(args.output, FAMILY, {c: glyphs[c] for c in codes}, copyright=notice,
              licence="GNU General Public License version 2, with the font embedding exception "
                      "(tallyroam-pixel-han-LICENSE.txt)")
    print(f"{args.output}: {len(codes)} characters")


if __name__ == "__main__":
    main(sys.argv[1:])
