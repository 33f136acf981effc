#!/usr/bin/env python3
"""Write the atlas notes: true notebook notes for every city the pet can reach that has little of its own.

A city that no writer has told stories of still has things a traveller with a good atlas can say of it,
and every one of them follows from data we hold: how high the sun climbs and how long the days grow at
its latitude (astronomy), the clock it keeps (the zone the boundary data puts it in, by the time-zone
database's rules), how many people live there (the UN estimates and the gazetteer's count of Natural Earth's
populated places), the feasts the festival table keeps in its country, and how far the next city on the
map lies. Nothing here is guessed: a figure the data cannot back is left out, and so is the note.

Output: Resources/Content/stories/cities-atlas.json, notebook notes ("-note-" stories of kind arrival) for
each active city with fewer than three stories or facts of its own, up to three notes each, in both
languages. Run after make_cities.py:

    python3 tools/world/make_city_notes.py                # writes the stories file
    python3 tools/world/make_city_notes.py --extract ZIP  # refreshes sources/city-atlas.tsv from the
                                                          # Natural Earth populated places zip
    python3 tools/world/make_city_notes.py --extract-geonames cities1000.txt
                                                          # refreshes sources/city-geonames.tsv

The UN figures come from the zip's .dbf (the columns the TSV of
populated-places.tsv leaves out); --extract copies the few columns used into sources/city-atlas.tsv,
which is committed, so a regeneration needs neither the zip nor a network.

The gazetteer's own count (POP_MAX) carries no year and no bounds: for one place the city proper, for
another its whole built-up region, and some are far off (Moshi 720,000). A second gazetteer of
another date, GeoNames' cities1000 list of March 2020, is the check: the atlas's figure is told only where
GeoNames counts about as many people there (within half as many again either way); where the two
disagree, neither can be trusted to say what it counts, and the note is left out.
"""

import argparse
import datetime
import glob
import io
import json
import math
import os
import struct
import sys
import zipfile
import zoneinfo

from worldcommon import distance_km

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "Resources", "Content")
ATLAS = os.path.join(HERE, "sources", "city-atlas.tsv")
GEONAMES = os.path.join(HERE, "sources", "city-geonames.tsv")  # written by --extract-geonames
ZONES = os.path.join(HERE, "sources", "city-zones.tsv")  # written by make_zones.mjs
OUT = os.path.join(CONTENT, "stories", "cities-atlas.json")

# A city with this many stories or facts of its own is left to them.
ENOUGH = 3
NOTES_PER_CITY = 3
# The year whose clocks and dates the notes tell (the rules of the shipped time-zone data).
YEAR = 2025
OBLIQUITY = 23.44  # degrees: the tilt of the earth's axis, the tropics' latitude
# The year of the gazetteer's release (Natural Earth 5.0.0, its README dated 2021-12-08), the only date
# its own population counts carry.
ATLAS_EDITION = 2021
# How far the atlas's count may stand from GeoNames' before the figure is not told.
AGREEMENT = 1.5
# How far from the city table's position a GeoNames place of the city's name may lie.
GEONAMES_KM = 30

# ------------------------------------------------------------------- sources


def read_dbf(data):
    """The records of a dBase III table as dictionaries of stripped text."""
    count, header_len, record_len = struct.unpack("<IHH", data[4:12])
    fields = []
    at = 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode()
        fields.append((name, data[at + 16]))
        at += 32
    rows = []
    for n in range(count):
        record = data[header_len + n * record_len:header_len + (n + 1) * record_len]
        if record[:1] == b"*":
            continue
        row, pos = {}, 1
        for name, length in fields:
            row[name] = record[pos:pos + length].decode("utf-8", "replace").strip()
            pos += length
        rows.append(row)
    return rows


