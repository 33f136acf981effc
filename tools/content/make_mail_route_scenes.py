#!/usr/bin/env python3
"""Draw the animated mail-route scenes into Resources/Content/mail-route-scenes/.

Each scene is painted with simple shapes in the shared palette's one-character
keys, frame by frame, and written as {"size", "interval", "frames", "sequence",
"pet"}. `--preview` also renders every frame, four times enlarged, to a PNG
sheet in tools/content/.work/ (git-ignored) through render_sprites.py, with the
pet anchor marked, so the art can be looked at after a change.

Usage: make_mail_route_scenes.py [--preview]
Standard library only. The output is what ships.
"""

import argparse
import json
import os
import sys

import pixel_canvas

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "Resources", "Content")
SCENES = os.path.join(CONTENT, "mail-route-scenes")

W, H = 64, 40


class Frame(pixel_canvas.Canvas):
    def __init__(self, fill):
        super().__init__(W, H, fill)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r // 2:
                    self.put(x, y, c)

    def text(self):
        return self.strings()


# ---- harbour at dawn: a mail boat bobbing by the pier, the lighthouse blinking

BOAT = [
    "......k.......",
    "......kr......",
    "......krr.....",
    ".....kwk......",
    "....kwwk......",
    "...kwwwk......",
    "..kwwwwk......",
    ".kkkkkkkkkkkk.",
    "kRRRRRRRRRRRRk",
    ".kRRyRRyRRRRk.",
    "..kkkkkkkkkk..",
]


