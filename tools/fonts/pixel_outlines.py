"""What the pixel font's supplements share: Ark Pixel's grid, the square pixel outlines drawn on it
and the writing of a font file from them, so every supplement lines up with Ark Pixel and is the same
bytes on every run.

    glyphs = {0x0219: (lsb, ascent, rows, advance)}    # rows: lists of booleans, top row first
    save_font(path, family, glyphs, copyright=..., licence=...)"""

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString

UNIT = 100  # font units a pixel, as in Ark Pixel
CELL = 12
ASCENT, DESCENT = 1400, 400  # Ark Pixel's, so a line is as tall whichever font draws it


def charstring(lsb, ascent, rows, advance):
    """A CFF outline of the bitmap: one rectangle per run of set pixels, runs alike in neighbouring rows
    joined, every corner on the pixel grid."""
    runs = {}  # (start, end) -> list of row indices, in order
    for r, bits in enumerate(rows):
        c = 0
        while c < len(bits):
            if bits[c]:
                e = c
                while e < len(bits) and bits[e]:
                    e += 1
                runs.setdefault((c, e), []).append(r)
                c = e
            else:
                c += 1
    rects = []
    for (c, e), rs in runs.items():
        top = rs[0]
        for i, r in enumerate(rs):
            if i + 1 == len(rs) or rs[i + 1] != r + 1:
                rects.append((c, top, e, r + 1))
                if i + 1 < len(rs):
                    top = rs[i + 1]
    rects.sort(key=lambda rect: (rect[1], rect[0]))
    program = [advance * UNIT]
    x = y = 0
    for c, top, e, bottom in rects:
        left, right = (lsb + c) * UNIT, (lsb + e) * UNIT
        high, low = (ascent - top) * UNIT, (ascent - bottom) * UNIT
        # Counter-clockwise as CFF wants: left-bottom, right-bottom, right-top, left-top.
        program += [left - x, low - y, "rmoveto", right - left, "hlineto", high - low, "vlineto",
                    left - right, "hlineto"]
        x, y = left, high
    program.append("endchar")
    return program


def save_font(path, family, glyphs, copyright, licence):
    """Writes the glyphs, code point -> (left bearing, ascent, rows, advance) in pixels, as a CFF font
    with Ark Pixel's em, ascent and descent."""
    codes = sorted(glyphs)
    names = [".notdef"] + [f"uni{c:04X}" if c <= 0xFFFF else f"u{c:05X}" for c in codes]
    builder = FontBuilder(CELL * UNIT, isTTF=False)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({c: name for c, name in zip(codes, names[1:])})
    strings = {".notdef": T2CharString(program=[CELL * UNIT, "endchar"])}
    metrics = {".notdef": (CELL * UNIT, 0)}
    for c, name in zip(codes, names[1:]):
        lsb, ascent, rows, advance = glyphs[c]
        strings[name] = T2CharString(program=charstring(lsb, ascent, rows, advance))
        metrics[name] = (advance * UNIT, lsb * UNIT)
    builder.setupCFF(family.replace(" ", ""), {"FullName": family}, strings, {})
    for name, string in strings.items():  # the true left side bearings, from the outlines' bounds
        bounds = string.calcBounds(None)
        if bounds:
            metrics[name] = (metrics[name][0], bounds[0])
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    builder.setupNameTable({"familyName": family, "styleName": "Regular", "copyright": copyright,
                            "uniqueFontIdentifier": family + " Regular", "fullName": family,
                            "psName": family.replace(" ", "") + "-Regular", "version": "Version 1.0",
                            "licenseDescription": licence})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
                     usWinDescent=DESCENT, achVendID="TLYR", fsType=0)
    builder.setupPost()
    builder.font["head"].created = builder.font["head"].modified = 0  # the same bytes on every run
    path.parent.mkdir(parents=True, exist_ok=True)
    builder.save(str(path))