def extract(zip_path):
    """sources/city-atlas.tsv: id, gazetteer time zone, population and the UN's 1950 and 2015 figures."""
    with zipfile.ZipFile(zip_path) as archive:
        name = next(n for n in archive.namelist() if n.endswith(".dbf"))
        rows = read_dbf(archive.read(name))
    def number(text):
        # dBase writes a number too wide for its field as asterisks: no figure.
        try:
            return float(text or 0)
        except ValueError:
            return 0.0

    # Nine ids stand on two rows, some of them two places (Kuta and Denpasar, Pyongsan and Pyongyang):
    # the row of the name the city table gives wins, then the row the UN counts, then the higher rank of
    # place (a capital before a town), then the larger count.
    names = {r["id"].lower(): r["en"] for r in read_tsv(os.path.join(CONTENT, "world", "cities.tsv"))}
    classes = ["Admin-0 capital", "Admin-0 capital alt", "Admin-0 region capital", "Admin-1 capital",
               "Admin-1 region capital"]

    def preference(row):
        qid = row["WIKIDATAID"].lower()
        named = names.get(qid) in (row["NAME"], row["NAME_EN"])
        rank = classes.index(row["FEATURECLA"]) if row["FEATURECLA"] in classes else len(classes)
        return (not named, row["UN_FID"] in ("", "0"), rank, -number(row["POP_MAX"]))

    best = {}
    for row in rows:
        qid = row["WIKIDATAID"].lower()
        if qid and (qid not in best or preference(row) < preference(best[qid])):
            best[qid] = row
    out = io.StringIO()
    out.write("id\ttimezone\tpop_max\tun_pop1950\tun_pop2015\n")
    for qid in sorted(best):
        row = best[qid]
        un = row["UN_FID"] not in ("", "0")
        # The UN columns are thousands of people.
        p1950 = str(int(number(row["POP1950"]) * 1000)) if un else ""
        p2015 = str(int(number(row["POP2015"]) * 1000)) if un else ""
        out.write("\t".join([qid, row["TIMEZONE"], str(int(number(row["POP_MAX"]))), p1950, p2015]) + "\n")
    with open(ATLAS, "w", encoding="utf-8") as f:
        f.write(out.getvalue())


def extract_geonames(path):
    """sources/city-geonames.tsv: for each city of the table, the most populous GeoNames populated place of
    its name in its country within GEONAMES_KM of it: GeoNames id, population, the row's last change."""
    places = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            if len(p) < 19 or p[6] != "P" or not p[14].isdigit():
                continue
            names = {p[1], p[2], *p[3].split(",")}
            places.setdefault(p[8], []).append((names, float(p[4]), float(p[5]), int(p[14]), p[0], p[18]))
    out = io.StringIO()
    out.write("id\tgeonameid\tpopulation\tmodified\n")
    for row in sorted(read_tsv(os.path.join(CONTENT, "world", "cities.tsv")), key=lambda r: r["id"]):
        name = row["en"].split(" (")[0]
        lat, lon = float(row["lat"]), float(row["lon"])
        best = None
        for names, plat, plon, population, geonameid, modified in places.get(row["countryCode"], []):
            if name in names and distance_km(lat, lon, plat, plon) <= GEONAMES_KM and \
                    (best is None or population > best[1]):
                best = (geonameid, population, modified)
        if best and best[1] > 0:
            out.write("\t".join([row["id"].lower(), best[0], str(best[1]), best[2]]) + "\n")
    with open(GEONAMES, "w", encoding="utf-8") as f:
        f.write(out.getvalue())


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        header = next(f).rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def read_cities():
    """The active cities as the catalog merges them: authored files take the place of their table rows."""
    tags = {r["id"]: r["tags"].split(",") for r in read_tsv(os.path.join(CONTENT, "world", "city-tags.tsv"))}
    cities = {}
    for r in read_tsv(os.path.join(CONTENT, "world", "cities.tsv")):
        cities[r["id"]] = {"id": r["id"], "wikidata": r["id"].lower(), "lat": float(r["lat"]),
                           "lon": float(r["lon"]), "cc": r["countryCode"], "en": r["en"], "zh": r["zh"],
                           "tags": tags.get(r["id"], []), "facts": 0}
    for path in sorted(glob.glob(os.path.join(CONTENT, "cities", "*.json"))):
        with open(path, encoding="utf-8") as f:
            city = json.load(f)
        wikidata = (city.get("wikidata") or "").lower()
        for key in [city["id"]] + [k for k, c in cities.items() if wikidata and c["wikidata"] == wikidata]:
            cities.pop(key, None)
        if city.get("status") != "active":
            continue
        cities[city["id"]] = {"id": city["id"], "wikidata": wikidata or city["id"].lower(),
                              "lat": city["lat"], "lon": city["lon"], "cc": city["countryCode"],
                              "en": city["names"]["en"], "zh": city["names"]["zh-Hans"],
                              "tags": city.get("tags", []),
                              "facts": sum(1 for fact in city.get("facts", []) if fact.get("summary"))}
    return cities


