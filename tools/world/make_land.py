#!/usr/bin/env python3
"""Build Resources/Content/world/land.json: the land mass of every city and a land/sea grid.

From the GSHHG shorelines as GMT reads them (Debian packages gmt and
gmt-gshhg-high; only this generator needs them):

- land masses: GMT hands the shorelines out cut into its 2-degree storage bins;
  the pieces are joined again end to end into whole rings. Level 1 rings are
  land in the sea, level 2 lakes, level 3 islands in lakes, level 4 ponds on
  those islands. A city stands on the innermost land ring (level 1 or 3) that
  holds it; a city whose point falls in water (a harbour, a lagoon, an atoll
  the data draws as a reef) takes the land mass of the nearest shore, and the
  report names it with the distance. Land masses are numbered by area, the
  largest first, so the numbers stay put while the data does.
- islands the data joins to the coast: `sources/island-cities.tsv` names the
  few cities that stand on a real island (no bridge) which the shorelines draw
  fused with the mainland through mangroves; each gets a land mass of its own,
  numbered after every ring.
- fixed links: `sources/fixed-links.tsv` names a point on each side of every
  bridge, tunnel or causeway a traveller can ride across; the generator writes
  the two land masses it joins and refuses a link whose ends stand on one.
- the grid: land (1) or water (0) at the centre of every 0.25-degree cell,
  lakes as water and islands in lakes as land (`gmt grdlandmask`), each row
  from 90 N down written as the lengths of its runs, water first.
- the lakes: which water cells of the grid are a lake (level 2, and ponds of
  level 4) rather than the sea, in rows of their own, each written as the
  lengths of its runs, other cells first. The Caspian, which GSHHG draws as a
  lake, stays sea: a salt sea of ports and ferries that both languages call
  a sea. A reader that knows no lakes skips the key and sees water as before.

Usage: make_land.py [--report]
"""

import argparse
import bisect
import json
import math
import os
import subprocess
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

from make_hubs import load_cities  # noqa: E402
from worldcommon import distance_km  # noqa: E402

CONTENT = os.path.join(ROOT, "Resources", "Content")
OUT = os.path.join(CONTENT, "world", "land.json")
LINKS = os.path.join(HERE, "sources", "fixed-links.tsv")
ISLANDS = os.path.join(HERE, "sources", "island-cities.tsv")
RESOLUTION = "h"  # GSHHG high (0.2 km): the full set's reefs add nothing a city stands on
CELL_DEG = 0.25
WORK = os.path.join(HERE, ".work")
# A city this far out in the water is a fault of its row, not a harbour point.
SNAP_LIMIT_KM = 12.0


def gmt(*args):
    # Run in the scratch folder, where GMT leaves its gmt.history.
    os.makedirs(WORK, exist_ok=True)
    return subprocess.run(["gmt", *args], check=True, capture_output=True, text=True, cwd=WORK).stdout


def read_pieces():
    """The shoreline pieces as GMT dumps them: (level, [(lon, lat), ...])."""
    pieces = []
    for line in gmt("coast", "-Rd", "-D" + RESOLUTION, "-W", "-M").splitlines():
        if line.startswith(">"):
            pieces.append((int(line.split()[-1]), []))
        else:
            x, y = line.split()
            pieces[-1][1].append((float(x), float(y)))
    return pieces


def key(level, point):
    lon, lat = point
    # 180 E and 180 W are one meridian: a ring that crosses it goes on in the bin across.
    if lon >= 180.0:
        lon -= 360.0
    return (level, round(lon, 6), round(lat, 6))


def join_rings(pieces):
    """Whole rings from the bin pieces; pieces that never close (Antarctica's edge) are dropped."""
    rings = [(level, pts) for level, pts in pieces if pts[0] == pts[-1]]
    open_pieces = [(level, pts) for level, pts in pieces if pts[0] != pts[-1]]
    starts = {key(level, pts[0]): i for i, (level, pts) in enumerate(open_pieces)}
    used = [False] * len(open_pieces)
    dropped = 0
    for i, (level, _) in enumerate(open_pieces):
        if used[i]:
            continue
        chain, j = [], i
        while True:
            used[j] = True
            chain.extend(open_pieces[j][1] if not chain else open_pieces[j][1][1:])
            j = starts.get(key(level, open_pieces[j][1][-1]))
            if j == i:
                rings.append((level, unwrap(chain)))
                break
            if j is None or used[j]:
                dropped += 1
                break
    return rings, dropped