def harbour(step):
    f = Frame("a")
    for y in range(0, 5):
        f.hline(0, W - 1, y, "l")
    for y in range(13, 17):
        f.hline(0, W - 1, y, "c")
    for y in range(17, 20):
        f.hline(0, W - 1, y, "f")
    # The sun just above the sea.
    f.disc(22, 19, 4, "y")
    f.hline(18, 26, 16, "c")
    # Sea.
    for y in range(20, H):
        f.hline(0, W - 1, y, "b" if y < 30 else "B")
    f.hline(16, 28, 21, "y")
    f.hline(19, 25, 23, "Y")
    for y in range(22, H, 3):
        for x in range((y * 7 + step * 2) % 8, W, 8):
            f.hline(x, x + 2, y, "a" if y < 30 else "b")
    # Lighthouse on its rock.
    f.rect(46, 30, 14, 10, "m")
    f.rect(47, 29, 12, 2, "d")
    f.hline(45, 60, 31, "k")
    for y in range(9, 29):
        half = 2 + (y - 9) // 7
        f.hline(52 - half, 53 + half, y, "w" if (y // 4) % 2 == 0 else "r")
        f.put(52 - half - 1, y, "k")
        f.put(53 + half + 1, y, "k")
    f.rect(50, 5, 6, 4, "d")
    lit = step in (0, 1)
    f.rect(51, 6, 4, 2, "y" if lit else "s")
    f.hline(49, 56, 4, "k")
    f.hline(50, 55, 3, "R")
    f.hline(51, 54, 2, "R")
    if lit:
        for i in range(1, 9):
            f.hline(50 - i * 2, 50 - i * 2 + 1, 6 + (i % 2), "c")
    # Pier with its posts.
    f.rect(0, 31, 24, 2, "n")
    f.hline(0, 23, 33, "N")
    for x in (2, 9, 16, 22):
        f.vline(x, 34, H - 1, "N")
    f.hline(0, 23, 30, "k")
    # Mailbox at the end of the pier.
    f.art(18, 24, ["krrk", "kRRk", "krrk", ".kk.", ".kk.", ".kk."])
    f.put(19, 25, "w")
    # The boat rides the waves.
    f.art(26, 17 + (1 if step in (1, 2) else 0), BOAT)
    return f.text()


# ---- mountain relay: a relay hut on the pass, smoke rising, clouds drifting

def mountain(step):
    f = Frame("a")
    for y in range(0, 6):
        f.hline(0, W - 1, y, "l")
    # Clouds drift one pixel a frame.
    for cx, cy in ((8, 5), (40, 3)):
        x = cx + step
        f.hline(x, x + 7, cy, "h")
        f.hline(x - 1, x + 9, cy + 1, "h")
        f.hline(x + 1, x + 8, cy + 2, "s")
    # Far mountains with snow.
    peaks = [(12, 8), (30, 6), (50, 9)]
    for px, py in peaks:
        for y in range(py, 26):
            half = (y - py) * 3 // 2
            f.hline(px - half, px + half, y, "g")
        for y in range(py, py + 3):
            half = (y - py) * 3 // 2
            f.hline(px - half, px + half, y, "h")
    # Near hills.
    for x in range(W):
        top = 22 + int(3 * (((x - 20) / 22.0) ** 2)) if 0 <= x < W else 26
        top = min(top, 30)
        for y in range(top, H):
            f.put(x, y, "e" if y < top + 3 else "E")
        f.put(x, top, "G")
    # The path leaves the hut's door and winds down to the front.
    for y in range(28, H):
        t = y - 28
        cx = 20 + t * 2 - (t * t) // 8
        half = 1 + t // 4
        f.hline(cx - half, cx + half, y, "u")
        f.put(cx - half - 1, y, "n")
    # Relay hut.
    f.rect(12, 20, 12, 8, "n")
    f.hline(11, 24, 27, "N")
    for i in range(5):
        f.hline(10 + i, 25 - i, 19 - i, "R")
    f.hline(15, 20, 14, "k")
    f.rect(14, 22, 3, 3, "y")
    f.rect(19, 23, 3, 5, "N")
    f.vline(11, 20, 27, "k")
    f.vline(24, 20, 27, "k")
    f.rect(21, 12, 2, 4, "d")
    # Smoke puffs rise and fade.
    for i in range(3):
        level = (step + i) % 3
        f.disc(22 + level, 10 - level * 3, 1, "s" if level < 2 else "m")
    # Mail post beside the door.
    f.art(26, 21, ["kkkk", "krrk", "kRRk", ".kk.", ".kk.", ".kk.", ".kk."])
    f.put(27, 22, "w")
    return f.text()


# ---- night train: a sleeper at the platform, windows lit, stars twinkling

def night(step):
    f = Frame("B")
    for y in range(0, 8):
        f.hline(0, W - 1, y, "V")
    stars = [(4, 3), (13, 9), (21, 2), (33, 6), (41, 1), (47, 10), (58, 4), (27, 12), (8, 14)]
    for i, (x, y) in enumerate(stars):
        f.put(x, y, "h" if (i + step) % 3 else "y")
        if (i + step) % 4 == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                f.put(x + dx, y + dy, "l")
    f.disc(14, 7, 4, "c")
    f.disc(16, 6, 3, "V")
    # Hills and ground.
    for x in range(W):
        top = 20 + (x * 5 % 7) // 3
        for y in range(top, 30):
            f.put(x, y, "k")
    f.rect(0, 30, W, H - 30, "E")
    # Rails.
    f.hline(0, W - 1, 30, "m")
    for x in range(0, W, 4):
        f.put(x, 31, "N")
    # The train.
    f.rect(2, 20, 22, 9, "g")
    f.rect(26, 20, 22, 9, "g")
    for car in (2, 26):
        f.hline(car, car + 21, 19, "k")
        f.hline(car, car + 21, 29, "k")
        for wx in range(car + 2, car + 20, 5):
            f.rect(wx, 22, 3, 3, "y")
        f.hline(car, car + 21, 26, "l")
    f.rect(50, 18, 12, 11, "R")
    f.rect(56, 14, 3, 4, "d")
    f.rect(51, 20, 4, 3, "y")
    f.hline(50, 61, 17, "k")
    f.hline(50, 61, 29, "k")
    f.put(62, 26, "y")
    for wx in (5, 19, 29, 43, 53, 59):
        f.disc(wx, 29, 1, "d")
        f.put(wx + (step % 2), 29 - (step // 2 % 2), "s")
    # Steam from the engine.
    for i in range(3):
        level = (step + i) % 4
        f.disc(57 - level * 2, 11 - level * 2, 1 if level < 3 else 0, "s")
    # Platform and lamp.
    f.rect(0, 34, 40, 3, "m")
    f.hline(0, 39, 33, "s")
    f.hline(0, 39, 37, "d")
    f.vline(34, 24, 32, "k")
    f.rect(33, 22, 3, 2, "y")
    f.put(34, 21, "k")
    return f.text()


# ---- desert caravan: a camel with mailbags walking past an oasis at noon

CAMEL = [
    "..........kk..",
    ".........knnk.",
    ".........knkk.",
    "...kkk...kn...",
    "..knnnk.kn....",
    ".knnnnnknn....",
    "knnrrnnnnk....",
    "knrRRrnnnk....",
    "knrrrrnnnk....",
    ".knnnnnnk.....",
]
LEGS = [
    [".kn..kn.nk.nk", ".kn..kn.nk.nk", ".kk..kk.kk.kk"],
    ["..kn.kn..nknk", "..kn.kn..nknk", "..kk.kk..kkkk"],
]


def desert(step):
    f = Frame("a")
    for y in range(14, 22):
        f.hline(0, W - 1, y, "c")
    f.disc(50, 7, 4, "y")
    f.disc(50, 7, 2, "h")
    # Far dunes, then the near sand.
    for x in range(W):
        far = 20 + int(2 * ((x % 21) - 10) ** 2 / 50)
        for y in range(far, H):
            f.put(x, y, "u")
        f.put(x, far, "c")
    for x in range(W):
        near = 27 + int(3 * ((x - 30) / 30.0) ** 2)
        for y in range(near, H):
            f.put(x, y, "o" if y < near + 2 else "u")
    for y in range(32, H, 3):
        for x in range((y * 5) % 9, W, 9):
            f.hline(x, x + 2, y, "O")
    # Oasis: water and a palm.
    f.rect(44, 27, 14, 2, "b")
    f.hline(45, 56, 26, "a")
    f.hline(43, 58, 29, "e")
    f.vline(52, 15, 26, "N")
    f.vline(53, 16, 26, "n")
    for dx, dy in ((-5, 1), (-4, 0), (-3, -1), (-2, -1), (-1, 0), (1, 0), (2, -1), (3, -1), (4, 0), (5, 1),
                   (-4, 2), (4, 2), (-6, 2), (6, 2)):
        f.put(52 + dx, 15 + dy, "E" if dy > 0 else "e")
    # Heat shimmer over the far dunes moves along.
    for x in range((step * 3) % 8, W, 8):
        f.put(x, 19, "h")
    # A bird crosses the sky.
    bx = 8 + step * 6
    f.art(bx, 5 - step % 2, ["k.k", ".k."])
    # The camel walks in place; its legs take turns.
    f.art(14, 17, CAMEL)
    f.art(14, 27, LEGS[step % 2])
    return f.text()


SCENES_TO_DRAW = {
    "harbour-dawn": (harbour, 4, 0.5, [0, 1, 2, 3], [10, 30]),
    "mountain-relay": (mountain, 3, 0.6, [0, 1, 2], [28, 35]),
    "night-train": (night, 4, 0.4, [0, 1, 2, 3], [16, 33]),
    "desert-caravan": (desert, 4, 0.35, [0, 1, 2, 3], [34, 31]),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", action="store_true", help="also render the frames to a PNG sheet")
    args = parser.parse_args()
    os.makedirs(SCENES, exist_ok=True)
    written = {}
    for sid, (draw, count, interval, sequence, pet) in SCENES_TO_DRAW.items():
        scene = {"size": [W, H], "interval": interval, "frames": [draw(i) for i in range(count)],
                 "sequence": sequence, "pet": pet}
        with open(os.path.join(SCENES, sid + ".json"), "w", encoding="utf-8") as f:
            json.dump(scene, f, ensure_ascii=False, indent=1)
            f.write("\n")
        written[sid] = scene
    if args.preview:
        sys.path.insert(0, HERE)
        import render_sprites as rs
        palette = rs.load_palette(CONTENT)
        scale, gap = 4, 8
        width = max(len(s["frames"]) for s in written.values()) * (W * scale + gap) + gap
        height = len(written) * (H * scale + gap + 16) + gap
        canvas = rs.Canvas(width, height, rs.BACKGROUND)
        y = gap
        for sid, scene in written.items():
            canvas.text(gap, y, sid, rs.LABEL)
            y += 14
            for i, rows in enumerate(scene["frames"]):
                x = gap + i * (W * scale + gap)
                rs.draw_sprite(canvas, x, y, {"rows": rows}, palette, scale)
                px, py = scene["pet"]
                canvas.rect(x + px * scale, y + (py - 1) * scale, scale, scale, (0xFF, 0x00, 0xFF))
            y += H * scale + gap
        out_dir = os.path.join(HERE, ".work")
        os.makedirs(out_dir, exist_ok=True)
        out = os.path.join(out_dir, "mail-route-scenes.png")
        with open(out, "wb") as f:
            f.write(canvas.png())
        print(out)


if __name__ == "__main__":
    main()
