#!/usr/bin/env python3
"""Render every pet species in every form to one PNG contact sheet.

One band per species (in display order): its egg and cracked egg, then the
hatchling, juvenile and teen bodies and the teen in each identity outfit, bare;
below that the same forms dressed (the first player item of every slot), in the
raincoat and in the nightcap; and a strip of the five animation frames. Each
picture is drawn large and once at its real size. The frames are composed the
way the application draws them (layers, foot motion, clothes at their anchors,
the nightcap), so what the sheet shows is what the pet looks like.

Usage: render_pets.py [--content DIR] [--out FILE] [--scale N] [--only ID[,ID...]]
Standard library only; the sheet goes to tools/content/.work/ by default.
"""

import argparse
import json
import os
import sys

from render_sprites import BACKGROUND, CHECKER_A, CHECKER_B, DEFAULT_CONTENT, DEFAULT_OUT, LABEL, Canvas, load_palette

WIDE_NIGHTCAP = ["...ggggll...", "..gggggll...", ".gggggggll..", "llllllllllww"]
NARROW_NIGHTCAP = ["...ggggll.", "..gggggll.", ".gggggggll", "llllllllww"]
# (lift, foot shift, nightcap offset) per frame, as the application moves them.
FRAMES = [("rest", 1, 0, 1), ("bob", 0, 0, 0), ("step-left", 0, -1, 0), ("step-right", 0, 1, 0),
          ("crouch", 3, 0, 1)]


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_pets(content):
    folder = os.path.join(content, "pets")
    pets = [read_json(os.path.join(folder, name)) for name in sorted(os.listdir(folder))
            if name.endswith(".json")]
    return sorted(pets, key=lambda pet: pet["order"])


def load_wardrobe(content):
    path = os.path.join(content, "wardrobe.json")
    return read_json(path)["items"] if os.path.exists(path) else []


def put_rows(canvas, width, height, x0, y0, rows, palette, recolor=None, unknown_skips=True):
    for k, row in enumerate(rows):
        y = y0 + k
        if not 0 <= y < height:
            continue
        for j, ch in enumerate(row):
            x = x0 + j
            if not 0 <= x < width or ch == ".":
                continue
            if recolor and recolor.get(ch):
                ch = recolor[ch][0]
            colour = palette.get(ch)
            if colour is None and unknown_skips:
                continue
            canvas[y * width + x] = colour