def unwrap(points):
    """Longitudes made continuous across the date line (a ring may then run past 180)."""
    out, shift, last = [], 0.0, None
    for lon, lat in points:
        if last is not None:
            if lon + shift - last > 180.0:
                shift -= 360.0
            elif lon + shift - last < -180.0:
                shift += 360.0
        last = lon + shift
        out.append((last, lat))
    return out


def ring_area(points):
    """Area on the equal-area cylinder (longitude in degrees against the sine of latitude)."""
    total = 0.0
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        total += (x2 - x1) * (math.sin(math.radians(y1)) + math.sin(math.radians(y2))) * 0.5
    # A ring around a pole (Antarctica's) ends a turn of the globe from where it began: it closes
    # along the pole.
    (x_first, _), (x_last, y_last) = points[0], points[-1]
    total += (x_first - x_last) * (1.0 if y_last > 0 else -1.0)
    return abs(total)


def containing_rings(rings, points):
    """For each (lon, lat), the indices of the rings that hold it (even-odd rule, a ray to the east).

    Every ring edge is met once: queries are sorted by latitude, so an edge finds the few whose
    latitude it spans by bisection.
    """
    queries = []
    for q, (lon, lat) in enumerate(points):
        for shift in (-360.0, 0.0, 360.0):
            queries.append((lat, lon + shift, q))
    queries.sort()
    lats = [lat for lat, _, _ in queries]
    crossings = defaultdict(int)
    for r, (_, pts) in enumerate(rings):
        for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
            if y1 == y2:
                continue
            lo, hi = (y1, y2) if y1 < y2 else (y2, y1)
            for k in range(bisect.bisect_left(lats, lo), bisect.bisect_left(lats, hi)):
                lat, lon, q = queries[k]
                if x1 + (lat - y1) * (x2 - x1) / (y2 - y1) > lon:
                    crossings[(r, k)] += 1
    inside = [set() for _ in points]
    for (r, k), count in crossings.items():
        if count % 2:
            inside[queries[k][2]].add(r)
    return inside


def nearest_shore(rings, land_rings, lat, lon):
    """The land ring (level 1) with the vertex nearest to a point in the sea, and its distance."""
    best = (float("inf"), None)
    for r in land_rings:
        for x, y in rings[r][1]:
            if abs(y - lat) > 1.0:
                continue
            dx = (x - lon + 540.0) % 360.0 - 180.0
            if abs(dx) * math.cos(math.radians(lat)) > 1.0:
                continue
            best = min(best, (distance_km(lat, lon, y, lon + dx), r))
    return best[1], best[0]


def land_mass(rings, holding, lat, lon):
    """(ring index, km snapped) of the land a point stands on."""
    by_level = {rings[r][0]: r for r in holding}
    level = max(by_level, default=0)
    if level in (1, 3):
        return by_level[level], 0.0
    if level in (2, 4):
        # A city on a lake's water stands on the land around the lake.
        return by_level[level - 1], 0.0
    level_one = [r for r, (lvl, _) in enumerate(rings) if lvl == 1]
    ring, km = nearest_shore(rings, level_one, lat, lon)
    return ring, km


def load_links():
    """Each side of a link is a city id (the link reaches the city's land) or "lat lon" on land."""
    links = []
    with open(LINKS, encoding="utf-8") as f:
        header = next(f).rstrip("\n").split("\t")
        assert header == ["name", "side1", "side2", "checked"], header
        for line in f:
            name, *sides, _ = line.rstrip("\n").split("\t")
            links.append({"name": name, "sides": sides})
    return links


# A point of the Caspian: the lake cells joined to its cell stay sea.
CASPIAN = (42.0, 50.5)


def run_lengths(cells):
    """A row of 0/1 values as the lengths of its runs, 0 first."""
    runs, current, length = [], 0, 0
    for v in cells:
        if v == current:
            length += 1
        else:
            runs.append(length)
            current, length = v, 1
    runs.append(length)
    return " ".join(map(str, runs))


