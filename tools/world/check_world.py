#!/usr/bin/env python3
"""Check the bundled world content against the rules the app's content
validator applies, plus a few stricter ones of our own (every active city,
not only the authored ones, needs an international airport within 400 km).

Usage: check_world.py [CONTENT_DIR]   (default: Resources/Content)
Exits 1 and lists every finding when anything is wrong.
"""

import glob
import json
import math
import os
import re
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

from worldcommon import CONTINENT_IDS, distance_km  # noqa: E402

GEOGRAPHIC_TAGS = {"coast", "island", "mountain", "river", "lake", "desert", "capital"}
HUB_KINDS = {"international-airport", "domestic-airport", "port", "rail"}
HEADER = "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh"
RESERVED_HOSTS = ("localhost", "example.org", "example.com", "127.0.0.1", "::1", "[::1]")
WIKIDATA = re.compile(r"q[1-9][0-9]*\Z")

issues = []


def report(file, message):
    issues.append("%s: %s" % (file, message))


def has_han(text):
    return any(0x4E00 <= ord(ch) <= 0x9FFF or 0x3400 <= ord(ch) <= 0x4DBF for ch in text)


def complete(names):
    return isinstance(names, dict) and all(
        isinstance(names.get(k), str) and names[k].strip() for k in ("zh-Hans", "en"))


def valid_source(url):
    try:
        parts = urllib.parse.urlsplit(url)
    except ValueError:
        return False
    if parts.scheme.lower() != "https" or not parts.hostname:
        return False
    host = parts.hostname.lower().strip(".")
    return not any(host == h or host.endswith("." + h) for h in RESERVED_HOSTS)


def number(text):
    if not text or text[0].isspace():
        return None
    try:
        value = float(text)
    except ValueError:
        return None
    return value if math.isfinite(value) else None


def read_regions():
    with open(os.path.join(HERE, "sources", "icu-regions.tsv"), encoding="utf-8") as f:
        return {line.split("\t")[0] for line in f if line.strip()}


def check_countries(content, regions):
    path = os.path.join(content, "countries.json")
    try:
        with open(path, encoding="utf-8") as f:
            countries = json.load(f)
    except (OSError, ValueError) as e:
        report("countries.json", "cannot read: %s" % e)
        return {}
    for code, names in sorted(countries.items()):
        if len(code) != 2 or code not in regions:
            report("countries.json", "invalid ISO region code %s" % code)
        if not complete(names):
            report("countries.json", "country %s requires zh-Hans and en names" % code)
    return countries


def check_table(content, countries):
    path = os.path.join(content, "world", "cities.tsv")
    rel = "world/cities.tsv"
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\n"):
        report(rel, "does not end with a line feed")
    if b"\r" in data:
        report(rel, "holds a carriage return")
    lines = data.decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0] != HEADER:
        report(rel, "invalid header")
        return []
    rows = []
    seen = set()
    for n, line in enumerate(lines[1:], 2):
        fields = line.split("\t")
        if len(fields) != 8:
            report(rel, "row %d: %d fields" % (n, len(fields)))
            continue
        cid, lat, lon, cc, continent, tier, en, zh = fields
        if not WIKIDATA.match(cid):
            report(rel, "row %d: id %r is not a lower-case Wikidata id" % (n, cid))
        if cid in seen:
            report(rel, "row %d: duplicate id %s" % (n, cid))
        seen.add(cid)
        la, lo = number(lat), number(lon)
        if la is None or lo is None or not (-90 <= la <= 90 and -180 <= lo <= 180):
            report(rel, "row %d: bad coordinates" % n)
            continue
        if not re.fullmatch(r"[+-]?[0-9]+", tier) or not 1 <= int(tier) <= 4:
            report(rel, "row %d: tier %r" % (n, tier))
        if continent not in CONTINENT_IDS:
            report(rel, "row %d: continent %r" % (n, continent))
        if cc not in countries:
            report(rel, "row %d: country %s missing from countries.json" % (n, cc))
        if not en.strip() or not zh.strip():
            report(rel, "row %d: names require zh-Hans and en" % n)
        elif not has_han(zh):
            report(rel, "row %d: Chinese name %r has no Han character" % (n, zh))
        rows.append({"id": cid, "lat": la, "lon": lo, "status": "active", "wikidata": cid})
    return rows


