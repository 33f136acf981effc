#!/usr/bin/env python3
"""Draw the encounter scene packs into Resources/Content/encounter-scenes/.

One pack per authored city (format 1: "size" [120, 68]), each spot a place where two travelling pets
can meet: a bilingual name, one to five bilingual captions and a 120x68 backdrop in the scene grid's
19 palette characters. The backdrops are painted with simple shapes, a sky and ground of the spot's
own, then its landmark. `--preview` renders every backdrop three times enlarged to
tools/content/.work/encounter-scenes.png (git-ignored) so the art can be looked at after a change.

Usage: make_encounter_scenes.py [--preview]
Standard library only. The output is what ships.
"""

import argparse
import json
import math
import os
import struct
import zlib

import pixel_canvas

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "Resources", "Content", "encounter-scenes")

W, H = 120, 68
HORIZON = 48

PALETTE = {
    "k": 0x1D1A39, "w": 0xF7EBD0, "g": 0x8E86B8, "l": 0xC9C3DE, "r": 0xE5533D, "y": 0xF4B63F,
    "o": 0xC9852B, "b": 0x2B6C8F, "c": 0x7FD1C7, "p": 0xEFA0A8, "m": 0x3F7F5F, "s": 0xA8D5E5,
    "u": 0xDCEEF5, "v": 0xFAD6A5, "e": 0xB8C4B0, "f": 0xD7CBB8, "h": 0xB3A38E, "n": 0x8A5A3C,
    "d": 0x5E3B2A,
}