def own_stories():
    """City id -> how many arrival stories of its own (festival ones aside) the other story files hold."""
    counts = {}
    for path in sorted(glob.glob(os.path.join(CONTENT, "stories", "*.json"))):
        if os.path.abspath(path) == os.path.abspath(OUT):
            continue
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for story in data["stories"] if isinstance(data, dict) else data:
            if story.get("cityId") and story.get("kind") == "arrival" and \
                    not story.get("requires", {}).get("festival"):
                counts[story["cityId"]] = counts.get(story["cityId"], 0) + 1
    return counts


# ------------------------------------------------------------------ the sun


def declination(day_of_year):
    """The sun's declination in degrees on a day of the year, at noon (Spencer's series, within 0.05°)."""
    g = 2 * math.pi / 365 * (day_of_year - 1)
    d = (0.006918 - 0.399912 * math.cos(g) + 0.070257 * math.sin(g) - 0.006758 * math.cos(2 * g)
         + 0.000907 * math.sin(2 * g) - 0.002697 * math.cos(3 * g) + 0.00148 * math.sin(3 * g))
    return math.degrees(d)


def day_minutes(lat, dec):
    """Minutes from sunrise to sunset, the sun's upper edge at the horizon with refraction (-0.833°);
    1440 when it does not set, 0 when it does not rise."""
    phi, delta = math.radians(lat), math.radians(dec)
    c = (math.sin(math.radians(-0.833)) - math.sin(phi) * math.sin(delta)) / (math.cos(phi) * math.cos(delta))
    if c <= -1:
        return 1440
    if c >= 1:
        return 0
    return 2 * math.degrees(math.acos(c)) / 15 * 60


def days_of_year():
    start = datetime.date(YEAR, 1, 1)
    return [(start + datetime.timedelta(days=n), declination(n + 1)) for n in range(365)]


def overhead_days(lat):
    """The two days on which the noon sun passes straight overhead (the declination crosses the latitude)."""
    days = days_of_year()
    found = []
    for (d0, x0), (d1, x1) in zip(days, days[1:]):
        if (x0 - lat) * (x1 - lat) <= 0 and x0 != x1:
            found.append(d0 if abs(x0 - lat) <= abs(x1 - lat) else d1)
    return found if len(found) == 2 else None


# ---------------------------------------------------------------- wording

MONTHS_EN = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
             "October", "November", "December"]
NUMBERS_EN = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
              "twelve", "thirteen", "fourteen"]


def en_date(day):
    return "%d %s" % (day.day, MONTHS_EN[day.month - 1])


def zh_date(day):
    return "%d月%d日" % (day.month, day.day)


def en_duration(minutes):
    """Minutes to the nearest ten, in words: "15 hours 40 minutes"."""
    m = int(round(minutes / 10.0)) * 10
    hours, rest = divmod(m, 60)
    text = "%d hour%s" % (hours, "" if hours == 1 else "s")
    return text + (" %d minutes" % rest if rest else "")


def zh_duration(minutes):
    m = int(round(minutes / 10.0)) * 10
    hours, rest = divmod(m, 60)
    return "%d小时" % hours + ("%d分钟" % rest if rest else "")


def round2(n):
    """Two significant figures: what "about" can honestly carry."""
    if n <= 0:
        return 0
    digits = int(math.floor(math.log10(n))) - 1
    return int(round(n / 10 ** digits) * 10 ** digits)


def en_people(n):
    n = round2(n)
    if n >= 1_000_000:
        value = n / 1_000_000
        return ("%.1f" % value).rstrip("0").rstrip(".") + " million"
    return "{:,}".format(n)


def zh_people(n):
    n = round2(n)
    if n >= 100_000_000:
        return ("%.1f" % (n / 1e8)).rstrip("0").rstrip(".") + "亿"
    if n >= 10_000:
        return ("%.1f" % (n / 1e4)).rstrip("0").rstrip(".") + "万"
    return str(n)


def en_km(km):
    return "{:,}".format(int(round(km / 10.0)) * 10 if km >= 100 else int(round(km)))


def zh_km(km):
    return str(int(round(km / 10.0)) * 10 if km >= 100 else int(round(km)))