def anchor(motion, slot, width):
    if slot == "head":
        return motion.get("headAnchor") or motion["nightcapAnchor"]
    if slot in ("neck", "back"):
        return motion.get(slot + "Anchor")
    return [width // 2, motion["footRows"][0]] if motion.get("footRows") else None


def layers(pet, form, identity):
    if form != "teen":
        return []
    sprites = [a["sprite"] for a in pet["accessories"]]
    outfit = (pet.get("outfits") or {}).get(identity) if identity else None
    if outfit:
        if not outfit["keepsAccessories"]:
            sprites = []
        sprites.append(outfit["sprite"])
    return sprites


def frame(pet, form, palette, wardrobe, frame_motion=FRAMES[0], identity=None, wearing=None, raincoat=False,
          nightcap=False):
    """The pixels of one frame: (width, height, list of colours or None)."""
    _, lift, shift, cap_offset = frame_motion
    body = pet["sprite"] if form == "hatchling" else pet["juvenile"]
    motion = pet["hatchlingMotion"] if form == "hatchling" else pet["juvenileMotion"]
    w, h = body["size"]
    source = [None] * (w * h)
    put_rows(source, w, h, 0, 0, body["rows"], palette)
    for layer in layers(pet, form, identity):
        put_rows(source, w, h, 0, 0, layer["rows"], palette)
    canvas = [None] * (w * (h + 1))
    first, last = motion["footRows"]
    for i, colour in enumerate(source):
        if colour is None:
            continue
        t, c = divmod(i, w)
        foot = first <= t <= last
        x, y = (c + shift, t + 1) if foot else (c, t + lift)
        if 0 <= x < w and y < h + 1:
            canvas[y * w + x] = colour
    if lift == 0 and first >= 1:
        for x in range(w):
            if canvas[(first - 1) * w + x] is not None and canvas[(first + 1) * w + x] is not None:
                canvas[first * w + x] = canvas[(first + 1) * w + x]
    worn = dict(wearing or {})
    for slot in ("body", "back", "neck", "head"):
        if slot == "body":
            item = next((i for i in wardrobe if i.get("system") and i["id"] == "raincoat"), None) if raincoat else None
        elif slot == "head" and nightcap:
            item = None
        else:
            item = next((i for i in wardrobe if i["id"] == worn.get(slot) and i["slot"] == slot
                         and not i.get("system")), None)
        point = anchor(motion, slot, w)
        if item is None or item["slot"] != slot or point is None:
            continue
        layer = item["hatchling"] if form == "hatchling" else item["juvenile"]
        put_rows(canvas, w, h + 1, point[0] + item["offset"][0], point[1] + item["offset"][1] + lift,
                 layer["rows"], palette, unknown_skips=False)
    if nightcap:
        cap = WIDE_NIGHTCAP if w == 16 else NARROW_NIGHTCAP
        x, y = motion["nightcapAnchor"]
        put_rows(canvas, w, h + 1, x, y + cap_offset, cap, palette, unknown_skips=False)
    return w, h + 1, canvas


def sprite_pixels(sprite, palette, recolor=None):
    w, h = sprite["size"]
    pixels = [None] * (w * h)
    put_rows(pixels, w, h, 0, 0, sprite["rows"], palette, recolor)
    return w, h, pixels


def draw(canvas, x0, y0, picture, scale, checker):
    w, h, pixels = picture
    for y in range(h):
        for x in range(w):
            colour = pixels[y * w + x]
            if colour is None:
                if not checker:
                    continue
                colour = CHECKER_A if (x + y) % 2 == 0 else CHECKER_B
            canvas.rect(x0 + x * scale, y0 + y * scale, scale, scale, colour)


def species_pictures(pet, palette, wardrobe, eggs):
    recolor = pet["egg"]["recolor"]
    dressed = {}
    for item in wardrobe:
        if not item.get("system") and item["slot"] not in dressed:
            dressed[item["slot"]] = item["id"]
    outfits = sorted((pet.get("outfits") or {}).keys())
    bare = [("egg", sprite_pixels(eggs["base"], palette, recolor)),
            ("cracked", sprite_pixels(eggs["cracked"], palette, recolor))]
    clothed = []
    for form in ("hatchling", "juvenile", "teen"):
        bare.append((form, frame(pet, form, palette, wardrobe)))
        clothed.append((form + " dressed", frame(pet, form, palette, wardrobe, wearing=dressed)))
    for identity in outfits:
        bare.append((identity, frame(pet, "teen", palette, wardrobe, identity=identity)))
        clothed.append((identity + " dressed",
                        frame(pet, "teen", palette, wardrobe, identity=identity, wearing=dressed)))
    for form in ("hatchling", "juvenile"):
        clothed.append((form + " rain", frame(pet, form, palette, wardrobe, raincoat=True)))
        clothed.append((form + " cap", frame(pet, form, palette, wardrobe, nightcap=True, wearing=dressed)))
    motion = [(f[0], frame(pet, "teen", palette, wardrobe, frame_motion=f, wearing=dressed)) for f in FRAMES]
    motion += [("hatch " + f[0], frame(pet, "hatchling", palette, wardrobe, frame_motion=f)) for f in FRAMES]
    return [bare, clothed, motion]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=DEFAULT_CONTENT)
    parser.add_argument("--out", default=os.path.join(DEFAULT_OUT, "contact-pets.png"))
    parser.add_argument("--scale", type=int, default=5)
    parser.add_argument("--only", default="", help="comma-separated species ids to draw")
    args = parser.parse_args()

    palette = load_palette(args.content)
    wardrobe = load_wardrobe(args.content)
    eggs = read_json(os.path.join(args.content, "sprites", "eggs.json"))
    pets = load_pets(args.content)
    only = {n for n in args.only.split(",") if n}
    if only:
        pets = [pet for pet in pets if pet["id"] in only]

    scale, pad, cell = args.scale, 10, 21 * args.scale + 12
    bands = [(pet["id"], species_pictures(pet, palette, wardrobe, eggs)) for pet in pets]
    columns = max(len(line) for _, lines in bands for line in lines)
    line_h = cell + 21 + 12 + 14
    band_h = 26 + 3 * line_h
    canvas = Canvas(pad + columns * cell, pad + len(bands) * band_h, BACKGROUND)
    for b, (name, lines) in enumerate(bands):
        y = pad + b * band_h
        canvas.text(pad, y, name, LABEL, 3)
        y += 26
        for line in lines:
            for i, (label, picture) in enumerate(line):
                x = pad + i * cell
                draw(canvas, x, y, picture, scale, True)
                draw(canvas, x, y + picture[1] * scale + 4, picture, 1, False)
                canvas.text(x, y + cell + 21 - 8, label[:14], LABEL, 1)
            y += line_h
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as f:
        f.write(canvas.png())
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
