#!/usr/bin/env python3
"""Build the bundled city table, its tag table and the country names.

Inputs (see README.md):
  sources/cities-*.tsv         hand-kept list: Wikidata id, country, English
                               and reviewed Simplified Chinese names
  sources/populated-places.tsv Natural Earth populated places keyed by
                               Wikidata id (positions, population, capitals)
  sources/icu-regions.tsv      ICU's ISO regions with English and zh-Hans names
  sources/city-tags.tsv        hand-kept island/river/lake/mountain/desert tags
  Natural Earth 1:10m land (coast test), from Debian's libmagics++-data.

Outputs (relative to the repository root):
  Resources/Content/world/cities.tsv
  Resources/Content/world/city-tags.tsv
  Resources/Content/countries.json
  Resources/Content/published-ids.txt  every table and authored city id
  Resources/Content/cities/<id>.json   a retired record for every id in RETIRED
  tools/world/chinese-names-changed.tsv  where the shipped Chinese name differs
                                         from the gazetteer's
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
from worldcommon import CONTINENT_OF_COUNTRY, continent_for, distance_km  # noqa: E402

PLACES = os.path.join(HERE, "sources", "populated-places.tsv")
CHANGED_NAMES = os.path.join(HERE, "chinese-names-changed.tsv")
LAND = "/usr/share/magics/10m/ne_10m_land.shp"
CONTENT = os.path.join(ROOT, "Resources", "Content")

# A city counts as on the coast when the open sea is this close (km).
COAST_KM = 8.0

# Cities that the coarse shoreline puts by the sea but that stand on a river,
# an estuary or a lagoon well inland.
# Regions of China whose cities the gazetteer may mark as a country's capital.
CHINESE_REGIONS = {"TW", "HK", "MO"}

NOT_COAST = {"q340", "q61", "q4970", "q40269", "q1345", "q1479", "q34404"}

# Ids the gazetteer gives to two places, where the right place is certain: the
# row to keep. Every other repeated id is refused.
DUPLICATE_CHOICE = {
    "q18808": lambda p: p["adm0cap"] == 1,                   # Pyongyang, not Pyongsan
    "q8156": lambda p: p["pop_max"] == 881801,               # the two Bandar Lampung rows
    "q11506": lambda p: p["featurecla"] == "Admin-1 capital",  # Denpasar, not Kuta
}

# Places the gazetteer leaves without a country code ("-99") take the ISO
# region they lie in, as every other city does: Kosovo XK, Somaliland SO and
# Northern Cyprus CY.
def region_for_uncoded(lat, lon):
    if lon < 25.0:
        return "XK"
    if lon > 40.0:
        return "SO"
    return "CY"


# Gazetteer country codes that are plainly wrong.
COUNTRY_FIXES = {"q273779": "SN"}  # Saint-Louis lies in Senegal, not Mauritania

# Ids that the table once published for the wrong Wikidata item. They stay
# published as retired cities (so saves that name them still find the place)
# and the city itself is listed under its right id.
RETIRED = {
    "q25444": "q132997",  # Florianópolis; q25444 is Funchal
    "q51976": "q51103",   # Cali
    "q5582": "q5582862",  # Cusco; q5582 is a painter
    "q2196": "q2843",     # Lübeck
}

# Tags for a retired record whose city has none in the table (a city file needs one).
RETIRED_TAGS = {
    "q51976": ["river"],     # Cali, on the Cali river
    "q5582": ["mountain"],   # Cusco, high in the Andes
    "q2196": ["river"],      # Lübeck, on the Trave
}

# Short forms where ICU's display name is a long official form.
COUNTRY_NAME_OVERRIDES = {
    "HK": ("Hong Kong", "中国香港"),
    "MO": ("Macao", "中国澳门"),
}


def has_han(text):
    return any(0x4E00 <= ord(ch) <= 0x9FFF or 0x3400 <= ord(ch) <= 0x4DBF for ch in text)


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
                if len(parts) != 4:
                    sys.exit("%s:%d: expected 4 fields" % (path, n))
                qid, iso2, en, zh = parts
                rows.append({"id": qid, "cc": iso2, "en": en, "zh": zh,
                             "where": "%s:%d" % (os.path.basename(path), n)})
    return rows


def read_places():
    """The gazetteer by lower-case Wikidata id; ids it repeats keep only a certain row."""
    by_id = {}
    with open(PLACES, encoding="utf-8") as f:
        header = next(f).rstrip("\n").split("\t")
        for line in f:
            r = dict(zip(header, line.rstrip("\n").split("\t")))
            p = {"id": r["wikidata_id"].lower(), "en": r["name_en"], "zh": r["name_zh"],
                 "latitude": float(r["latitude"]), "longitude": float(r["longitude"]),
                 "pop_max": int(r["population"]), "iso_a2": r["iso_a2"], "adm0cap": int(r["adm0cap"]),
                 "featurecla": r["featurecla"]}
            by_id.setdefault(p["id"], []).append(p)
    places = {}
    for qid, rows in by_id.items():
        if len(rows) > 1:
            rows = [p for p in rows if qid in DUPLICATE_CHOICE and DUPLICATE_CHOICE[qid](p)]
            if len(rows) != 1:
                continue
        places[qid] = rows[0]
    return places


def country_of(place):
    if place["id"] in COUNTRY_FIXES:
        return COUNTRY_FIXES[place["id"]]
    if place["iso_a2"] == "-99":
        return region_for_uncoded(place["latitude"], place["longitude"])
    return place["iso_a2"]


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


def read_authored():
    cities = []
    for path in sorted(glob.glob(os.path.join(CONTENT, "cities", "*.json"))):
        if os.path.basename(path)[:-5] in RETIRED:
            continue  # written below
        with open(path, encoding="utf-8") as f:
            cities.append(json.load(f))
    return cities


def retired_record(old_id, row):
    """A retired city under an id that once named this place by mistake."""
    tags = row["tags"] or RETIRED_TAGS[old_id]
    return {"id": old_id, "status": "retired", "lat": round(row["lat"], 4), "lon": round(row["lon"], 4),
            "countryCode": row["cc"], "continent": row["continent"], "tags": tags, "level": "basic",
            "names": {"zh-Hans": row["zh"], "en": row["en"]},
            "wikipedia": {"zh-Hans": row["zh"], "en": row["en"]}, "facts": [], "tier": row["tier"]}


def main():
    places = read_places()
    authored = read_authored()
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
        if row["id"] in RETIRED:
            problems.append("%s: %s is a retired id" % (row["where"], row["id"]))
            continue
        place = places.get(row["id"])
        if place is None:
            problems.append("%s: %s (%s) is not in the gazetteer or its id is repeated there"
                            % (row["where"], row["id"], row["en"]))
            continue
        if country_of(place) != row["cc"]:
            problems.append("%s: %s lies in %s by the gazetteer, not %s"
                            % (row["where"], row["id"], country_of(place), row["cc"]))
            continue
        if any(c.get("wikidata") is None and fold(c["names"]["en"]) == fold(row["en"]) and
               distance_km(c["lat"], c["lon"], place["latitude"], place["longitude"]) < 50 for c in authored):
            problems.append("%s: %s is already an authored city" % (row["where"], row["en"]))
            continue
        if not has_han(row["zh"]) or any(ch in row["zh"] for ch in ",，()（）"):
            problems.append("%s: Chinese name %r needs review" % (row["where"], row["zh"]))
            continue
        if row["cc"] not in regions:
            problems.append("%s: unknown country %s" % (row["where"], row["cc"]))
            continue
        lat, lon = place["latitude"], place["longitude"]
        tags = []
        # Taiwan, Hong Kong and Macao are regions of China: none of their cities is a capital.
        if place["adm0cap"] == 1 and row["cc"] not in CHINESE_REGIONS:
            tags.append("capital")
        if row["id"] not in NOT_COAST and coast.km(lat, lon) <= COAST_KM:
            tags.append("coast")
        for t in hand_tags.get(row["id"], []):
            if t not in tags:
                tags.append(t)
        out.append({"id": row["id"], "lat": lat, "lon": lon, "cc": row["cc"],
                    "continent": continent_for(row["cc"], lat, lon), "tier": tier_of(place),
                    "en": row["en"], "zh": row["zh"], "tags": tags, "gazetteer_zh": place["zh"]})
    unknown_tagged = set(hand_tags) - {c["id"] for c in out}
    for qid in sorted(unknown_tagged):
        problems.append("sources/city-tags.tsv: %s is not in the city table" % qid)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    by_id = {c["id"]: c for c in out}
    for old_id, new_id in sorted(RETIRED.items()):
        if new_id not in by_id:
            problems.append("retired id %s points at %s, which is not in the table" % (old_id, new_id))
    try:
        with open(os.path.join(CONTENT, "published-ids.txt"), encoding="utf-8") as f:
            published_before = {line for line in f.read().splitlines() if line}
    except FileNotFoundError:
        published_before = set()
    registered = {c["id"] for c in out} | {c["id"] for c in authored} | set(RETIRED)
    for qid in sorted(published_before - registered):
        problems.append("published id %s would leave the content; retire it instead" % qid)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    out.sort(key=lambda c: c["id"])
    for old_id, new_id in sorted(RETIRED.items()):
        record = json.dumps(retired_record(old_id, by_id[new_id]), ensure_ascii=False, indent=2)
        with open(os.path.join(CONTENT, "cities", old_id + ".json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(record + "\n")
    with open(CHANGED_NAMES, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Chinese city names changed from the gazetteer's form to the mainland standard form\n")
        f.write("id\ten\tgazetteer\tshipped\n")
        for c in out:
            if c["zh"] != c["gazetteer_zh"]:
                f.write("\t".join([c["id"], c["en"], c["gazetteer_zh"], c["zh"]]) + "\n")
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