class Canvas(pixel_canvas.Canvas):
    def __init__(self):
        super().__init__(W, H, "s")

    def disc(self, cx, cy, r, c):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= r * r + 1:
                    self.put(cx + dx, cy + dy, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def triangle(self, cx, top, half, height, c):
        """An upright triangle: apex at (cx, top), base `height` rows lower, `half` wide each side."""
        for i in range(height):
            w = round(half * (i + 1) / height)
            self.hline(cx - w, cx + w, top + i, c)


# ---- skies and grounds -------------------------------------------------------------------------

# A meeting in a city has no hour of its own (the photo keeps only its day), so no backdrop paints a
# sunset or a night: it would be wrong at most hours the two pets could meet.
SKIES = {
    "day": [(0, 18, "s"), (18, 34, "u"), (34, HORIZON, "w")],
    "haze": [(0, 20, "u"), (20, 36, "w"), (36, HORIZON, "v")],
}


def sky(cv, kind, sun=None, clouds=()):
    for first, end, c in SKIES[kind]:
        cv.rect(0, first, W, end - first, c)
        if first > 0:
            for x in range(first % 2, W, 2):
                cv.put(x, first, cv.get(x, first - 1))
    if sun:
        x, y = sun
        cv.disc(x, y, 4, "y")
    for x0, y0 in clouds:
        cv.hline(x0 + 2, x0 + 13, y0, "w")
        cv.hline(x0, x0 + 15, y0 + 1, "w")
        cv.hline(x0 + 1, x0 + 14, y0 + 2, "l")


def ground(cv, top=HORIZON, fill="f", edge="k", stripe="h"):
    cv.rect(0, top, W, H - top, fill)
    cv.hline(0, W - 1, top, edge)
    for y in range(top + 4, H, 5):
        for x in range((y * 3) % 11, W - 4, 13):
            cv.hline(x, x + 4, y, stripe)


def water(cv, top, bottom, fill="b", glint="c"):
    cv.rect(0, top, W, bottom - top, fill)
    for y in range(top + 2, bottom, 3):
        for x in range((y * 7) % 19, W - 3, 23):
            cv.hline(x, x + 3, y, glint)


def hills(cv, base, peak, fill="e", edge="m", phase=0.0):
    for x in range(W):
        top = base - round((math.sin(x / 17 + phase) * 0.5 + 0.5) * (base - peak))
        cv.vline(x, top, base - 1, fill)
        cv.put(x, top, edge)


def skyline(cv, base, seed, fill="g", window="l", tallest=18):
    x = 0
    n = seed
    while x < W:
        n = (n * 1103515245 + 12345) & 0x7FFFFFFF
        w = 6 + n % 9
        h = 6 + (n >> 8) % tallest
        cv.rect(x, base - h, w - 1, h, fill)
        for wy in range(base - h + 2, base - 1, 3):
            for wx in range(x + 1, x + w - 2, 2):
                if (wx + wy + n) % 3:
                    cv.put(wx, wy, window)
        x += w


def tree(cv, x, base, r=5, crown="m", trunk="d"):
    cv.vline(x, base - r - 3, base - 1, trunk)
    cv.disc(x, base - r - 4, r, "k")
    cv.disc(x, base - r - 4, r - 1, crown)
    cv.disc(x - 2, base - r - 6, max(1, r // 3), "c")


def palm(cv, x, base, height=16):
    for i in range(height):
        cv.put(x + (i // 6), base - 1 - i, "n")
    tx, ty = x + height // 6, base - height
    for dx, dy in ((-6, 2), (6, 2), (-4, -2), (4, -2), (0, -3)):
        cv.line(tx, ty, tx + dx, ty + dy, "m")
        cv.line(tx, ty + 1, tx + dx, ty + dy + 1, "m")


def boat(cv, x, y, sail="w", hull="d"):
    cv.hline(x, x + 10, y, hull)
    cv.hline(x + 1, x + 9, y + 1, hull)
    cv.vline(x + 5, y - 9, y - 1, "k")
    for i in range(8):
        cv.hline(x + 6, x + 6 + i // 2, y - 9 + i, sail)


def lamp(cv, x, base):
    cv.vline(x, base - 14, base, "k")
    cv.rect(x - 2, base - 17, 5, 4, "k")
    cv.rect(x - 1, base - 16, 3, 2, "y")


def bench(cv, x, base):
    cv.hline(x, x + 12, base - 4, "n")
    cv.hline(x, x + 12, base - 6, "n")
    for lx in (x + 1, x + 11):
        cv.vline(lx, base - 4, base - 1, "k")


# ---- landmarks ---------------------------------------------------------------------------------

def needle_tower(cv, x, base, top, pod_y, pod_r=4, color="l", pod="w"):
    cv.rect(x - 1, top, 3, base - top, color)
    cv.vline(x - 2, pod_y, base - 1, "k")
    cv.vline(x + 2, pod_y, base - 1, "k")
    cv.vline(x, top - 6, top, "k")
    cv.rect(x - pod_r - 1, pod_y - 2, 2 * pod_r + 3, 5, "k")
    cv.rect(x - pod_r, pod_y - 1, 2 * pod_r + 1, 3, pod)
    cv.hline(x - pod_r, x + pod_r, pod_y, "c")


def lattice_tower(cv, x, base, top, color="r", band="w"):
    height = base - top
    for i in range(height):
        half = 1 + round(12 * (i / height) ** 2)
        y = top + i
        cv.put(x - half, y, color)
        cv.put(x + half, y, color)
        if i % 4 == 0:
            cv.hline(x - half, x + half, y, color)
        if (i // 3) % 2 == 0 and i > 3:
            cv.put(x - half + (i % 3), y, "k")
    for by in (top + height // 3, top + 2 * height // 3):
        half = 1 + round(12 * ((by - top) / height) ** 2)
        cv.rect(x - half - 1, by, 2 * half + 3, 3, band)
        cv.hline(x - half - 1, x + half + 1, by + 2, "k")
    cv.vline(x, top - 7, top, "k")
    cv.rect(x - 3, base - 8, 7, 8, "s")


def pearl_tower(cv, x, base):
    for dx in (-6, 0, 6):
        cv.line(x + dx, base - 1, x + dx // 3, base - 22, "g")
    cv.rect(x - 1, base - 50, 3, 44, "l")
    cv.disc(x, base - 18, 7, "k")
    cv.disc(x, base - 18, 6, "p")
    cv.disc(x - 2, base - 20, 2, "w")
    cv.disc(x, base - 38, 5, "k")
    cv.disc(x, base - 38, 4, "p")
    cv.disc(x - 1, base - 39, 1, "w")
    cv.disc(x, base - 50, 2, "p")
    cv.vline(x, base - 60, base - 52, "k")


def suspension_bridge(cv, deck, towers, color, top):
    for tx in towers:
        cv.rect(tx - 2, top, 5, deck - top + 8, color)
        cv.rect(tx - 1, top + 4, 3, 3, "k")
        cv.rect(tx - 1, top + 12, 3, 3, "k")
        cv.hline(tx - 3, tx + 3, top, "k")
    a, b = towers
    mid = (a + b) / 2
    for x in range(W):
        if a <= x <= b:
            y = deck - 2 - round((1 - ((x - mid) / (b - a) * 2) ** 2) * (deck - top - 6))
        elif x < a:
            y = top + 2 + round((a - x) / max(a, 1) * (deck - top - 4))
        else:
            y = top + 2 + round((x - b) / max(W - b, 1) * (deck - top - 4))
        y = min(y, deck - 1)
        cv.put(x, y, color)
        if x % 4 == 0:
            cv.vline(x, y + 1, deck - 1, color)
    cv.rect(0, deck, W, 3, color)
    cv.hline(0, W - 1, deck + 3, "k")


def arch_bridge(cv, deck, arches, stone="h", edge="k"):
    cv.rect(0, deck, W, 4, stone)
    cv.hline(0, W - 1, deck, edge)
    for cx, r in arches:
        cv.rect(cx - r - 2, deck + 4, 2 * r + 5, HORIZON + 2 - deck, stone)
        for dx in range(-r, r + 1):
            depth = round(math.sqrt(max(r * r - dx * dx, 0)))
            cv.vline(cx + dx, deck + 4 + (r - depth), HORIZON + 1, "b")
    for x in range(3, W, 12):
        cv.vline(x, deck - 4, deck - 1, edge)
        cv.put(x, deck - 5, "y")


def pagoda(cv, x, base, tiers, width, tier_h=6, wall="f", roof="k", trim="d", square=False):
    y = base
    for t in range(tiers):
        w = width - t * (2 if square else 3)
        cv.rect(x - w // 2 + 1, y - tier_h + 1, w - 2, tier_h - 1, wall)
        for wy in range(y - tier_h + 2, y - 1, 2):
            cv.put(x, wy, "k")
        cv.hline(x - w // 2 - (0 if square else 2), x + w // 2 + (0 if square else 2), y - tier_h, roof)
        cv.hline(x - w // 2 - 1, x + w // 2 + 1, y - tier_h + 1, trim)
        y -= tier_h
    cv.vline(x, y - 6, y, "k")
    cv.put(x, y - 7, "y")


def prang(cv, x, base, height, color="w", trim="h"):
    for i in range(height):
        half = max(1, round(9 * (1 - i / height) ** 0.8))
        cv.hline(x - half, x + half, base - 1 - i, color if (i // 3) % 2 else trim)
    cv.vline(x, base - height - 6, base - height, "k")
    for sx in (x - 22, x + 22):
        for i in range(height // 2):
            half = max(1, round(5 * (1 - i / (height / 2)) ** 0.8))
            cv.hline(sx - half, sx + half, base - 1 - i, color if (i // 3) % 2 else trim)


def torii(cv, x, base, w, h, color="r"):
    cv.rect(x, base - h, 3, h, color)
    cv.rect(x + w - 3, base - h, 3, h, color)
    cv.rect(x - 3, base - h - 2, w + 6, 2, "k")
    cv.rect(x - 2, base - h, w + 4, 2, color)
    cv.rect(x, base - h + 5, w, 2, color)


def church(cv, x, base, width, height, spire, wall="w", roof="r"):
    cv.rect(x, base - height, width, height, wall)
    cv.triangle(x + width // 2, base - height - 8, width // 2 + 1, 8, roof)
    tx = x + width // 2
    cv.rect(tx - 4, base - height - spire, 9, spire, wall)
    cv.triangle(tx, base - height - spire - 12, 5, 12, roof)
    cv.vline(tx, base - height - spire - 17, base - height - spire - 12, "k")
    cv.hline(tx - 2, tx + 2, base - height - spire - 15, "k")
    cv.rect(tx - 2, base - 8, 5, 8, "d")
    for wx in range(x + 3, x + width - 3, 6):
        cv.rect(wx, base - height + 4, 2, 5, "b")


def clock_tower(cv, x, base, height, stone="o", face="w"):
    cv.rect(x - 6, base - height, 13, height, stone)
    for y in range(base - height + 18, base, 4):
        cv.hline(x - 6, x + 6, y, "d")
    cv.rect(x - 7, base - height - 14, 15, 14, stone)
    cv.disc(x, base - height - 7, 5, "k")
    cv.disc(x, base - height - 7, 4, face)
    cv.vline(x, base - height - 10, base - height - 7, "k")
    cv.hline(x, x + 2, base - height - 7, "k")
    cv.triangle(x, base - height - 30, 7, 16, "g")
    cv.vline(x, base - height - 34, base - height - 30, "k")


def fortress_tower(cv, x, base, wall="w", trim="h"):
    cv.rect(x - 10, base - 30, 21, 30, wall)
    cv.rect(x - 7, base - 44, 15, 14, wall)
    for bx in range(x - 10, x + 11, 4):
        cv.rect(bx, base - 33, 2, 3, wall)
    for bx in range(x - 7, x + 8, 3):
        cv.rect(bx, base - 47, 2, 3, wall)
    cv.hline(x - 10, x + 10, base - 30, trim)
    cv.rect(x - 2, base - 40, 5, 6, "k")
    cv.rect(x - 1, base - 39, 3, 4, "b")
    for tx in (x - 12, x + 12):
        cv.rect(tx - 1, base - 36, 3, 5, trim)
        cv.disc(tx, base - 37, 2, trim)


def city_wall(cv, base, top, gate_x, brick="h", dark="d"):
    cv.rect(0, top, W, base - top, brick)
    for y in range(top + 3, base, 4):
        for x in range((y // 4) % 2 * 3, W, 6):
            cv.put(x, y, dark)
    for x in range(0, W, 6):
        cv.rect(x, top - 3, 3, 3, brick)
    cv.rect(gate_x - 6, top + 6, 13, base - top - 6, "k")
    cv.disc(gate_x, top + 7, 6, "k")
    cv.rect(gate_x - 18, top - 14, 37, 11, "r")
    for px in range(gate_x - 16, gate_x + 17, 5):
        cv.vline(px, top - 13, top - 4, "d")
    cv.hline(gate_x - 22, gate_x + 22, top - 15, "k")
    cv.hline(gate_x - 20, gate_x + 20, top - 16, "k")
    cv.hline(gate_x - 16, gate_x + 16, top - 22, "k")
    cv.rect(gate_x - 14, top - 21, 29, 5, "r")
    cv.hline(gate_x - 12, gate_x + 12, top - 23, "k")


def obelisk(cv, x, base, height, stone="w"):
    for i in range(height):
        half = 3 if i > 4 else 4
        half = max(1, round(4 - 2 * i / height))
        cv.hline(x - half, x + half, base - 1 - i, stone)
    cv.vline(x + 2, base - height + 2, base - 1, "h")
    cv.triangle(x, base - height - 4, 2, 4, stone)
    cv.put(x, base - height - 8, "k")
    cv.rect(x - 10, base - 2, 21, 2, "h")


def opera(cv, x, base):
    cv.rect(x - 30, base - 6, 64, 6, "h")
    for sx, size in ((x - 22, 16), (x - 8, 22), (x + 8, 18), (x + 20, 12)):
        for i in range(size):
            w = round(size * 0.7 * math.sqrt(i / size))
            cv.hline(sx - w // 3, sx + w - w // 3, base - 6 - size + i, "w")
        cv.line(sx, base - 6 - size, sx + size // 2, base - 7, "l")


def stalls(cv, base, colors, roof_y=32):
    x = 2
    for i, c in enumerate(colors):
        w = 22
        for sx in range(x, x + w, 4):
            cv.rect(sx, roof_y, 2, 5, c)
            cv.rect(sx + 2, roof_y, 2, 5, "w")
        cv.hline(x, x + w - 1, roof_y - 1, "k")
        for sx in range(x + 1, x + w, 4):
            cv.put(sx, roof_y + 5, c)
        cv.vline(x, roof_y, base - 1, "d")
        cv.vline(x + w - 2, roof_y, base - 1, "d")
        cv.rect(x + 1, base - 8, w - 3, 8, "n")
        cv.hline(x + 1, x + w - 3, base - 8, "k")
        for fx in range(x + 3, x + w - 4, 4):
            cv.disc(fx, base - 10, 1, ("y", "r", "m", "o")[(fx + i) % 4])
        x += w + 2


def tram(cv, x, y, body="y", trim="w"):
    cv.rect(x, y, 34, 14, body)
    cv.rect(x, y + 10, 34, 4, trim)
    cv.hline(x, x + 33, y, "k")
    for wx in range(x + 3, x + 31, 6):
        cv.rect(wx, y + 3, 4, 4, "u")
    cv.vline(x + 17, y - 8, y, "k")
    cv.line(x + 17, y - 8, x + 24, y - 12, "k")
    for wx in (x + 6, x + 27):
        cv.disc(wx, y + 15, 2, "k")


def houses(cv, base, specs):
    x = 0
    for w, h, wall, roof in specs:
        cv.rect(x, base - h, w, h, wall)
        cv.hline(x, x + w - 1, base - h, roof)
        cv.hline(x, x + w - 1, base - h + 1, roof)
        for wy in range(base - h + 4, base - 4, 6):
            for wx in range(x + 2, x + w - 3, 5):
                cv.rect(wx, wy, 2, 3, "k")
        cv.rect(x + w // 2 - 1, base - 6, 3, 6, "d")
        x += w
        if x >= W:
            break


def white_walls(cv, base, y_top, canal=True):
    x = 0
    for i in range(6):
        w = 20
        cv.rect(x, y_top, w - 1, base - y_top - (8 if canal else 0), "w")
        cv.hline(x - 1, x + w, y_top - 1, "k")
        cv.hline(x, x + w - 1, y_top - 2, "k")
        cv.hline(x + 2, x + w - 3, y_top - 3, "k")
        cv.rect(x + 7, y_top + 5, 5, 5, "k")
        cv.rect(x + 8, y_top + 6, 3, 3, "n")
        x += w
    if canal:
        water(cv, base - 8, base + 1, "b", "c")


def kiln(cv, x, base):
    cv.rect(x - 4, base - 38, 9, 38, "n")
    for y in range(base - 38, base, 4):
        cv.hline(x - 4, x + 4, y, "d")
    cv.rect(x - 5, base - 40, 11, 2, "d")
    for i, (dx, dy) in enumerate(((0, -44), (3, -49), (7, -53), (12, -56))):
        cv.disc(x + dx, base + dy, 2 + i // 2, "l")
    cv.rect(x - 24, base - 14, 46, 14, "h")
    cv.triangle(x - 1, base - 22, 25, 8, "d")
    for vx in range(x - 20, x + 20, 8):
        cv.art(vx, base - 10, [".www.", "wbwbw", "wwbww", ".www."])


def pavilion(cv, x, base, roof="k", post="r"):
    cv.rect(x - 14, base - 4, 29, 4, "h")
    for px in (x - 11, x - 4, x + 4, x + 11):
        cv.vline(px, base - 16, base - 5, post)
    cv.hline(x - 18, x + 18, base - 17, roof)
    cv.hline(x - 16, x + 16, base - 18, roof)
    cv.hline(x - 13, x + 13, base - 19, roof)
    cv.put(x - 19, base - 18, roof)
    cv.put(x + 19, base - 18, roof)
    cv.put(x - 20, base - 19, roof)
    cv.put(x + 20, base - 19, roof)
    cv.vline(x, base - 22, base - 20, roof)


def giraffe(cv, x, base):
    cv.art(x, base - 22, [
        "......kk..",
        ".....kyyk.",
        "......yyk.",
        "......yn..",
        ".....yy...",
        ".....yn...",
        "....yy....",
        "....ny....",
        "...yy.....",
        "..nyyyyny.",
        ".yyynyyyyy",
        ".ynyyyynyy",
        "..yyyyyyy.",
        "..y.y..y.y",
        "..y.y..y.y",
        "..y.y..y.y",
        "..k.k..k.k",
    ])


def convention_centre(cv, x, base):
    cv.rect(x - 6, base - 40, 13, 40, "o")
    for y in range(base - 38, base, 3):
        cv.hline(x - 5, x + 5, y, "n")
    cv.rect(x - 8, base - 44, 17, 4, "h")
    cv.disc(x, base - 44, 4, "h")
    cv.rect(x + 10, base - 12, 24, 12, "o")
    cv.triangle(x + 22, base - 20, 13, 8, "n")


def crossing(cv, base):
    cv.rect(0, base, W, H - base, "g")
    for y in range(base + 3, H - 2, 4):
        for x in range(8, W - 8, 8):
            cv.rect(x, y, 5, 2, "w")


def totem(cv, x, base, height):
    colors = ("r", "k", "y", "b", "m")
    for i in range(0, height, 6):
        c = colors[(i // 6) % len(colors)]
        cv.rect(x - 3, base - i - 6, 7, 6, "n")
        cv.rect(x - 2, base - i - 5, 2, 2, c)
        cv.rect(x + 1, base - i - 5, 2, 2, c)
        cv.hline(x - 2, x + 2, base - i - 2, "k")
    cv.rect(x - 8, base - height - 2, 17, 2, "r")


def meteorites(cv, x, base):
    for i, (dx, r) in enumerate(((0, 3), (10, 4), (21, 2), (30, 3))):
        cv.rect(x + dx - r, base - 3, 2 * r + 1, 3, "h")
        cv.disc(x + dx, base - 5 - r, r, "g")
        cv.put(x + dx - 1, base - 6 - r, "l")


# ---- the spots ---------------------------------------------------------------------------------

def T(zh, en):
    return {"zh-Hans": zh, "en": en}


def scene_auckland_tower(cv):
    sky(cv, "day", sun=(96, 12), clouds=((12, 8), (70, 14)))
    water(cv, 40, 48)
    skyline(cv, 48, 7, "g", "l", 14)
    needle_tower(cv, 60, 48, 8, 26, 5, "l", "w")
    ground(cv)
    bench(cv, 14, 60)
    lamp(cv, 100, 62)


def scene_auckland_harbour(cv):
    sky(cv, "day", sun=(22, 10), clouds=((60, 6),))
    hills(cv, 40, 30, "e", "m", 1.0)
    water(cv, 40, 58)
    for x, y, s in ((12, 50, "w"), (44, 46, "r"), (78, 52, "w"), (100, 45, "y")):
        boat(cv, x, y, s)
    ground(cv, 58, "h", "k", "f")
    for x in range(2, W, 10):
        cv.vline(x, 55, 58, "d")


def scene_bangkok_wat(cv):
    sky(cv, "day", sun=(90, 10), clouds=((14, 8),))
    prang(cv, 60, 40, 30, "w", "h")
    water(cv, 40, 56, "b", "c")
    boat(cv, 20, 50, "o")
    ground(cv, 56, "h", "k", "f")


def scene_bangkok_river(cv):
    sky(cv, "haze", sun=(100, 10), clouds=((20, 8),))
    skyline(cv, 36, 3, "l", "w", 12)
    water(cv, 36, 60, "b", "c")
    for x, y in ((10, 44), (60, 52)):
        cv.rect(x, y, 34, 4, "r")
        cv.hline(x, x + 33, y + 4, "d")
        cv.rect(x + 4, y - 5, 26, 5, "w")
        cv.hline(x + 2, x + 31, y - 6, "k")
    ground(cv, 60, "h", "k", "f")


def scene_buenosaires_obelisco(cv):
    sky(cv, "day", sun=(24, 12), clouds=((70, 8),))
    skyline(cv, 48, 11, "l", "w", 16)
    obelisk(cv, 60, 48, 40)
    ground(cv, 48, "g", "k", "w")
    for x in range(6, W, 18):
        tree(cv, x, 48, 3)


def scene_buenosaires_caminito(cv):
    sky(cv, "day", sun=(100, 10))
    houses(cv, 56, [(16, 28, "y", "r"), (14, 22, "b", "k"), (18, 30, "r", "y"), (14, 24, "m", "w"),
                    (16, 28, "p", "b"), (14, 20, "c", "r"), (16, 26, "o", "k"), (14, 22, "y", "b")])
    ground(cv, 56, "h", "k", "f")


def scene_cusco_cathedral(cv):
    sky(cv, "day", sun=(100, 10), clouds=((10, 6),))
    hills(cv, 44, 22, "e", "m", 2.0)
    church(cv, 38, 48, 44, 16, 14, "h", "n")
    ground(cv, 48, "f", "k", "h")
    tree(cv, 14, 60, 4)
    tree(cv, 106, 60, 4)


def scene_cusco_market(cv):
    sky(cv, "haze", sun=(20, 10))
    hills(cv, 30, 14, "e", "m", 0.5)
    stalls(cv, 56, ("r", "b", "y", "m", "p"), 30)
    ground(cv, 56, "h", "k", "f")


def scene_fukuoka_tower(cv):
    sky(cv, "day", sun=(20, 10), clouds=((84, 8),))
    water(cv, 44, 52, "b", "c")
    lattice_tower(cv, 70, 46, 6, "l", "b")
    cv.rect(0, 46, W, 2, "f")
    ground(cv, 52, "v", "k", "f")
    palm(cv, 20, 62)
    palm(cv, 104, 62, 14)


def scene_fukuoka_yatai(cv):
    sky(cv, "day", sun=(100, 10))
    skyline(cv, 34, 5, "g", "l", 14)
    water(cv, 34, 42, "b", "c")
    stalls(cv, 58, ("r", "r", "y", "r", "y"), 38)
    ground(cv, 58, "g", "k", "h")


def scene_hangzhou_leifeng(cv):
    sky(cv, "day", sun=(96, 10), clouds=((10, 8),))
    hills(cv, 42, 28, "e", "m", 3.0)
    pagoda(cv, 40, 40, 5, 20, 5, "v", "k", "r")
    water(cv, 42, 60, "c", "w")
    ground(cv, 60, "h", "k", "f")


def scene_hangzhou_bridge(cv):
    sky(cv, "haze", clouds=((60, 8),))
    hills(cv, 36, 24, "l", "g", 1.5)
    water(cv, 36, 58, "c", "w")
    arch_bridge(cv, 33, [(60, 10)], "w", "k")
    for x in (10, 24, 96, 110):
        tree(cv, x, 58, 4, "m")
    ground(cv, 58, "h", "k", "f")


def scene_jingdezhen_kiln(cv):
    sky(cv, "haze", sun=(20, 12))
    hills(cv, 36, 26, "l", "g", 0.2)
    kiln(cv, 60, 54)
    ground(cv, 54, "h", "k", "f")


def scene_jingdezhen_taoxichuan(cv):
    sky(cv, "day", clouds=((10, 6), (80, 10)))
    for cx in (24, 52, 96):
        cv.rect(cx - 3, 12, 7, 40, "n")
        for y in range(12, 52, 4):
            cv.hline(cx - 3, cx + 3, y, "d")
    cv.rect(0, 34, W, 18, "h")
    for x in range(4, W - 6, 10):
        cv.rect(x, 38, 6, 9, "u")
        cv.vline(x + 3, 38, 46, "k")
    ground(cv, 52, "f", "k", "h")


def scene_kyoto_inari(cv):
    sky(cv, "day", sun=(100, 8))
    hills(cv, 40, 12, "m", "k", 0.8)
    ground(cv, 48, "f", "k", "h")
    for i, (x, w, h) in enumerate(((4, 30, 42), (30, 24, 34), (50, 20, 28), (66, 16, 23), (78, 13, 19),
                                  (88, 10, 15))):
        torii(cv, x, 48 + (6 - i), w, h, "r")


def scene_kyoto_kamo(cv):
    sky(cv, "day", sun=(30, 10), clouds=((70, 6),))
    hills(cv, 38, 22, "g", "k", 2.2)
    water(cv, 38, 50, "b", "c")
    for x in range(8, 84, 12):
        cv.disc(x, 45, 2, "h")
        cv.hline(x - 2, x + 2, 47, "k")
    ground(cv, 50, "e", "k", "m")
    tree(cv, 100, 50, 6, "p")
    tree(cv, 112, 52, 4, "p")


def scene_lisbon_belem(cv):
    sky(cv, "day", sun=(18, 10), clouds=((64, 6),))
    water(cv, 38, 58, "b", "c")
    fortress_tower(cv, 60, 50)
    cv.rect(30, 50, 60, 4, "h")
    ground(cv, 58, "f", "k", "h")


def scene_lisbon_tram(cv):
    sky(cv, "day", sun=(104, 8))
    houses(cv, 54, [(18, 36, "y", "r"), (16, 30, "p", "r"), (20, 38, "w", "o"), (16, 32, "c", "r"),
                    (18, 36, "l", "o"), (16, 30, "v", "r"), (16, 34, "y", "r")])
    for x in range(0, W, 2):
        cv.put(x, 14 + (x // 10) % 2, "k")
    tram(cv, 40, 38, "y", "w")
    ground(cv, 54, "h", "k", "f")
    cv.hline(0, W - 1, 57, "g")


def scene_london_tower_bridge(cv):
    sky(cv, "haze", clouds=((8, 6), (76, 10)))
    water(cv, 40, 60, "b", "l")
    for tx in (36, 84):
        cv.rect(tx - 7, 10, 15, 34, "h")
        cv.triangle(tx, 2, 8, 8, "b")
        for wy in (14, 22, 30):
            cv.rect(tx - 2, wy, 5, 4, "k")
    cv.rect(43, 12, 34, 3, "b")
    cv.rect(43, 36, 34, 3, "b")
    cv.rect(0, 38, 29, 3, "b")
    cv.rect(91, 38, 29, 3, "b")
    cv.line(0, 20, 29, 36, "b")
    cv.line(119, 20, 91, 36, "b")
    ground(cv, 60, "h", "k", "f")


def scene_london_market(cv):
    sky(cv, "haze")
    for x in range(0, W, 12):
        cv.rect(x, 8, 2, 24, "m")
    cv.rect(0, 6, W, 3, "m")
    for x in range(0, W, 6):
        cv.line(x, 8, x + 6, 14, "m")
    stalls(cv, 58, ("m", "r", "b", "y", "m"), 34)
    ground(cv, 58, "g", "k", "h")


def scene_nairobi_kicc(cv):
    sky(cv, "day", sun=(20, 10), clouds=((80, 8),))
    skyline(cv, 48, 9, "l", "w", 12)
    convention_centre(cv, 60, 48)
    ground(cv, 48, "e", "k", "m")
    tree(cv, 16, 62, 5)


def scene_nairobi_park(cv):
    sky(cv, "day", sun=(90, 10))
    skyline(cv, 40, 13, "g", "l", 12)
    cv.rect(0, 40, W, 8, "v")
    ground(cv, 48, "v", "o", "h")
    for x in (20, 96):
        cv.rect(x - 10, 28, 21, 3, "m")
        cv.rect(x - 7, 26, 15, 2, "m")
        cv.vline(x, 31, 47, "d")
    giraffe(cv, 50, 62)
    giraffe(cv, 66, 60)


def scene_newyork_brooklyn(cv):
    sky(cv, "day", sun=(108, 8))
    skyline(cv, 44, 21, "g", "l", 26)
    water(cv, 44, 60, "b", "c")
    for tx in (30, 90):
        cv.rect(tx - 7, 6, 15, 40, "h")
        cv.rect(tx - 4, 12, 3, 12, "k")
        cv.rect(tx + 2, 12, 3, 12, "k")
        cv.disc(tx - 3, 12, 1, "k")
        cv.disc(tx + 3, 12, 1, "k")
    for x in range(W):
        y = 42 - round(30 * math.exp(-((x - 30) / 14) ** 2)) if x < 60 else 42 - round(30 * math.exp(-((x - 90) / 14) ** 2))
        cv.put(x, y, "k")
        if x % 3 == 0:
            cv.vline(x, y, 42, "k")
    cv.rect(0, 42, W, 3, "h")
    ground(cv, 60, "h", "k", "f")


def scene_newyork_park(cv):
    sky(cv, "day", sun=(104, 8))
    skyline(cv, 36, 4, "l", "w", 30)
    cv.rect(0, 36, W, 12, "m")
    for x in range(4, W, 12):
        tree(cv, x, 46, 5, "m" if x % 24 else "e")
    ground(cv, 48, "e", "m", "m")
    bench(cv, 50, 62)
    lamp(cv, 30, 63)


def scene_prague_bridge(cv):
    sky(cv, "day", sun=(24, 10), clouds=((44, 6),))
    cv.rect(80, 14, 30, 22, "l")
    for x in range(82, 108, 4):
        cv.vline(x, 8, 14, "l")
    cv.triangle(95, 0, 4, 8, "g")
    water(cv, 36, 58, "b", "c")
    arch_bridge(cv, 34, [(14, 6), (40, 7), (66, 7), (92, 6)], "h", "k")
    for x in range(9, W, 26):
        cv.vline(x, 24, 33, "k")
        cv.disc(x, 23, 1, "k")
    ground(cv, 58, "h", "k", "f")


def scene_prague_clock(cv):
    sky(cv, "day", clouds=((70, 6),))
    houses(cv, 52, [(22, 30, "v", "r"), (18, 26, "w", "r"), (80, 28, "p", "r")])
    clock_tower(cv, 46, 52, 16, "h", "b")
    cv.disc(46, 44, 5, "y")
    cv.disc(46, 44, 3, "b")
    ground(cv, 52, "h", "k", "f")


def scene_quanzhou_pagodas(cv):
    sky(cv, "haze", sun=(60, 10))
    for x in (28, 92):
        pagoda(cv, x, 48, 5, 18, 6, "h", "d", "n", True)
    ground(cv, 48, "f", "k", "h")
    cv.rect(50, 40, 20, 8, "r")
    cv.hline(46, 73, 39, "k")


def scene_quanzhou_xijie(cv):
    sky(cv, "day", sun=(100, 10))
    houses(cv, 56, [(24, 24, "r", "k"), (20, 20, "h", "k"), (26, 26, "r", "k"), (22, 22, "f", "k"),
                    (28, 24, "r", "k")])
    for x in range(12, W, 24):
        cv.disc(x, 30, 2, "r")
        cv.put(x, 33, "y")
    ground(cv, 56, "h", "k", "f")


def scene_sanfrancisco_bridge(cv):
    sky(cv, "haze", clouds=((4, 20), (30, 24), (80, 22)))
    hills(cv, 42, 30, "e", "m", 4.0)
    water(cv, 42, 60, "b", "c")
    suspension_bridge(cv, 44, (32, 88), "r", 10)
    ground(cv, 60, "h", "k", "f")


def scene_sanfrancisco_cablecar(cv):
    sky(cv, "day", sun=(20, 10))
    for x in range(W):
        top = 54 - x // 5
        cv.vline(x, top, H - 1, "h")
        cv.put(x, top, "k")
    houses(cv, 38, [(18, 22, "w", "b"), (16, 18, "y", "k"), (18, 24, "p", "b")])
    water(cv, 36, 42, "b", "c")
    tram(cv, 64, 30, "r", "w")
    for x in range(W):
        cv.put(x, 60 - x // 5, "k")


def scene_seattle_needle(cv):
    sky(cv, "day", clouds=((8, 8), (80, 4)))
    hills(cv, 38, 20, "l", "g", 1.2)
    cv.triangle(20, 18, 16, 20, "w")
    skyline(cv, 48, 17, "g", "l", 14)
    needle_tower(cv, 70, 48, 10, 14, 9, "w", "l")
    ground(cv, 48, "e", "k", "m")


def scene_seattle_market(cv):
    sky(cv, "haze")
    water(cv, 30, 40, "b", "c")
    cv.rect(20, 8, 80, 10, "r")
    cv.rect(22, 10, 76, 6, "k")
    for i, ch in enumerate("MARKET"):
        cv.rect(30 + i * 10, 11, 6, 4, "y")
    cv.vline(24, 18, 30, "k")
    cv.vline(96, 18, 30, "k")
    stalls(cv, 60, ("m", "y", "r", "m", "b"), 38)
    ground(cv, 60, "h", "k", "f")


def scene_shanghai_pearl(cv):
    sky(cv, "day", sun=(16, 8), clouds=((90, 10),))
    skyline(cv, 44, 31, "g", "l", 28)
    pearl_tower(cv, 64, 44)
    water(cv, 44, 58, "b", "c")
    ground(cv, 58, "h", "k", "g")


def scene_shanghai_bund(cv):
    sky(cv, "day", sun=(100, 10), clouds=((20, 8),))
    houses(cv, 50, [(22, 26, "h", "k"), (18, 22, "f", "k"), (24, 30, "h", "g"), (20, 24, "f", "k"),
                    (18, 28, "h", "k"), (18, 22, "f", "k")])
    clock_tower(cv, 64, 50, 10, "f", "w")
    ground(cv, 50, "g", "k", "h")
    for x in range(4, W, 10):
        cv.vline(x, 54, 58, "k")
    cv.hline(0, W - 1, 54, "k")


def scene_suva_gardens(cv):
    sky(cv, "day", sun=(20, 10), clouds=((70, 8),))
    water(cv, 40, 48, "c", "w")
    for x in (14, 40, 80, 106):
        palm(cv, x, 56, 20)
    cv.rect(54, 36, 22, 14, "w")
    cv.triangle(65, 28, 13, 8, "r")
    ground(cv, 50, "m", "k", "e")


def scene_suva_market(cv):
    sky(cv, "day", sun=(104, 10))
    cv.rect(0, 20, W, 14, "w")
    for x in range(4, W, 10):
        cv.rect(x, 24, 6, 6, "b")
    stalls(cv, 58, ("y", "m", "r", "y", "m"), 36)
    ground(cv, 58, "h", "k", "f")


def scene_suzhou_garden(cv):
    sky(cv, "haze", clouds=((10, 8),))
    cv.rect(0, 26, W, 14, "w")
    cv.hline(0, W - 1, 25, "k")
    cv.hline(0, W - 1, 24, "k")
    cv.disc(30, 33, 5, "k")
    cv.disc(30, 33, 4, "u")
    water(cv, 40, 56, "c", "w")
    pavilion(cv, 78, 42)
    for x in range(0, 24):
        cv.vline(x, 40 - abs(12 - x) // 2 - 6, 40, "h")
    tree(cv, 104, 40, 6, "m")
    ground(cv, 56, "f", "k", "h")


def scene_suzhou_pingjiang(cv):
    sky(cv, "day", sun=(100, 8))
    white_walls(cv, 52, 26, True)
    boat(cv, 30, 50, "w", "n")
    ground(cv, 52, "h", "k", "f")
    for x in range(6, W, 30):
        cv.disc(x, 22, 2, "r")


def scene_sydney_opera(cv):
    sky(cv, "day", sun=(100, 10), clouds=((10, 6),))
    water(cv, 38, 58, "b", "c")
    opera(cv, 50, 42)
    cv.rect(82, 26, 38, 3, "g")
    for x in range(82, W, 8):
        cv.line(x, 28, x + 4, 38, "g")
    ground(cv, 58, "h", "k", "f")


def scene_sydney_bondi(cv):
    sky(cv, "day", sun=(20, 10), clouds=((64, 8),))
    water(cv, 30, 44, "b", "c")
    for x in range(0, W, 2):
        cv.put(x, 43 + (x // 6) % 2, "w")
    ground(cv, 44, "v", "v", "f")
    for x, c in ((20, "r"), (64, "y"), (96, "b")):
        cv.vline(x, 40, 56, "d")
        cv.triangle(x, 36, 7, 5, c)


def scene_tokyo_tower(cv):
    sky(cv, "day", sun=(100, 10), clouds=((14, 8),))
    skyline(cv, 48, 2, "g", "l", 16)
    lattice_tower(cv, 58, 48, 4, "r", "w")
    ground(cv, 48, "h", "k", "f")


def scene_tokyo_shibuya(cv):
    sky(cv, "day", clouds=((40, 4),))
    skyline(cv, 44, 27, "l", "w", 30)
    for x, c in ((10, "p"), (50, "c"), (90, "y")):
        cv.rect(x, 18, 20, 10, c)
    crossing(cv, 44)


def scene_vancouver_lions(cv):
    sky(cv, "day", clouds=((60, 6),))
    hills(cv, 40, 10, "g", "k", 5.0)
    for x in (24, 62):
        cv.triangle(x, 10, 5, 5, "w")
    water(cv, 40, 60, "b", "c")
    suspension_bridge(cv, 42, (30, 86), "m", 16)
    ground(cv, 60, "m", "k", "e")


def scene_vancouver_stanley(cv):
    sky(cv, "haze", sun=(100, 12))
    for x in range(2, W, 10):
        tree(cv, x, 44, 6, "m")
    totem(cv, 40, 56, 30)
    totem(cv, 70, 56, 24)
    ground(cv, 56, "e", "k", "m")


def scene_windhoek_church(cv):
    sky(cv, "day", sun=(20, 10))
    hills(cv, 44, 30, "v", "o", 0.3)
    church(cv, 42, 48, 36, 16, 18, "f", "r")
    ground(cv, 48, "v", "o", "h")
    palm(cv, 100, 58)


def scene_windhoek_mall(cv):
    sky(cv, "day", sun=(104, 8))
    houses(cv, 52, [(24, 26, "f", "o"), (22, 22, "v", "o"), (26, 28, "f", "n"), (22, 24, "w", "o"),
                    (26, 26, "v", "n")])
    ground(cv, 52, "h", "k", "f")
    meteorites(cv, 40, 62)


def scene_xian_wall(cv):
    sky(cv, "day", sun=(20, 10), clouds=((80, 8),))
    city_wall(cv, 56, 30, 60)
    ground(cv, 56, "h", "k", "f")


def scene_xian_goose(cv):
    sky(cv, "haze", sun=(96, 12))
    pagoda(cv, 60, 52, 7, 24, 6, "h", "d", "n", True)
    ground(cv, 52, "f", "k", "h")
    for x in (14, 104):
        tree(cv, x, 64, 5)


LANDMARK, POPULAR = "landmark", "popular"

CITIES = {
    "auckland": [
        ("sky-tower", LANDMARK, T("天空塔", "Sky Tower"), scene_auckland_tower, [
            T("我们在天空塔下仰着头，数到第几层就眼花了。", "We craned our necks at the Sky Tower and lost count of the floors."),
            T("塔下的风很大，我们背靠背站着才稳。", "It was windy under the tower; we stood back to back to keep steady.")]),
        ("waitemata-harbour", POPULAR, T("怀特玛塔港", "Waitematā Harbour"), scene_auckland_harbour, [
            T("我们坐在码头边，看帆船一条接一条出港。", "We sat on the wharf and watched the sailboats head out one by one."),
            T("海鸥想偷我们的点心，我们一起把它赶跑了。", "A gull tried to steal our snack, and together we shooed it off.")]),
    ],
    "bangkok": [
        ("wat-arun", LANDMARK, T("郑王庙", "Wat Arun"), scene_bangkok_wat, [
            T("我们站在河边数郑王庙的塔尖，数了两遍都没数对。", "We stood by the river counting the spires of Wat Arun, and got a different number each time."),
            T("我们隔着河，对着塔上的瓷片闪光比划。", "From across the river we pointed at the tiles glinting on the tower.")]),
        ("chao-phraya", POPULAR, T("湄南河码头", "Chao Phraya pier"), scene_bangkok_river, [
            T("我们挤上同一条渡船，一路被河风吹得眯起眼。", "We squeezed onto the same ferry and squinted in the river breeze."),
            T("码头上很吵，我们只好大声说你好。", "The pier was noisy, so we had to shout our hellos.")]),
    ],
    "buenosaires": [
        ("obelisco", LANDMARK, T("方尖碑", "The Obelisco"), scene_buenosaires_obelisco, [
            T("我们在方尖碑下等红灯，一等就是好久。", "We waited at the lights by the Obelisco for what felt like ages."),
            T("大街太宽了，我们决定一起分两次过马路。", "The avenue was so wide we agreed to cross it in two goes, together.")]),
        ("caminito", POPULAR, T("卡米尼托", "Caminito"), scene_buenosaires_caminito, [
            T("彩色的小房子前，我们各挑了一面最喜欢的墙。", "Among the painted houses we each picked a favourite wall."),
            T("街角有人跳探戈，我们跟着节拍点头。", "Someone was dancing tango on the corner; we nodded along to the beat.")]),
    ],
    "cusco": [
        ("cathedral", LANDMARK, T("库斯科主教座堂", "Cusco Cathedral"), scene_cusco_cathedral, [
            T("我们坐在主教座堂前的台阶上，慢慢喘气。", "We sat on the cathedral steps and caught our breath slowly."),
            T("这里地势很高，我们说好走路都慢一点。", "The city sits high up, so we agreed to walk a little slower.")]),
        ("san-pedro-market", POPULAR, T("圣佩德罗市场", "San Pedro Market"), scene_cusco_market, [
            T("市场里的果汁摊前，我们排在同一队。", "We ended up in the same queue at a juice stall in the market."),
            T("我们数了数摊上的玉米，颜色比想象的多。", "We counted the kinds of maize on one stall; there were more colours than we guessed.")]),
    ],
    "fukuoka": [
        ("fukuoka-tower", LANDMARK, T("福冈塔", "Fukuoka Tower"), scene_fukuoka_tower, [
            T("我们在海边仰着脖子，看福冈塔一直伸到天上。", "By the sea we craned our necks to follow Fukuoka Tower all the way up."),
            T("沙滩很软，我们的脚印排成了两行。", "The sand was soft, and our footprints made two lines.")]),
        ("nakasu-yatai", POPULAR, T("中洲屋台", "Nakasu yatai stalls"), scene_fukuoka_yatai, [
            T("河边的屋台前只有一张长凳，我们挤着坐在了一起。", "The riverside stall had only one bench, so we squeezed onto it together."),
            T("热汤的香味飘过来，我们同时吸了吸鼻子。", "The smell of hot broth drifted over, and we both sniffed at once.")]),
    ],
    "hangzhou": [
        ("leifeng-pagoda", LANDMARK, T("雷峰塔", "Leifeng Pagoda"), scene_hangzhou_leifeng, [
            T("雷峰塔映在西湖里，我们站在岸边看倒影。", "Leifeng Pagoda stood reflected in West Lake as we watched from the shore."),
            T("风吹皱了湖面，塔的倒影也跟着晃。", "The wind rippled the lake, and the pagoda’s reflection wobbled too.")]),
        ("broken-bridge", POPULAR, T("断桥", "Broken Bridge"), scene_hangzhou_bridge, [
            T("我们在断桥上相遇，桥其实好好的，一点没断。", "We met on the Broken Bridge, which, it turns out, is not broken at all."),
            T("湖边的柳枝垂下来，差点碰到我们的头。", "The willows by the lake hung so low they nearly brushed our heads.")]),
    ],
    "jingdezhen": [
        ("imperial-kiln", LANDMARK, T("御窑厂", "Imperial Kiln Factory"), scene_jingdezhen_kiln, [
            T("我们在老窑前看烟囱，想象当年的火有多旺。", "We looked up at the old kiln chimney and imagined how fierce its fire once was."),
            T("地上散着碎瓷片，我们捡起来对着光看花纹。", "Shards of porcelain lay about; we held them to the light to see the patterns.")]),
        ("taoxichuan", POPULAR, T("陶溪川", "Taoxichuan"), scene_jingdezhen_taoxichuan, [
            T("老厂房改成了市集，我们在同一个摊位前挑小碗。", "The old factory is a market now; we picked out little bowls at the same stall."),
            T("高高的烟囱下，我们猜每根烟囱用了多少块砖，谁也说服不了谁。", "Under the tall chimneys we guessed how many bricks each one took, and neither of us would give in.")]),
    ],
    "kyoto": [
        ("fushimi-inari", LANDMARK, T("伏见稻荷大社", "Fushimi Inari Taisha"), scene_kyoto_inari, [
            T("我们在一道道鸟居下走了很久，谁也没数清有多少。", "We walked beneath gate after gate, and neither of us could count them all."),
            T("朱红的鸟居一直通到山上，我们约好只走一半。", "The vermilion gates run all the way up the hill; we agreed to walk halfway.")]),
        ("kamo-river", POPULAR, T("鸭川", "Kamo River"), scene_kyoto_kamo, [
            T("我们在鸭川边踩着石头过河，谁也没掉下去。", "We hopped across the Kamo River on the stepping stones, and nobody fell in."),
            T("河边的人隔着一样的距离坐着，我们也照做了。", "People sat along the bank at even spaces, so we did the same.")]),
    ],
    "lisbon": [
        ("belem-tower", LANDMARK, T("贝伦塔", "Belém Tower"), scene_lisbon_belem, [
            T("我们站在贝伦塔前，看河水慢慢流进大海。", "We stood before Belém Tower, where the river slowly meets the sea."),
            T("塔上的石头雕着绳结，我们研究了半天怎么打。", "The tower’s stone is carved with knotted rope; we puzzled over how to tie one.")]),
        ("tram-28", POPULAR, T("28路电车", "Tram 28"), scene_lisbon_tram, [
            T("黄色的电车叮叮当当爬上坡，我们挤在同一扇窗边。", "The yellow tram clanked up the hill, and we shared one window."),
            T("电车拐弯时，我们一起抓紧了扶手。", "When the tram swung round a corner, we both grabbed the rail.")]),
    ],
    "london": [
        ("tower-bridge", LANDMARK, T("塔桥", "Tower Bridge"), scene_london_tower_bridge, [
            T("我们在塔桥上等了很久，想看它升起来。", "We waited on Tower Bridge for a long time, hoping to see it lift."),
            T("泰晤士河上起了薄雾，桥塔像是浮在空中。", "A thin mist lay over the Thames, and the towers seemed to float.")]),
        ("borough-market", POPULAR, T("博罗市场", "Borough Market"), scene_london_market, [
            T("市场里人挨着人，我们被挤到了同一个摊位前。", "The market was packed, and the crowd pushed us to the same stall."),
            T("我们分吃了一块热乎乎的点心，烫得直吹气。", "We shared a hot pastry and had to blow on every bite.")]),
    ],
    "nairobi": [
        ("kicc", LANDMARK, T("肯雅塔国际会议中心", "Kenyatta International Convention Centre"), scene_nairobi_kicc, [
            T("我们在会议中心的广场上，仰头看那座圆塔。", "In the square of the convention centre we looked up at its round tower."),
            T("广场上的鸽子比我们还不怕生。", "The pigeons in the square were even bolder than we were.")]),
        ("national-park", POPULAR, T("内罗毕国家公园", "Nairobi National Park"), scene_nairobi_park, [
            T("远处是城里的高楼，近处是长颈鹿，我们都看愣了。", "Skyscrapers in the distance, giraffes up close: we both just stared."),
            T("我们悄悄说话，怕吵到正在吃树叶的长颈鹿。", "We whispered so as not to disturb the giraffes at their leaves.")]),
    ],
    "newyork": [
        ("brooklyn-bridge", LANDMARK, T("布鲁克林大桥", "Brooklyn Bridge"), scene_newyork_brooklyn, [
            T("我们在布鲁克林大桥的步道上并肩走，脚下是车流。", "We walked side by side on the Brooklyn Bridge promenade, traffic below our feet."),
            T("石头桥塔的拱门下，我们停下来拍了一张。", "Beneath the stone arches of a tower we stopped for a picture.")]),
        ("central-park", POPULAR, T("中央公园", "Central Park"), scene_newyork_park, [
            T("我们在中央公园的长椅上歇脚，松鼠跑来跑去。", "We rested on a Central Park bench while squirrels dashed about."),
            T("树梢后面露出高楼，公园像被城市抱着。", "Towers peeked over the treetops, as if the city were holding the park.")]),
    ],
    "prague": [
        ("charles-bridge", LANDMARK, T("查理大桥", "Charles Bridge"), scene_prague_bridge, [
            T("查理大桥上的雕像排成一行，我们一座一座看过去。", "The statues of Charles Bridge stand in a row, and we looked at each in turn."),
            T("桥下的河水急急地流，绕着古老的石桥墩打转。", "The river hurried under the bridge, swirling round the old stone piers.")]),
        ("astronomical-clock", POPULAR, T("老城广场天文钟", "Old Town astronomical clock"), scene_prague_clock, [
            T("我们挤在天文钟下，等整点时小人出来。", "We crowded under the astronomical clock, waiting for the figures to appear on the hour."),
            T("钟面上的圈太多了，我们看了半天也没读懂。", "The clock face has so many rings that we couldn’t work it out.")]),
    ],
    "quanzhou": [
        ("kaiyuan-pagodas", LANDMARK, T("开元寺东西塔", "Twin pagodas of Kaiyuan Temple"), scene_quanzhou_pagodas, [
            T("开元寺的两座石塔一东一西，我们一人站一边。", "Kaiyuan Temple’s two stone pagodas stand east and west; we each took one side."),
            T("石塔很老了，我们说话都轻声了些。", "The stone pagodas are very old, and we found ourselves speaking softly.")]),
        ("xijie", POPULAR, T("西街", "Xijie"), scene_quanzhou_xijie, [
            T("西街的红砖房很好看，我们走走停停。", "The red-brick houses of Xijie were lovely; we kept stopping to look."),
            T("我们在老街口分吃了一碗甜点。", "At the mouth of the old street we shared a bowl of something sweet.")]),
    ],
    "sanfrancisco": [
        ("golden-gate", LANDMARK, T("金门大桥", "Golden Gate Bridge"), scene_sanfrancisco_bridge, [
            T("雾从海上漫过来，金门大桥只露出桥塔。", "Fog rolled in from the sea until only the towers of the Golden Gate showed."),
            T("我们裹紧衣服，看红色的桥一点点从雾里出来。", "Bundled up, we watched the red bridge come out of the fog bit by bit.")]),
        ("cable-car", POPULAR, T("缆车", "Cable car"), scene_sanfrancisco_cablecar, [
            T("缆车爬上陡坡时，我们一起扶住了栏杆。", "When the cable car climbed the steep hill, we both held on to the rail."),
            T("坡太陡了，我们下车后都在笑自己的腿。", "The hill was so steep that afterwards we laughed at our wobbly legs.")]),
    ],
    "seattle": [
        ("space-needle", LANDMARK, T("太空针塔", "Space Needle"), scene_seattle_needle, [
            T("太空针塔像一只细高的飞碟，我们都看笑了。", "The Space Needle looks like a tall, thin flying saucer; we both laughed."),
            T("天晴的时候能看见远处的雪山，今天正好。", "On a clear day you can see the snowy mountain far off, and today was one.")]),
        ("pike-place", POPULAR, T("派克市场", "Pike Place Market"), scene_seattle_market, [
            T("派克市场的招牌下，我们被鱼摊的吆喝吓了一跳。", "Under the Pike Place sign, the fishmongers’ shouts made us both jump."),
            T("我们在花摊前挑了一枝花，说好轮流拿着。", "We chose one flower at a stall and agreed to take turns holding it.")]),
    ],
    "shanghai": [
        ("oriental-pearl", LANDMARK, T("东方明珠", "Oriental Pearl Tower"), scene_shanghai_pearl, [
            T("我们隔着江仰头看东方明珠，看得脖子都酸了。", "We gazed up at the Oriental Pearl from across the river until our necks ached."),
            T("江上的船一艘接一艘，慢慢从我们面前开过。", "Boats on the river glided slowly past us, one after another.")]),
        ("the-bund", POPULAR, T("外滩", "The Bund"), scene_shanghai_bund, [
            T("我们沿着外滩走，老楼一栋挨着一栋。", "We strolled along the Bund past one old building after another."),
            T("江风吹过来，我们靠在栏杆上说了好久的话。", "The river wind blew in as we leaned on the railing and talked for ages.")]),
    ],
    "suva": [
        ("thurston-gardens", POPULAR, T("瑟斯顿花园", "Thurston Gardens"), scene_suva_gardens, [
            T("我们坐在花园的棕榈树下，听头顶的叶子沙沙地响。", "We sat beneath the palms of the gardens and listened to the fronds rustle overhead."),
            T("海风带着咸味吹进花园，我们都深吸了一口气。", "A salty sea breeze drifted into the gardens, and we both breathed it in.")]),
        ("municipal-market", POPULAR, T("苏瓦市场", "Suva Municipal Market"), scene_suva_market, [
            T("市场里堆满了水果，我们认出了一半。", "The market was piled with fruit; we recognised about half of it."),
            T("我们在同一个摊位前停下，都想要那个最大的椰子。", "We stopped at the same stall, both eyeing the biggest coconut.")]),
    ],
    "suzhou": [
        ("humble-administrators-garden", LANDMARK, T("拙政园", "Humble Administrator’s Garden"), scene_suzhou_garden, [
            T("我们透过园子里的圆门，看见另一处风景。", "Through a round gateway in the garden we glimpsed another view."),
            T("亭子边的荷叶很大，我们想象在上面躲雨。", "The lotus leaves by the pavilion were so big we imagined sheltering under one.")]),
        ("pingjiang-road", POPULAR, T("平江路", "Pingjiang Road"), scene_suzhou_pingjiang, [
            T("小船从白墙黑瓦间划过，我们在岸上跟着走。", "A little boat slid between white walls and dark tiles as we followed on the bank."),
            T("河边的石阶很凉，我们坐着听了一会儿评弹。", "The stone steps by the water were cool; we sat and listened to some pingtan singing.")]),
    ],
    "sydney": [
        ("opera-house", LANDMARK, T("悉尼歌剧院", "Sydney Opera House"), scene_sydney_opera, [
            T("歌剧院的屋顶像一片片帆，我们看了很久。", "The Opera House roofs look like sails, and we gazed at them a long time."),
            T("我们在港口边坐下，背后是海港大桥。", "We sat by the harbour with the Harbour Bridge behind us.")]),
        ("bondi-beach", POPULAR, T("邦迪海滩", "Bondi Beach"), scene_sydney_bondi, [
            T("我们在邦迪海滩上堆了一个歪歪的沙堡。", "We built a lopsided sandcastle on Bondi Beach."),
            T("浪一来，我们一起往后跑，还是被打湿了脚。", "When a wave came we ran back together, and still got our feet wet.")]),
    ],
    "tokyo": [
        ("tokyo-tower", LANDMARK, T("东京塔", "Tokyo Tower"), scene_tokyo_tower, [
            T("红白相间的东京塔下，我们比谁先找到塔尖。", "Beneath the red and white Tokyo Tower we raced to spot its tip."),
            T("我们想数清塔身上的红白条纹，数到一半就放弃了。", "We tried to count the red and white bands on the tower and gave up halfway.")]),
        ("shibuya-crossing", POPULAR, T("涩谷十字路口", "Shibuya Crossing"), scene_tokyo_shibuya, [
            T("绿灯一亮，人群从四面八方涌来，我们差点走散。", "The lights turned green, crowds poured from every side, and we nearly lost each other."),
            T("我们在路口中间停了一秒，感觉整个城市都在走。", "We paused mid-crossing for a second; the whole city seemed to be walking.")]),
    ],
    "vancouver": [
        ("lions-gate-bridge", LANDMARK, T("狮门大桥", "Lions Gate Bridge"), scene_vancouver_lions, [
            T("狮门大桥后面是雪山，我们都说像明信片。", "Snowy mountains rise behind the Lions Gate Bridge; we both said it looked like a postcard."),
            T("桥上的风凉凉的，带着松树的味道。", "The wind on the bridge was cool and smelled of pine.")]),
        ("stanley-park", POPULAR, T("斯坦利公园", "Stanley Park"), scene_vancouver_stanley, [
            T("我们在斯坦利公园的图腾柱前仰着头看。", "We stood craning our necks before the totem poles of Stanley Park."),
            T("林子里的树太高了，我们抬头都看不见顶。", "The trees in the park were so tall we could not see their tops.")]),
    ],
    "windhoek": [
        ("christuskirche", LANDMARK, T("基督教堂", "Christuskirche"), scene_windhoek_church, [
            T("小山上的基督教堂尖顶很细，我们在下面歇脚。", "The slender spire of the Christuskirche rose above us as we rested."),
            T("这里的空气又干又清，我们隔着广场挥手打招呼。", "The air here is dry and clear, and we waved hello to each other across the square.")]),
        ("post-street-mall", POPULAR, T("邮政街步行街", "Post Street Mall"), scene_windhoek_mall, [
            T("步行街上摆着从天上掉下来的陨石，我们小心地摸了摸。", "Meteorites that fell from the sky stand in the mall, and we touched one carefully."),
            T("陨石摸起来凉凉的，我们都觉得很神奇。", "The meteorite felt cool under our paws; we both found it amazing.")]),
    ],
    "xian": [
        ("city-wall", LANDMARK, T("西安城墙", "Xi’an City Wall"), scene_xian_wall, [
            T("我们在城墙上走了一段，城楼比想象的还大。", "We walked a stretch of the city wall; the gate tower was bigger than we thought."),
            T("城墙很宽，有人在上面骑车，我们赶紧让路。", "The wall is wide enough for bicycles, and we hurried to make way.")]),
        ("big-wild-goose-pagoda", LANDMARK, T("大雁塔", "Big Wild Goose Pagoda"), scene_xian_goose, [
            T("大雁塔方方正正，我们站在塔下数了几层。", "The Big Wild Goose Pagoda stands square and tall; we counted its storeys from below."),
            T("塔前的广场很大，我们走了好久才到跟前。", "The square before the pagoda is huge; it took us a while to reach it.")]),
    ],
}


def pack_for(city_id, spots):
    out = []
    for spot_id, kind, names, draw, lines in spots:
        cv = Canvas()
        draw(cv)
        rows = cv.strings()
        assert len(rows) == H and all(len(r) == W and set(r) <= set(PALETTE) for r in rows), spot_id
        out.append({"id": spot_id, "kind": kind, "names": names, "lines": lines, "rows": rows})
    return {"schemaVersion": 1, "cityId": city_id, "size": [W, H], "spots": out}


def write_png(path, pixels, width, height):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(packs, scale=3, columns=4):
    scenes = [spot["rows"] for pack in packs for spot in pack["spots"]]
    rows_n = (len(scenes) + columns - 1) // columns
    pw, ph = columns * (W * scale + 4), rows_n * (H * scale + 4)
    pixels = bytearray(pw * ph * 3)
    for i, rows in enumerate(scenes):
        ox, oy = (i % columns) * (W * scale + 4), (i // columns) * (H * scale + 4)
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                rgb = PALETTE[c].to_bytes(3, "big")
                for sy in range(scale):
                    base = ((oy + y * scale + sy) * pw + ox + x * scale) * 3
                    for sx in range(scale):
                        pixels[base + sx * 3:base + sx * 3 + 3] = rgb
    os.makedirs(os.path.join(HERE, ".work"), exist_ok=True)
    path = os.path.join(HERE, ".work", "encounter-scenes.png")
    write_png(path, pixels, pw, ph)
    print(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", action="store_true")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    packs = []
    for city_id, spots in sorted(CITIES.items()):
        pack = pack_for(city_id, spots)
        packs.append(pack)
        with open(os.path.join(OUT, city_id + ".json"), "w", encoding="utf-8") as f:
            json.dump(pack, f, ensure_ascii=False, indent=1)
            f.write("\n")
    if args.preview:
        preview(packs)


if __name__ == "__main__":
    main()