def bearing(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dl = math.radians(lon2 - lon1)
    y = math.sin(dl) * math.cos(p2)
    x = math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(dl)
    return (math.degrees(math.atan2(y, x)) + 360) % 360


COMPASS_EN = ["north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west"]
COMPASS_ZH = ["北", "东北", "东", "东南", "南", "西南", "西", "西北"]


def pick(city_id, kind, choices):
    """A variant chosen by the city, so neighbouring notes do not all read alike."""
    h = 2166136261
    for b in (city_id + "|" + kind).encode():
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return choices[h % len(choices)]


def lat_en(lat):
    return "%.1f° %s of the equator" % (abs(lat), "north" if lat >= 0 else "south")


def lat_zh(lat):
    return "赤道以%s%.1f°" % ("北" if lat >= 0 else "南", abs(lat))


# ------------------------------------------------------------------- notes
# Each returns (kind, English, Chinese) sentences in the pet's voice, or None when the data cannot back it.


def overhead_note(city):
    lat = city["lat"]
    if abs(lat) >= OBLIQUITY - 0.05:
        return None
    days = overhead_days(lat)
    if not days:
        return None
    first, second = days
    return ("overhead",
            pick(city["id"], "overhead-en", [
                "this city lies %s, inside the tropics, so twice a year, around %s and again around %s, "
                "the noon sun stands straight overhead." % (lat_en(lat), en_date(first), en_date(second)),
                "around %s and again around %s the sun at noon is straight overhead here, and people "
                "standing in the street cast almost no shadow. That is what %s means."
                % (en_date(first), en_date(second), lat_en(lat)),
            ]),
            pick(city["id"], "overhead-en", [
                "这里位于%s，在热带之内，每年大约%s和%s前后，正午的太阳会直直地悬在头顶。"
                % (lat_zh(lat), zh_date(first), zh_date(second)),
                "每年大约%s和%s前后，这里正午的太阳正当头顶，街上的人几乎看不见自己的影子。这就是%s的意思。"
                % (zh_date(first), zh_date(second), lat_zh(lat)),
            ]))


def daylight_note(city):
    lat = city["lat"]
    longest = day_minutes(lat, OBLIQUITY if lat >= 0 else -OBLIQUITY)
    shortest = day_minutes(lat, -OBLIQUITY if lat >= 0 else OBLIQUITY)
    long_month, short_month = (6, 12) if lat >= 0 else (12, 6)
    if longest >= 1440 and shortest <= 0:
        return ("daylight",
                "this city lies %s, so far north that around midsummer the sun does not set here at all, "
                "and around midwinter it does not rise." % lat_en(lat),
                "这里位于%s，太靠北了：盛夏前后太阳整天不落，隆冬前后太阳整天不升。" % lat_zh(lat))
    if longest >= 1440:
        # Light bent by the air keeps the sun's edge up at midsummer a little short of the polar circle.
        return ("daylight",
                "this city lies %s: around midsummer the sun does not set here at all, and on the shortest "
                "day of the year it is up for only about %s." % (lat_en(lat), en_duration(shortest)),
                "这里位于%s：盛夏前后太阳整天不落，一年中最短的一天，太阳只露面约%s。"
                % (lat_zh(lat), zh_duration(shortest)))
    difference = longest - shortest
    if abs(lat) < OBLIQUITY:
        if difference < 55:
            return ("daylight",
                    pick(city["id"], "daylight-en", [
                        "so close to the equator, day and night hardly change over the year. The longest day "
                        "is only about %d minutes longer than the shortest." % int(round(difference / 5.0) * 5),
                        "the days here keep close to twelve hours all year round. Even the longest is only "
                        "about %d minutes longer than the shortest." % int(round(difference / 5.0) * 5),
                    ]),
                    pick(city["id"], "daylight-en", [
                        "这里离赤道很近，一年到头昼夜长短几乎不变，最长的白天只比最短的长约%d分钟。"
                        % int(round(difference / 5.0) * 5),
                        "这里一年四季白天都在十二小时上下，最长的一天也只比最短的一天多约%d分钟。"
                        % int(round(difference / 5.0) * 5),
                    ]))
        return ("daylight",
                "inside the tropics the days change little. The longest here, in %s, has about %s of "
                "daylight, and the shortest, in %s, about %s."
                % (MONTHS_EN[long_month - 1], en_duration(longest), MONTHS_EN[short_month - 1],
                   en_duration(shortest)),
                "热带的白天长短变化不大。这里最长的一天在%d月，白天约%s；最短的一天在%d月，约%s。"
                % (long_month, zh_duration(longest), short_month, zh_duration(shortest)))
    return ("daylight",
            pick(city["id"], "daylight-en", [
                "the longest day of the year here falls in %s, with about %s of daylight; the shortest, in "
                "%s, has only about %s." % (MONTHS_EN[long_month - 1], en_duration(longest),
                                           MONTHS_EN[short_month - 1], en_duration(shortest)),
                "at %s the days swing a long way, from about %s of daylight in %s to only about %s in %s."
                % (lat_en(lat), en_duration(longest), MONTHS_EN[long_month - 1], en_duration(shortest),
                   MONTHS_EN[short_month - 1]),
            ]),
            pick(city["id"], "daylight-en", [
                "这里一年中白天最长的一天在%d月，约有%s；最短的一天在%d月，只有约%s。"
                % (long_month, zh_duration(longest), short_month, zh_duration(shortest)),
                "在%s，白天的长短差得很多，%d月最长时约%s，%d月最短时只有约%s。"
                % (lat_zh(lat), long_month, zh_duration(longest), short_month, zh_duration(shortest)),
            ]))


def noon_note(city):
    lat = city["lat"]
    if abs(lat) < OBLIQUITY:
        return None
    highest = 90 - abs(lat) + OBLIQUITY
    lowest = 90 - abs(lat) - OBLIQUITY
    if lowest < 1:
        return None
    high_month, low_month = (6, 12) if lat >= 0 else (12, 6)
    return ("noon",
            "the noon sun here stands highest in %s, %d° above the horizon, and lowest in %s, at only %d°."
            % (MONTHS_EN[high_month - 1], round(highest), MONTHS_EN[low_month - 1], round(lowest)),
            "这里一年中正午的太阳%d月最高，离地平线%d°；%d月最低，只有%d°。"
            % (high_month, round(highest), low_month, round(lowest)))


def offsets(zone):
    """(standard offset, summer offset or None) in minutes east of Greenwich, by the year's rules."""
    tz = zoneinfo.ZoneInfo(zone)
    by_month = [int(datetime.datetime(YEAR, month, 15, 12, tzinfo=tz).utcoffset().total_seconds() // 60)
                for month in range(1, 13)]
    seen = sorted(set(by_month))
    if len(seen) == 1:
        return seen[0], None
    # Summer time: the extra hour in one hemisphere's summer (July or January) and not in its winter. A
    # clock set back for a month of fasting, as Morocco's is, is no summer time and is not told.
    january, july = by_month[0], by_month[6]
    if len(seen) == 2 and seen[1] - seen[0] == 60 and january != july:
        return seen[0], seen[1]
    return None


def en_offset(minutes):
    hours, rest = divmod(abs(minutes), 60)
    if rest == 0:
        return "%s hour%s" % (NUMBERS_EN[hours], "" if hours == 1 else "s")
    if rest == 30:
        return "%s and a half hours" % NUMBERS_EN[hours]
    return "%s hours and %d minutes" % (NUMBERS_EN[hours], rest)


def zh_offset(minutes):
    hours, rest = divmod(abs(minutes), 60)
    return "%d小时" % hours + ("%d分钟" % rest if rest else "")


def clock_note(city, zone):
    rule = offsets(zone) if zone else None
    if not rule:
        return None
    standard, summer = rule
    if standard == 0:
        en = "clocks here keep Greenwich time"
        zh = "这里的钟表和格林尼治时间一致"
    else:
        ahead = standard > 0
        shown = "%02d:%02d" % ((12 * 60 + standard) // 60 % 24, (12 * 60 + standard) % 60)
        en = pick(city["id"], "clock", [
            "clocks here are set %s %s Greenwich" % (en_offset(standard), "ahead of" if ahead else "behind"),
            "when it is noon at Greenwich, clocks here %s %s" % ("already show" if ahead else "still show", shown),
        ])
        zh = pick(city["id"], "clock", [
            "这里的钟表比格林尼治时间%s%s" % ("快" if ahead else "慢", zh_offset(standard)),
            "格林尼治正午十二点时，这里的钟表%s指向%s" % ("已经" if ahead else "才", shown),
        ])
    if summer is None:
        en += ", and they are never changed for summer."
        zh += "，一年到头不调夏令时。"
    else:
        en += ", and in summer they go forward one more hour."
        zh += "，夏天还要再拨快一小时。"
    return ("clock", en, zh)


def people_note(city, row, geonames):
    if row and row["un_pop1950"] and row["un_pop2015"]:
        then, now = int(row["un_pop1950"]), int(row["un_pop2015"])
        if then >= 1000 and now >= 1000:
            growth = now / then
            # The UN counts a city with the built-up land around it (its urban agglomeration).
            en = "by the UN’s count about %s people lived in and around this city in 1950, and about %s " \
                 "in 2015" % (en_people(then), en_people(now))
            zh = "据联合国统计，这座城市连同周边城区，1950年约有%s人，2015年约有%s人" % (
                zh_people(then), zh_people(now))
            if growth >= 3:
                # A ratio is rounded as a reader would say it: 9.9 is nearly ten times, not nine.
                whole, part = int(growth), growth - int(growth)
                near = whole + 1 if part >= 0.75 else whole
                said = NUMBERS_EN[near] if near < len(NUMBERS_EN) else "{:,}".format(near)
                if part >= 0.75:
                    en += ", nearly %s times as many." % said
                    zh += "，将近当年的%d倍。" % near
                elif part < 0.25:
                    en += ", about %s times as many." % said
                    zh += "，约是当年的%d倍。" % near
                else:
                    en += ", more than %s times as many." % said
                    zh += "，是当年的%d倍多。" % near
            else:
                en += "."
                zh += "。"
            return ("people", en, zh)
    if row and row["pop_max"] and int(row["pop_max"]) >= 1000 and geonames and \
            1 / AGREEMENT <= int(row["pop_max"]) / int(geonames["population"]) <= AGREEMENT:
        # The gazetteer's count has no year and no bounds of its own (for one place the city proper, for
        # another its built-up area): the note names the edition it comes from and claims no bounds, and is
        # told only where GeoNames' count of another date agrees with it.
        n = int(row["pop_max"])
        return ("people",
                pick(city["id"], "people-en", [
                    "the %d edition of my atlas counts about %s people here." % (ATLAS_EDITION, en_people(n)),
                    "about %s people live here, says my atlas in its %d edition." % (en_people(n), ATLAS_EDITION),
                ]),
                pick(city["id"], "people-en", [
                    "我那本%d年版的地图册上写着，这里约有%s人。" % (ATLAS_EDITION, zh_people(n)),
                    "%d年版的地图册上说，这里约住着%s人。" % (ATLAS_EDITION, zh_people(n)),
                ]))
    return None


def festival_note(city, festivals):
    kept = [f for f in festivals if f["scope"] == "home" and city["cc"] in (f.get("countries") or [])]
    own = [f for f in festivals if f["scope"] == "city" and city["id"] in (f.get("cities") or [])]
    if own:
        f = own[0]
        return ("feast", "%s is this city’s own feast." % f["names"]["en"],
                "%s是这座城市自己的节日。" % f["names"]["zh-Hans"])
    if not kept:
        return None
    kept = kept[:3]
    en = [f["names"]["en"] for f in kept]
    zh = [f["names"]["zh-Hans"] for f in kept]
    if len(kept) == 1:
        return ("feast", "%s is one of the feasts kept here." % en[0], "这里的人会过%s。" % zh[0])
    return ("feast", "%s and %s are among the feasts kept here." % (", ".join(en[:-1]), en[-1]),
            "这里的人过的节日里，有%s和%s。" % ("、".join(zh[:-1]), zh[-1]))


def neighbour_note(city, cities):
    best = None
    for other in cities.values():
        if other["id"] == city["id"]:
            continue
        km = distance_km(city["lat"], city["lon"], other["lat"], other["lon"])
        if km >= 5 and (best is None or km < best[0]):
            best = (km, other)
    if best is None:
        return None
    km, other = best
    octant = int(((bearing(city["lat"], city["lon"], other["lat"], other["lon"]) + 22.5) % 360) // 45)
    return ("neighbour",
            "the nearest other city on my map lies about %s km to the %s." % (en_km(km), COMPASS_EN[octant]),
            "我地图上离这里最近的城市在%s方向约%s公里处。" % (COMPASS_ZH[octant], zh_km(km)))


FRAMES = [
    ("From my notebook in {city}: ", "在{city}，我在本子上记下："),
    ("I wrote this down in {city}: ", "在{city}，我往本子上记了一笔："),
    ("A note I made in {city}: ", "在{city}记下的一条笔记："),
]


# What a reader may answer a note of the sun: a question the pet keeps in mind (observant) or a word it
# remembers (talkative). Only a city's first note asks, so answers and the letters that keep them stay rare.
REPLIES = {
    "overhead": (("没有影子的正午是什么样子的？", "What does a noon without shadows look like?"),
                 ("真想哪天和你一起站在那样的正午太阳底下。", "I’d like to stand in that noon sun with you one day.")),
    "daylight": (("那里的人拿那么长的白天做什么？", "What do people there do with all that daylight?"),
                 ("那么长的白天，正合我意！", "Days that long would suit me fine!")),
    "tropical": (("那里是不是每天天黑得都差不多早？", "Does it get dark at about the same time every day there?"),
                 ("每天都是十二个小时上下，听着真整齐。", "About twelve hours every day sounds very tidy.")),
    "polar": (("太阳一直不落的时候，大家怎么睡觉？", "How does anyone sleep when the sun never sets?"),
              ("要是太阳一直不落，我大概一整夜都舍不得睡。", "If the sun never set, I would never want to sleep.")),
}


def replies_for(city, kind, en):
    if kind == "overhead":
        key = "overhead"
    elif kind != "daylight":
        return []
    elif "does not set" in en:
        key = "polar"
    elif abs(city["lat"]) < OBLIQUITY:
        key = "tropical"
    else:
        key = "daylight"
    (ask_zh, ask_en), (say_zh, say_en) = REPLIES[key]
    base = "arrival-%s-note-atlas-%s" % (city["id"].lower(), kind)
    return [{"id": base + "-ask", "habit": "observant", "text": {"zh-Hans": ask_zh, "en": ask_en}},
            {"id": base + "-say", "habit": "talkative", "text": {"zh-Hans": say_zh, "en": say_en}}]


def story(city, kind, en, zh, at):
    frame_en, frame_zh = FRAMES[(at + sum(map(ord, city["id"]))) % len(FRAMES)]
    return {
        "id": "arrival-%s-note-atlas-%s" % (city["id"].lower(), kind),
        "version": 1,
        "kind": "arrival",
        "cityId": city["id"],
        "factIds": [],
        "tags": [],
        "requires": {},
        "fulfills": [],
        "text": {"zh-Hans": frame_zh + zh, "en": frame_en + en},
        "replies": replies_for(city, kind, en) if at == 0 else [],
        "rewards": {"itemIds": [], "menuIds": []},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--extract", metavar="ZIP", help="refresh sources/city-atlas.tsv from the zip")
    parser.add_argument("--extract-geonames", metavar="TXT",
                        help="refresh sources/city-geonames.tsv from GeoNames' cities1000.txt")
    args = parser.parse_args()
    if args.extract:
        extract(args.extract)
        return
    if args.extract_geonames:
        extract_geonames(args.extract_geonames)
        return

    atlas = {r["id"]: r for r in read_tsv(ATLAS)}
    geonames = {r["id"]: r for r in read_tsv(GEONAMES)}
    cities = read_cities()
    stories_of = own_stories()
    zones = {r["id"]: r["timezone"] for r in read_tsv(ZONES)}
    with open(os.path.join(CONTENT, "festivals.json"), encoding="utf-8") as f:
        festivals = json.load(f)["festivals"]

    stories = []
    for city_id in sorted(cities):
        city = cities[city_id]
        own = stories_of.get(city_id, 0) + city["facts"]
        if own >= ENOUGH:
            continue
        row = atlas.get(city["wikidata"])
        zone = zones.get(city_id)
        # One note of the sun first, then the clock, the people and the feasts, then the sun once more.
        tropical = overhead_note(city)
        notes = [n for n in (tropical or daylight_note(city), clock_note(city, zone), people_note(city, row, geonames.get(city["wikidata"])),
                             festival_note(city, festivals), daylight_note(city) if tropical else noon_note(city),
                             neighbour_note(city, cities)) if n]
        chosen = notes[:NOTES_PER_CITY]
        if len(chosen) + own < 2:
            sys.exit("%s: too little to say" % city_id)
        for at, (kind, en, zh) in enumerate(chosen):
            stories.append(story(city, kind, en, zh, at))

    # One story a line: the file stays small to load and its diffs read a note at a time.
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(json.dumps(s, ensure_ascii=False, separators=(",", ":")) for s in stories)
                + "\n]\n")
    print("%d notes for %d cities" % (len(stories), len({s["cityId"] for s in stories})))


if __name__ == "__main__":
    main()
