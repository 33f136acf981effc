#!/usr/bin/env python3
"""Build Resources/Content/world/city-elevations.tsv: the height of every active city above the sea.

From ETOPO5 (NOAA's 5-minute global relief, metres) as Debian's `ferret-datasets`
ships it (`etopo5.cdf`; only this generator needs it): the value of the grid cell
whose centre lies nearest the city's point. A cell is about 9 km wide, so:

- a coastal city (tag "coast") whose cell reads below sea level stands on the
  shore of a cell that is mostly sea: it gets 0;
- a city on steep ground (its cell and a neighbour differ by more than
  STEEP_M) keeps its own cell's value, which may be the valley or the slope
  above it; --report lists these cities so a reader can see how far off the
  figure may be.

Rows are "id<TAB>elevation" in metres, whole numbers, sorted by id; the same
inputs give the same bytes.

Usage: make_elevation.py [--etopo PATH] [--report]
"""

import argparse
import glob
import json
import os
import sys

from scipy.io import netcdf_file

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

from make_hubs import load_cities  # noqa: E402

CONTENT = os.path.join(ROOT, "Resources", "Content")
OUT = os.path.join(CONTENT, "world", "city-elevations.tsv")
TAGS = os.path.join(CONTENT, "world", "city-tags.tsv")
ETOPO = "/usr/share/ferret-vis/data/etopo5.cdf"
CELLS_PER_DEGREE = 12  # 5 arc-minutes
# Neighbouring cells further apart than this put a city on ground too steep for one figure to be sure.
STEEP_M = 500


def coastal_ids():
    """Ids of the cities tagged "coast": table rows by the tag table, authored cities by their own file."""
    with open(TAGS, encoding="utf-8") as f:
        next(f)
        ids = {p[0] for p in (line.rstrip("\n").split("\t") for line in f) if "coast" in p[1].split(",")}
    for path in sorted(glob.glob(os.path.join(CONTENT, "cities", "*.json"))):
        with open(path, encoding="utf-8") as f:
            city = json.load(f)
        if "coast" in city.get("tags", []):
            ids.add(city["id"])
    return ids


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--etopo", default=ETOPO)
    parser.add_argument("--report", action="store_true")
    args = parser.parse_args()

    data = netcdf_file(args.etopo, "r", mmap=False)
    relief = data.variables["ROSE"].data  # rows from 90 S to 90 N, columns from 0 E eastward
    rows, columns = relief.shape
    if rows != 180 * CELLS_PER_DEGREE + 1 or columns != 360 * CELLS_PER_DEGREE:
        sys.exit(f"unexpected ETOPO5 grid {rows} x {columns}")

    cities, _ = load_cities()
    coastal = coastal_ids()
    lines = []
    steep = []
    for city in sorted(cities, key=lambda c: c["id"]):
        row = round((city["lat"] + 90.0) * CELLS_PER_DEGREE)
        column = round((city["lon"] % 360.0) * CELLS_PER_DEGREE) % columns
        height = int(relief[row, column])
        if height < 0 and city["id"] in coastal:
            height = 0
        around = [int(relief[min(max(row + dr, 0), rows - 1), (column + dc) % columns])
                  for dr in (-1, 0, 1) for dc in (-1, 0, 1)]
        if max(around) - min(around) > STEEP_M:
            steep.append((city, height, min(around), max(around)))
        lines.append(f"{city['id']}\t{height}\n")

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("id\televation\n")
        f.writelines(lines)

    if args.report:
        print(f"{len(lines)} cities; {len(steep)} on steep ground (cell's value kept):")
        for city, height, low, high in steep:
            print(f"  {city['id']}\t{city['en']}\t{height} m (neighbours {low}…{high} m)")


if __name__ == "__main__":
    main()