def check_tags(content, table_ids):
    rel = "world/city-tags.tsv"
    path = os.path.join(content, "world", "city-tags.tsv")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8", newline="") as f:
        lines = re.split(r"\r\n|\r|\n", f.read())
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0] != "id\ttags":
        report(rel, "invalid header")
        return
    seen = set()
    for n, line in enumerate(lines[1:], 2):
        if line.count("\t") != 1:
            report(rel, "row %d: not exactly one TAB" % n)
            continue
        cid, spec = line.split("\t")
        if cid not in table_ids:
            report(rel, "row %d: unknown base city id %s" % (n, cid))
        if cid in seen:
            report(rel, "row %d: duplicate city id %s" % (n, cid))
        seen.add(cid)
        tags = spec.split(",")
        if any(t not in GEOGRAPHIC_TAGS for t in tags) or len(set(tags)) != len(tags):
            report(rel, "row %d: invalid or duplicate tags for %s" % (n, cid))


def check_details(content, countries, allowed_tags):
    cities = []
    wikidata_seen = {}
    for path in sorted(glob.glob(os.path.join(content, "cities", "*.json"))):
        rel = "cities/" + os.path.basename(path)
        try:
            with open(path, encoding="utf-8") as f:
                c = json.load(f)
        except (OSError, ValueError) as e:
            report(rel, "cannot decode: %s" % e)
            continue
        required = {"id": str, "status": str, "lat": (int, float), "lon": (int, float), "countryCode": str,
                    "continent": str, "tags": list, "level": str, "names": dict, "wikipedia": dict, "facts": list}
        missing = [k for k, t in required.items() if not isinstance(c.get(k), t) or isinstance(c.get(k), bool)]
        if missing:
            report(rel, "missing or mistyped keys %s" % missing)
            continue
        if rel != "cities/%s.json" % c["id"] or not c["id"] or c["id"] != c["id"].lower():
            report(rel, "file name must equal the lower-case city id")
        qid = c.get("wikidata")
        if qid is not None:
            if not isinstance(qid, str) or not WIKIDATA.match(qid):
                report(rel, "invalid Wikidata id %r" % qid)
            elif qid in wikidata_seen:
                report(rel, "Wikidata id %s also claimed by %s" % (qid, wikidata_seen[qid]))
            else:
                wikidata_seen[qid] = rel
        tier = c.get("tier", 2)
        if not isinstance(tier, int) or not 1 <= tier <= 4:
            report(rel, "tier must be in 1...4")
        rainy = c.get("rainyMonths", [])
        if not isinstance(rainy, list) or any(not isinstance(m, int) or not 1 <= m <= 12 for m in rainy):
            report(rel, "rainy months must be in 1...12")
        if c["status"] not in ("active", "retired"):
            report(rel, "invalid status")
        if c["level"] not in ("basic", "facts", "full"):
            report(rel, "invalid level")
        if c["level"] == "full":
            report(rel, "level full needs a revisit story; use facts until one exists")
        if c["continent"] not in CONTINENT_IDS:
            report(rel, "invalid continent")
        if not (-90 <= c["lat"] <= 90 and -180 <= c["lon"] <= 180):
            report(rel, "coordinates out of range")
        if c["countryCode"] not in countries:
            report(rel, "country %s missing from countries.json" % c["countryCode"])
        tags = c["tags"]
        if not tags or len(set(tags)) != len(tags) or any(t not in allowed_tags for t in tags):
            report(rel, "missing, repeated or unknown tags")
        if not complete(c["names"]):
            report(rel, "names require zh-Hans and en")
        elif not has_han(c["names"]["zh-Hans"]):
            report(rel, "Chinese name has no Han character")
        if not complete(c["wikipedia"]):
            report(rel, "Wikipedia titles require zh-Hans and en")
        fact_ids = set()
        for fact in c["facts"]:
            fid = fact.get("id")
            if not fid or fid in fact_ids:
                report(rel, "fact ids must be non-empty and unique (%r)" % fid)
            fact_ids.add(fid)
            if not isinstance(fact.get("type"), str):
                report(rel, "fact %s needs a type" % fid)
            if not complete(fact.get("names")):
                report(rel, "fact %s names require zh-Hans and en" % fid)
            if c["level"] != "basic" and not complete(fact.get("summary")):
                report(rel, "fact %s needs zh-Hans and en summaries" % fid)
            sources = fact.get("sources")
            if not sources or not all(isinstance(s, str) and valid_source(s) for s in sources):
                report(rel, "fact %s requires public HTTPS sources" % fid)
        if c["level"] != "basic" and not c["facts"]:
            report(rel, "a city above basic level should carry facts")
        cities.append({"id": c["id"], "lat": c["lat"], "lon": c["lon"], "status": c["status"], "wikidata": qid})
    return cities


