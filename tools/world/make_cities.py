#!/usr/bin/env python3
"""Build the bundled city table, its tag table and the country names.

Inputs (see README.md):
  sources/cities-*.tsv     hand-kept list: Wikidata id, country, English and
                           Simplified Chinese names, optional Natural Earth name
  sources/icu-regions.tsv  ICU's ISO regions with English and zh-Hans names
  sources/city-tags.tsv    hand-kept island/river/lake/mountain/desert tags
  Natural Earth populated places (positions, population, capitals) and
  Natural Earth 1:10m land (coast test), from Debian's libmagics++-data.

Outputs (relative to the repository root):
  Resources/Content/world/cities.tsv
  Resources/Content/world/city-tags.tsv
  Resources/Content/countries.json
  Resources/Content/published-ids.txt  every table and authored city id
"""

import glob
import json
import math
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import make_land_mask  # noqa: E402
import nedbf  # noqa: E402
from worldcommon import CONTINENT_OF_COUNTRY, continent_for, distance_km  # noqa: E402

PLACES = "/usr/share/magics/10m/ne_10m_populated_places_simple.dbf"
LAND = "/usr/share/magics/10m/ne_10m_land.shp"
CONTENT = os.path.join(ROOT, "Resources", "Content")

# A city counts as on the coast when the open sea is this close (km).
COAST_KM = 8.0

# Cities that the coarse shoreline puts by the sea but that stand on a river,
# an estuary or a lagoon well inland.
NOT_COAST = {"q340", "q61", "q4970", "q40269", "q1345", "q1479", "q34404"}

# Short forms where ICU's display name is a long official form.
COUNTRY_NAME_OVERRIDES = {
    "HK": ("Hong Kong", "中国香港"),
    "MO": ("Macao", "中国澳门"),
}


def fold(text):
    text = unicodedata.normalize("NFKD", text)
    return "".join(ch for ch in text.lower() if ch.isalnum() and not unicodedata.combining(ch))


def read_sources():
    rows = []
    for path in sorted(glob.glob(os.path.join(HERE, "sources", "cities-*.tsv"))):
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                parts = line.split("\t")
                if len(parts) not in (4, 5):
                    sys.exit("%s:%d: expected 4 or 5 fields" % (path, n))
                qid, iso2, en, zh = parts[:4]
                match = parts[4] if len(parts) == 5 else en
                rows.append({"id": qid, "cc": iso2, "en": en, "zh": zh, "match": match,
                             "where": "%s:%d" % (os.path.basename(path), n)})
    return rows


def find_place(places, row):
    key = fold(row["match"])
    same = [p for p in places if p["iso_a2"] == row["cc"] and key in (fold(p["nameascii"]), fold(p["name"]))]
    if not same:
        same = [p for p in places if key in (fold(p["nameascii"]), fold(p["name"]))]
        if len(same) != 1:
            return None
    return max(same, key=lambda p: p["pop_max"] or 0)


def tier_of(place):
    """1: world metropolises, 2: capitals and big cities, 3: large cities, 4: the rest."""
    pop = place["pop_max"] or 0
    capital = place["adm0cap"] == 1
    if pop >= 8_000_000 or (capital and pop >= 5_000_000):
        return 1
    if pop >= 2_500_000 or capital:
        return 2
    if pop >= 800_000:
        return 3
    return 4


class Coast:
    """Distance to the nearest sea shore of the outer land rings."""

    def __init__(self, shp):
        def area(r):
            return sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(r, r[1:] + r[:1]))

        self.cells = {}
        for ring in make_land_mask.read_rings(shp):
            if area(ring) >= 0:  # holes are lakes and inland seas, not coast
                continue
            for a, b in zip(ring, ring[1:] + ring[:1]):
                for key in {(math.floor(a[0]), math.floor(a[1])), (math.floor(b[0]), math.floor(b[1]))}:
                    self.cells.setdefault(key, []).append((a, b))

    def km(self, lat, lon):
        best = float("inf")
        cx, cy = math.floor(lon), math.floor(lat)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for (x1, y1), (x2, y2) in self.cells.get((cx + dx, cy + dy), ()):
                    # Project in a local equirectangular frame; fine at a few km.
                    k = math.cos(math.radians(lat))
                    ax, ay = (x1 - lon) * k, y1 - lat
                    bx, by = (x2 - lon) * k, y2 - lat
                    dx2, dy2 = bx - ax, by - ay
                    length = dx2 * dx2 + dy2 * dy2
                    t = 0.0 if length == 0 else max(0.0, min(1.0, -(ax * dx2 + ay * dy2) / length))
                    px, py = ax + t * dx2, ay + t * dy2
                    best = min(best, math.hypot(px, py) * 111.195)
        return best


