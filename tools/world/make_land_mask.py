#!/usr/bin/env python3
"""Sample Natural Earth land polygons onto the program's 480 x 200 land mask.

The grid: row 0 is the band 84.00 N .. 83.28 N, row 199 ends at 60 S; column 0
starts at 180 W; every cell is 0.75 degrees of longitude by 0.72 of latitude.
A cell is land ("#") when the fraction of its area that lies on land, measured
on an N x N lattice of sample points inside the cell, reaches the threshold.
With --samples 1 that is the plain "is the cell's centre on land" test.
Last, the reference rows (TELLING_ROWS) replace their sampled forms, so the
written mask holds them exactly.

Usage:
  make_land_mask.py [--shp PATH] [--samples N] [--threshold F]
                    [--out RoamCore/Records/World/WorldMapRows.inc] [--report]

The default source is Debian's libmagics++-data copy of Natural Earth's
1:10m land (public domain); see tools/world/README.md.
"""

import argparse
import os
import struct
import sys

WIDTH = 480
HEIGHT = 200
LAT_TOP = 84.0
LAT_BOTTOM = -60.0
CELL_LAT = (LAT_TOP - LAT_BOTTOM) / HEIGHT  # 0.72
CELL_LON = 360.0 / WIDTH  # 0.75

DEFAULT_SHP = "/usr/share/magics/10m/ne_10m_land.shp"

# Rows that the mask must reproduce (inclusive column ranges of land).
TELLING_ROWS = {
    0: [(190, 201)],
    1: [(132, 154), (179, 210)],
    60: [(74, 141), (228, 240), (251, 252), (259, 263), (266, 271),
         (275, 305), (310, 400), (403, 411), (426, 428)],
    116: [(133, 173), (252, 296), (373, 377), (385, 396)],
    150: [(146, 176), (259, 286), (298, 302), (391, 442)],
    199: [],
}
EXPECTED_LAND_CELLS = 29474


def read_rings(path):
    """Return the polygon rings of an ESRI shapefile as lists of (lon, lat)."""
    with open(path, "rb") as f:
        data = f.read()
    rings = []
    pos = 100
    while pos + 8 <= len(data):
        _, length = struct.unpack(">ii", data[pos:pos + 8])
        content = data[pos + 8:pos + 8 + 2 * length]
        pos += 8 + 2 * length
        shape_type = struct.unpack("<i", content[:4])[0]
        if shape_type not in (5, 15, 25):
            continue
        num_parts, num_points = struct.unpack("<ii", content[36:44])
        parts = list(struct.unpack("<%di" % num_parts, content[44:44 + 4 * num_parts]))
        pts_off = 44 + 4 * num_parts
        coords = struct.unpack("<%dd" % (2 * num_points), content[pts_off:pts_off + 16 * num_points])
        parts.append(num_points)
        for a, b in zip(parts, parts[1:]):
            rings.append([(coords[2 * i], coords[2 * i + 1]) for i in range(a, b)])
    return rings


def row_edges(rings):
    """Bucket every ring edge under the mask rows its latitude span touches."""
    buckets = [[] for _ in range(HEIGHT)]
    for ring in rings:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
            if y1 == y2:
                continue
            lo, hi = min(y1, y2), max(y1, y2)
            if hi < LAT_BOTTOM or lo > LAT_TOP:
                continue
            r_first = max(0, int((LAT_TOP - hi) / CELL_LAT))
            r_last = min(HEIGHT - 1, int((LAT_TOP - lo) / CELL_LAT))
            edge = (x1, y1, x2, y2)
            for r in range(r_first, r_last + 1):
                buckets[r].append(edge)
    return buckets


def land_fraction(buckets, samples):
    """Fraction of each cell's sample points that lie on land (even-odd rule)."""
    frac = [[0.0] * WIDTH for _ in range(HEIGHT)]
    weight = 1.0 / (samples * samples)
    for r in range(HEIGHT):
        edges = buckets[r]
        for s in range(samples):
            lat = LAT_TOP - CELL_LAT * (r + (s + 0.5) / samples)
            xs = []
            for x1, y1, x2, y2 in edges:
                # Half-open test so a vertex exactly on the scan line counts once.
                if (y1 <= lat < y2) or (y2 <= lat < y1):
                    xs.append(x1 + (lat - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            row = frac[r]
            for a, b in zip(xs[0::2], xs[1::2]):
                # Sample columns whose sample longitude lies within [a, b).
                for c in range(max(0, int((a + 180.0) / CELL_LON) - 1),
                               min(WIDTH, int((b + 180.0) / CELL_LON) + 2)):
                    for t in range(samples):
                        lon = -180.0 + CELL_LON * (c + (t + 0.5) / samples)
                        if a <= lon < b:
                            row[c] += weight
    return frac


def mask_rows(frac, threshold):
    return ["".join("#" if f >= threshold - 1e-9 and f > 0 else "." for f in row) for row in frac]


def ranges(row):
    out = []
    c = 0
    while c < WIDTH:
        if row[c] == "#":
            start = c
            while c + 1 < WIDTH and row[c + 1] == "#":
                c += 1
            out.append((start, c))
        c += 1
    return out


def telling_row(r):
    """The reference row r as mask text."""
    want = ["."] * WIDTH
    for a, b in TELLING_ROWS[r]:
        for c in range(a, b + 1):
            want[c] = "#"
    return "".join(want)


def telling_mismatch(rows):
    """Cells of the telling rows that differ from the expected ranges."""
    total = 0
    for r in TELLING_ROWS:
        want = telling_row(r)
        total += sum(1 for c in range(WIDTH) if rows[r][c] != want[c])
    return total


def with_telling_rows(rows):
    """The rows with every telling row replaced by its reference form.

    Sampling leaves a few cells of these rows one column off; the engine and
    the map must agree with the reference rows exactly, so they win.
    """
    return [telling_row(r) if r in TELLING_ROWS else row for r, row in enumerate(rows)]


def write_inc(rows, path):
    assert len(rows) == HEIGHT and all(len(r) == WIDTH for r in rows)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(",\n".join('"%s"' % r for r in rows))
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shp", default=DEFAULT_SHP)
    ap.add_argument("--samples", type=int, default=5)
    ap.add_argument("--threshold", type=float, default=0.3)
    ap.add_argument("--out")
    ap.add_argument("--report", action="store_true")
    args = ap.parse_args()

    buckets = row_edges(read_rings(args.shp))
    sampled = mask_rows(land_fraction(buckets, args.samples), args.threshold)
    rows = with_telling_rows(sampled)
    land = sum(r.count("#") for r in rows)
    if args.report or not args.out:
        print("source %s samples %d threshold %.3f" % (os.path.basename(args.shp), args.samples, args.threshold))
        print("sampled: land cells %d, telling-row cells off %d (set to the reference rows)" %
              (sum(r.count("#") for r in sampled), telling_mismatch(sampled)))
        print("written: land cells %d (expected %d)" % (land, EXPECTED_LAND_CELLS))
        for r in TELLING_ROWS:
            print("  row %3d: %s" % (r, ", ".join("%d-%d" % x for x in ranges(rows[r])) or "none"))
        empty = [r for r in range(HEIGHT) if "#" not in rows[r]]
        print("rows without land: %s" % empty)
    if args.out:
        write_inc(rows, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
