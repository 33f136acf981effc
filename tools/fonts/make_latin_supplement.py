#!/usr/bin/env python3
"""Makes the pixel font's Latin supplement: the accented letters of our place names that Ark Pixel
lacks (Romanian ș ț, Vietnamese ơ ạ ầ ế), each composed from Ark Pixel's own letter and a mark drawn
as pixels the way Ark Pixel draws its marks, on its grid. Without it those names fall back to Unifont,
a 16-pixel design squeezed into 12.

    python3 tools/fonts/make_latin_supplement.py          # writes Resources/Fonts/tallyroam-pixel-latin.otf

Its glyphs come from Ark Pixel (SIL OFL 1.1), so the font is under the same licence, and a font of its
own: the OFL and the Chinese supplement's GPL each want the whole file. It keeps away from the reserved
name "Ark Pixel". Needs python3-fonttools; the output is the same bytes on every run."""

import argparse
import sys
from pathlib import Path

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont, TTLibError

from pixel_outlines import UNIT, save_font

ROOT = Path(__file__).resolve().parents[2]
ARK = ROOT / "Resources/Fonts/ark-pixel-12px-proportional-zh_cn.otf"
OUTPUT = ROOT / "Resources/Fonts/tallyroam-pixel-latin.otf"

FAMILY = "TallyRoam Pixel Latin"

# Marks as pixels, top row first. Ark Pixel's lower-case marks are two pixels tall, its dots one, and
# its descenders stop two rows below the baseline.
MARKS = {
    "comma below": [".#",
                    "#."],
    "dot below": ["#"],
    "horn": [".#",
             "#."],
    "grave": ["#.",
              ".#"],
    "acute": [".#",
              "#."],
}

# Each letter: Ark Pixel's base letter and its marks, placed by the column of the mark's left edge and
# the row of its top (rows count up from the baseline, 0 the lowest row of a letter without descender).
# Below, a blank row parts the mark from the letter, as a detached comma must be told from a cedilla.
# Above, the tone mark stacks over the circumflex with a blank row between, as Ark Pixel stacks ǘ ǜ,
# and reaches the height of its capitals' accents (É).
LETTERS = {
    0x0219: ("s", [("comma below", 1, -2)]),  # ș
    0x021B: ("t", [("comma below", 1, -2)]),  # ț
    0x01A1: ("o", [("horn", 4, 6)]),  # ơ: the horn rises from the bowl's top right, a column wider
    0x1EA1: ("a", [("dot below", 2, -2)]),  # ạ
    0x1EA7: ("â", [("grave", 1, 11)]),  # ầ
    0x1EBF: ("ê", [("acute", 2, 11)]),  # ế
}


class OutlineError(Exception):
    pass


def pixels(font, char):
    """The set pixels (column, row from the baseline) and the advance of Ark Pixel's glyph for a
    character; refuses an outline that is not made of whole pixels."""
    name = font.getBestCmap().get(ord(char))
    if name is None:
        raise OutlineError(f"Ark Pixel has no {char}")
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    contours, points = [], []
    for operator, args in pen.value:
        if operator in ("moveTo", "lineTo"):
            points.append(args[0])
        elif operator in ("closePath", "endPath"):
            contours.append(points)
            points = []
        else:
            raise OutlineError(f"{char}: {operator} in an outline of straight pixel edges")
    if any(x % UNIT or y % UNIT for contour in contours for x, y in contour):
        raise OutlineError(f"{char}: a corner off the pixel grid")
    xs = [x // UNIT for contour in contours for x, _ in contour]
    ys = [y // UNIT for contour in contours for _, y in contour]
    filled = set()
    for column in range(min(xs), max(xs)):
        for row in range(min(ys), max(ys)):
            # Non-zero winding at the pixel's centre.
            x, y = (column + 0.5) * UNIT, (row + 0.5) * UNIT
            winding = 0
            for contour in contours:
                for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
                    side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0)
                    if y0 <= y < y1 and side > 0:
                        winding += 1
                    elif y1 <= y < y0 and side < 0:
                        winding -= 1
            if winding:
                filled.add((column, row))
    return filled, font["hmtx"][name][0] // UNIT


def compose(font, base, marks):
    """The glyph, (left bearing, ascent, rows, advance) in pixels, of a base letter with its marks. A
    mark that reaches past the letter's ink widens the advance, keeping Ark Pixel's blank column after
    every letter."""
    filled, advance = pixels(font, base)
    for mark, left, top in marks:
        for r, row in enumerate(MARKS[mark]):
            for c, bit in enumerate(row):
                if bit == "#":
                    filled.add((left + c, top - r))
    columns = [c for c, _ in filled]
    rows = [r for _, r in filled]
    lsb, ascent = min(columns), max(rows) + 1
    bitmap = [[(c, r) in filled for c in range(lsb, max(columns) + 1)]
              for r in range(max(rows), min(rows) - 1, -1)]
    return lsb, ascent, bitmap, max(advance, max(columns) + 2)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ark", type=Path, default=ARK)
    parser.add_argument("--output", type=Path, default=OUTPUT)
    args = parser.parse_args(argv)
    try:
        ark = TTFont(args.ark)
        glyphs = {code: compose(ark, base, marks) for code, (base, marks) in LETTERS.items()}
    except (OSError, TTLibError, OutlineError) as error:
        sys.exit(f"make_latin_supplement: cannot compose from {args.ark}: {error}")
    present = [chr(code) for code in LETTERS if code in ark.getBestCmap()]
    if present:  # Ark Pixel's own would be asked first, and ours never shown
        sys.exit(f"make_latin_supplement: Ark Pixel now draws {''.join(present)}: take it out of LETTERS")
    save_font(args.output, FAMILY, glyphs,
              copyright="Copyright (c) 2021, TakWolf (https://takwolf.com), with Reserved Font Name "
                        '"Ark Pixel"; marks and composition by the TallyRoam developers',
              licence="SIL Open Font License, Version 1.1 (tallyroam-pixel-latin-LICENSE.txt)")
    print(f"{args.output}: {len(glyphs)} characters")


if __name__ == "__main__":
    main(sys.argv[1:])