def check_hubs(content, known_ids, active):
    rel = "world/hubs.json"
    path = os.path.join(content, "world", "hubs.json")
    if not os.path.exists(path):
        return
    try:
        with open(path, encoding="utf-8") as f:
            hubs = json.load(f)
    except (OSError, ValueError) as e:
        report(rel, "cannot read hubs: %s" % e)
        return
    if not isinstance(hubs, list):
        report(rel, "top level must be an array")
        return
    seen = set()
    airports = []
    for h in hubs:
        ok = (isinstance(h, dict) and isinstance(h.get("id"), str) and h.get("kind") in HUB_KINDS and
              isinstance(h.get("names"), dict) and isinstance(h.get("countryCode"), str) and
              all(isinstance(h.get(k), (int, float)) and not isinstance(h.get(k), bool) for k in ("lat", "lon")) and
              all(k not in h or isinstance(h[k], str) for k in ("cityId", "network")))
        if not ok:
            report(rel, "hub %r does not decode" % (h.get("id") if isinstance(h, dict) else h))
            continue
        hid = h["id"]
        if not hid.strip() or hid in seen:
            report(rel, "hub ids must be non-empty and unique: %s" % hid)
        seen.add(hid)
        if not complete(h["names"]):
            report(rel, "hub %s requires zh-Hans and en names" % hid)
        if "cityId" in h and h["cityId"] not in known_ids:
            report(rel, "hub %s references an unknown city: %s" % (hid, h["cityId"]))
        if h["kind"] != "rail" and "network" in h:
            report(rel, "only rail hubs may specify a network: %s" % hid)
        if h["kind"] == "rail" and not h.get("network", "").strip():
            report(rel, "rail hub %s requires a nonempty network" % hid)
        if not (abs(h["lat"]) <= 90 and abs(h["lon"]) <= 180):
            report(rel, "invalid coordinates for hub %s" % hid)
        elif h["kind"] == "international-airport":
            airports.append(h)
    for c in sorted(active, key=lambda c: c["id"]):
        if not any(distance_km(c["lat"], c["lon"], a["lat"], a["lon"]) <= 400 for a in airports):
            report(rel, "no international airport within 400 km of %s" % c["id"])
    networks = {}
    for h in hubs:
        if isinstance(h, dict) and h.get("kind") == "rail":
            networks.setdefault(h.get("network"), []).append(h)
    for net, stations in sorted(networks.items()):
        if len(stations) < 2:
            report(rel, "rail network %s has only one station" % net)


def check_published(content, registered):
    path = os.path.join(content, "published-ids.txt")
    try:
        with open(path, encoding="utf-8") as f:
            published = {line for line in re.split(r"\r\n|[\n\v\f\r\x85\u2028\u2029]", f.read()) if line}
    except OSError as e:
        report("published-ids.txt", "cannot read: %s" % e)
        return
    for cid in sorted(published - registered):
        report("published-ids.txt", "published city is missing: %s" % cid)
    for cid in sorted(registered - published):
        report("published-ids.txt", "city is not registered: %s" % cid)


def check_land_mask():
    rel = "RoamCore/Records/World/WorldMapRows.inc"
    with open(os.path.join(ROOT, rel), encoding="ascii") as f:
        text = f.read()
    rows = re.findall(r'"([^"]*)"', text)
    rest = re.sub(r'"[^"]*"', "", text).replace(",", "").split()
    if len(rows) != 200 or rest or any(len(r) != 480 or set(r) - {"#", "."} for r in rows):
        report(rel, "must hold exactly 200 literals of 480 '#' or '.' characters and nothing else")
        return
    if any("#" in r for r in rows[194:]) or any("#" not in r for r in rows[:194]):
        report(rel, "rows 0-193 must all hold land and rows 194-199 none")


def merged_active(table, details):
    replaced = set()
    for d in details:
        replaced.add(d["id"])
        if d["wikidata"]:
            replaced.add(d["wikidata"])
    merged = [r for r in table if r["id"] not in replaced] + details
    return [c for c in merged if c["status"] == "active"]


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Resources", "Content")
    regions = read_regions()
    countries = check_countries(content, regions)
    allowed = set(GEOGRAPHIC_TAGS)
    tags_path = os.path.join(content, "tags.json")
    if os.path.exists(tags_path):
        with open(tags_path, encoding="utf-8") as f:
            listed = set(json.load(f))
        for t in sorted(GEOGRAPHIC_TAGS - listed):
            report("tags.json", "geographic tag %s is not listed, so cities may not use it" % t)
        allowed &= listed
    table = check_table(content, countries)
    check_tags(content, {r["id"] for r in table})
    details = check_details(content, countries, allowed)
    known = {r["id"] for r in table} | {d["id"] for d in details}
    check_hubs(content, known, merged_active(table, details))
    check_published(content, known)
    check_land_mask()
    if issues:
        print("\n".join(issues))
        print("%d problem(s)" % len(issues))
        return 1
    print("world content OK: %d table rows, %d authored cities" % (len(table), len(details)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