def grid_rows():
    """Land rows and lake rows of the 0.25-degree grid, from 90 N down, and the count of cells by class."""
    mask_file = os.path.join(WORK, "land-mask.nc")
    # Sea 0, land 1, lake 2, island in a lake 1, pond on such an island 2.
    gmt("grdlandmask", "-Rd", "-I%g" % CELL_DEG, "-r", "-D" + RESOLUTION, "-N0/1/2/1/2", "-G" + mask_file)
    values = gmt("grd2xyz", mask_file, "-ZTLa").split()
    columns = int(round(360 / CELL_DEG))
    rows = int(round(180 / CELL_DEG))
    kind = [int(round(float(v))) for v in values]
    assert len(kind) == rows * columns and set(kind) <= {0, 1, 2}
    # The Caspian's cells, joined side to side, go back to the sea.
    lat, lon = CASPIAN
    start = int((90 - lat) / CELL_DEG) * columns + int((lon + 180) / CELL_DEG)
    assert kind[start] == 2, "the Caspian point is not on a lake"
    stack, caspian = [start], 0
    while stack:
        cell = stack.pop()
        if kind[cell] != 2:
            continue
        kind[cell] = 0
        caspian += 1
        r, c = divmod(cell, columns)
        for rr, cc in ((r - 1, c), (r + 1, c), (r, (c - 1) % columns), (r, (c + 1) % columns)):
            if 0 <= rr < rows:
                stack.append(rr * columns + cc)
    land_rows, lake_rows = [], []
    for r in range(rows):
        cells = kind[r * columns:(r + 1) * columns]
        land_rows.append(run_lengths([1 if v == 1 else 0 for v in cells]))
        lake_rows.append(run_lengths([1 if v == 2 else 0 for v in cells]))
    counts = {"land": kind.count(1), "sea": kind.count(0), "lake": kind.count(2), "caspian": caspian}
    return land_rows, lake_rows, counts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--report", action="store_true")
    args = ap.parse_args()

    rings, dropped = join_rings(read_pieces())
    rings = [(lvl, pts) for lvl, pts in rings if lvl <= 4]
    land = sorted((r for r, (lvl, _) in enumerate(rings) if lvl in (1, 3)),
                  key=lambda r: (-round(ring_area(rings[r][1]), 9), rings[r][1][0]))
    number = {r: n + 1 for n, r in enumerate(land)}

    cities = sorted(load_cities()[0], key=lambda c: c["id"])
    links = load_links()
    points = [(c["lon"], c["lat"]) for c in cities]
    ends = sorted({side for link in links for side in link["sides"] if " " in side})
    for side in ends:
        lat, lon = map(float, side.split())
        points.append((lon, lat))
    holding = containing_rings(rings, points)

    masses, snapped = {}, []
    for i, c in enumerate(cities):
        ring, km = land_mass(rings, holding[i], c["lat"], c["lon"])
        if km > SNAP_LIMIT_KM:
            sys.exit("%s %s lies %.1f km from any shore" % (c["id"], c["en"], km))
        if km > 0:
            snapped.append((km, c))
        masses[c["id"]] = number[ring]
    with open(ISLANDS, encoding="utf-8") as f:
        assert next(f).rstrip("\n").split("\t") == ["id", "island", "checked"]
        for n, line in enumerate(f):
            city = line.split("\t")[0]
            if city not in masses:
                sys.exit("island city %s is not an active city" % city)
            masses[city] = len(land) + 1 + n
    joined = []
    for link in links:
        between = []
        for side in link["sides"]:
            if " " not in side:
                if side not in masses:
                    sys.exit("%s: no active city %s" % (link["name"], side))
                between.append(masses[side])
                continue
            lat, lon = map(float, side.split())
            ring, km = land_mass(rings, holding[len(cities) + ends.index(side)], lat, lon)
            if km > 0:
                sys.exit("%s: the side at %s is not on land" % (link["name"], side))
            between.append(number[ring])
        if between[0] == between[1]:
            sys.exit("%s joins land mass %d to itself" % (link["name"], between[0]))
        joined.append({"name": link["name"], "between": between})

    land_rows, lake_rows, counts = grid_rows()
    document = {
        "source": "GSHHG 2.3.7 (%s resolution)" % {"h": "high"}[RESOLUTION],
        "cities": masses,
        "links": joined,
        "grid": {"cellDegrees": CELL_DEG, "rows": land_rows, "lakes": lake_rows},
    }
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        json.dump(document, f, ensure_ascii=False, indent=1)
        f.write("\n")

    if args.report:
        print("rings %d (pieces left open: %d), land masses %d" % (len(rings), dropped, len(land)))
        print("grid cells: land %(land)d, sea %(sea)d (the Caspian's %(caspian)d among them), lake %(lake)d"
              % counts)
        print("cities snapped to the nearest shore:")
        for km, c in sorted(snapped, key=lambda s: -s[0]):
            print("  %6.2f km  %s %s (%s) -> %d" % (km, c["id"], c["en"], c["country"], masses[c["id"]]))
        by_mass = defaultdict(list)
        for c in cities:
            by_mass[masses[c["id"]]].append(c)
        print("land masses with cities (id: count, first cities):")
        for m in sorted(by_mass):
            names = ", ".join("%s %s" % (c["en"], c["country"]) for c in by_mass[m][:4])
            print("  %5d: %4d  %s" % (m, len(by_mass[m]), names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