def read_hand_tags():
    tags = {}
    with open(os.path.join(HERE, "sources", "city-tags.tsv"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            qid, _name, spec = line.split("\t")
            tags[qid] = spec.split(",")
    return tags


def read_regions():
    regions = {}
    with open(os.path.join(HERE, "sources", "icu-regions.tsv"), encoding="utf-8") as f:
        for line in f:
            code, en, zh = line.rstrip("\n").split("\t")
            regions[code] = COUNTRY_NAME_OVERRIDES.get(code, (en, zh))
    return regions


def fmt(x):
    return ("%.4f" % x).rstrip("0").rstrip(".")


def main():
    places = nedbf.read_dbf(PLACES, "latin-1")
    regions = read_regions()
    hand_tags = read_hand_tags()
    coast = Coast(LAND)
    out = []
    seen = set()
    problems = []
    for row in read_sources():
        if row["id"] in seen:
            problems.append("%s: duplicate id %s" % (row["where"], row["id"]))
            continue
        seen.add(row["id"])
        place = find_place(places, row)
        if place is None:
            problems.append("%s: no Natural Earth place for %s (%s)" % (row["where"], row["match"], row["cc"]))
            continue
        if row["cc"] not in regions:
            problems.append("%s: unknown country %s" % (row["where"], row["cc"]))
            continue
        lat, lon = place["latitude"], place["longitude"]
        tags = []
        if place["adm0cap"] == 1:
            tags.append("capital")
        if row["id"] not in NOT_COAST and coast.km(lat, lon) <= COAST_KM:
            tags.append("coast")
        for t in hand_tags.get(row["id"], []):
            if t not in tags:
                tags.append(t)
        out.append({"id": row["id"], "lat": lat, "lon": lon, "cc": row["cc"],
                    "continent": continent_for(row["cc"], lat, lon), "tier": tier_of(place),
                    "en": row["en"], "zh": row["zh"], "tags": tags})
    unknown_tagged = set(hand_tags) - {c["id"] for c in out}
    for qid in sorted(unknown_tagged):
        problems.append("sources/city-tags.tsv: %s is not in the city table" % qid)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    out.sort(key=lambda c: c["id"])
    os.makedirs(os.path.join(CONTENT, "world"), exist_ok=True)
    with open(os.path.join(CONTENT, "world", "cities.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\n")
        for c in out:
            f.write("\t".join([c["id"], fmt(c["lat"]), fmt(c["lon"]), c["cc"], c["continent"],
                               str(c["tier"]), c["en"], c["zh"]]) + "\n")
    with open(os.path.join(CONTENT, "world", "city-tags.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("id\ttags\n")
        for c in out:
            if c["tags"]:
                f.write("%s\t%s\n" % (c["id"], ",".join(c["tags"])))
    registered = {c["id"] for c in out}
    for path in glob.glob(os.path.join(CONTENT, "cities", "*.json")):
        with open(path, encoding="utf-8") as f:
            registered.add(json.load(f)["id"])
    with open(os.path.join(CONTENT, "published-ids.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(i + "\n" for i in sorted(registered)))
    countries = {code: {"zh-Hans": zh, "en": en} for code, (en, zh) in sorted(regions.items())}
    with open(os.path.join(CONTENT, "countries.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(countries, f, ensure_ascii=False, indent=2)
        f.write("\n")
    tiers = [sum(1 for c in out if c["tier"] == t) for t in (1, 2, 3, 4)]
    conts = {}
    for c in out:
        conts[c["continent"]] = conts.get(c["continent"], 0) + 1
    print("cities %d, tiers %s, continents %s, tagged %d" %
          (len(out), tiers, dict(sorted(conts.items())), sum(1 for c in out if c["tags"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
