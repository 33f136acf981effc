#!/usr/bin/env python3
"""Check the bundled text content and colour themes before the application loads them.

Covers usage-events.json, transit-companions.json, route-stamps.json,
regular-stamps.json, the themes folder and manifest.json of a content
directory. Each loader rule is checked with the exact finding (file, rule,
message) the application reports, followed by a detail line that says which
entry broke it, so an author does not have to bisect the file. House rules
(variety, slot use, bilingual writing habits, colour contrast) are reported
under rules whose names start with "house.".

Usage: check_text.py [--content DIR] [--strict]
  --content DIR   content directory (default: Resources/Content of this tree)
  --strict        also fail when sprites/icons.json is missing, so region
                  icons cannot be checked

Exit status 0 when every check passed, 1 otherwise. The last line reads
"check_text: N passed, N failed".
"""

import argparse
import json
import os
import re
import sys
import unicodedata

# ---------------------------------------------------------------- findings


class Issue:
    def __init__(self, file, rule, message, detail=""):
        self.file = file
        self.rule = rule
        self.message = message
        self.detail = detail

    def __repr__(self):
        return "Issue(%r, %r, %r, %r)" % (self.file, self.rule, self.message, self.detail)

    def render(self):
        text = "%s: %s: %s" % (self.file, self.rule, self.message)
        if self.detail:
            text += "\n    detail: " + self.detail
        return text


class DecodeError(Exception):
    """A file that cannot be read or decoded into the expected shape."""


# ------------------------------------------------------------ JSON reading

# The platform decoders the loaders use take the last of two equal keys;
# a duplicate in hand-written content is always a mistake, so it is refused.


def _pairs_without_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise DecodeError("duplicate key %r" % key)
        seen[key] = value
    return seen


def _refuse_constant(name):
    raise DecodeError("non-standard JSON constant %s" % name)


def read_json(path):
    """Whole-file read and strict decode; raises DecodeError, or FileNotFoundError."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data.startswith(b"\xef\xbb\xbf"):
        raise DecodeError("file starts with a byte-order mark")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise DecodeError("not UTF-8: %s" % error)
    try:
        return json.loads(text, object_pairs_hook=_pairs_without_duplicates, parse_constant=_refuse_constant)
    except json.JSONDecodeError as error:
        raise DecodeError("not JSON: %s" % error)


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def is_str_map(value):
    return isinstance(value, dict) and all(isinstance(v, str) for v in value.values())


def require(obj, key, check, what, where):
    if not isinstance(obj, dict):
        raise DecodeError("%s: expected an object" % where)
    if key not in obj:
        raise DecodeError("%s: missing key %r" % (where, key))
    if not check(obj[key]):
        raise DecodeError("%s.%s: expected %s" % (where, key, what))
    return obj[key]


# --------------------------------------------------------------- text rules

LANGUAGES = ("zh-Hans", "en")
# Line breaks refused in single-paragraph texts: LF, VT, FF, CR, NEL, LS, PS.
NEWLINES = set("\u000a\u000b\u000c\u000d\u0085\u2028\u2029")


def trimmed(text):
    # Python's strip() removes the same Unicode white space and line breaks
    # the loaders trim.
    return text.strip()


def is_blank(text):
    return trimmed(text) == ""


def _grapheme_extends(ch):
    # A brace followed by a combining mark, joiner or variation selector is
    # part of a larger character and so not a brace.
    return unicodedata.category(ch) in ("Mn", "Mc", "Me") or ch in ("\u200d", "\ufe0e", "\ufe0f")


def inspect_slots(text):
    """Slot names between braces and whether any brace is malformed."""
    names = set()
    malformed = False
    if "{" not in text and "}" not in text:
        return names, malformed
    inside = False
    start = 0
    for i, ch in enumerate(text):
        if ch not in "{}":
            continue
        if i + 1 < len(text) and _grapheme_extends(text[i + 1]):
            continue
        if ch == "{":
            if inside:
                malformed = True
            inside = True
            start = i + 1
        else:
            if not inside:
                malformed = True
            else:
                names.add(text[start:i])
                inside = False
    if inside:
        malformed = True
    return names, malformed


def has_newline(text):
    return any(ch in NEWLINES for ch in text)


def is_paragraph(texts, slots):
    """The single-paragraph test of transit mail content; returns (ok, reason)."""
    if not isinstance(texts, dict) or set(texts) != set(LANGUAGES):
        return False, "keys must be exactly zh-Hans and en"
    for lang in LANGUAGES:
        text = texts[lang]
        names, malformed = inspect_slots(text)
        if is_blank(text):
            return False, "%s text is blank" % lang
        if has_newline(text):
            return False, "%s text has a line break" % lang
        if "<" in text or ">" in text:
            return False, "%s text has < or >" % lang
        if malformed:
            return False, "%s text has a malformed brace" % lang
        extra = names - set(slots)
        if extra:
            return False, "%s text uses slot(s) %s" % (lang, ", ".join(sorted(extra)))
    return True, ""


def stamp_text_rule(texts, slots):
    """Text rule of regular stamps; returns (ok, reason)."""
    if not isinstance(texts, dict):
        return False, "not a language map"
    for lang in LANGUAGES:
        if lang not in texts:
            return False, "no %s text" % lang
        text = texts[lang]
        if is_blank(text):
            return False, "%s text is blank" % lang
        names, malformed = inspect_slots(text)
        if malformed:
            return False, "%s text has a malformed brace" % lang
        extra = names - set(slots)
        if extra:
            return False, "%s text uses slot(s) %s" % (lang, ", ".join(sorted(extra)))
        if "<" in text:
            return False, "%s text has <" % lang
    return True, ""


# House rules for how the two languages are written.
HAN = re.compile(r"[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")
SLOT_GRAMMAR = re.compile(r"[A-Za-z0-9_]\{|\}[A-Za-z0-9_]|\}['\u2019]s\b")
ASCII_PUNCT_BY_HAN = re.compile(r"[\u4e00-\u9fff][,.!?;:]|[,.!?;:][\u4e00-\u9fff]")
FULLWIDTH_PUNCT = re.compile(r"[\u3002\uff0c\uff01\uff1f\uff1b\uff1a\u3001]")


def writing_findings(texts, where):
    """Bilingual writing habits; returns a list of detail strings."""
    found = []
    zh = texts.get("zh-Hans", "")
    en = texts.get("en", "")
    for lang, text in (("zh-Hans", zh), ("en", en)):
        if text != text.strip():
            found.append("%s %s text has white space at an end" % (where, lang))
        if "  " in text:
            found.append("%s %s text has a double space" % (where, lang))
        if SLOT_GRAMMAR.search(text):
            found.append("%s %s text glues a slot to a word or possessive" % (where, lang))
        if "'" in text:
            found.append("%s %s text uses a straight apostrophe; write \u2019" % (where, lang))
    if zh and not HAN.search(zh):
        found.append("%s zh-Hans text has no Chinese characters" % where)
    if HAN.search(en):
        found.append("%s en text has Chinese characters" % where)
    if ASCII_PUNCT_BY_HAN.search(zh):
        found.append("%s zh-Hans text uses ASCII punctuation next to Chinese" % where)
    if FULLWIDTH_PUNCT.search(en):
        found.append("%s en text uses Chinese punctuation" % where)
    zh_slots, _ = inspect_slots(zh)
    en_slots, _ = inspect_slots(en)
    if zh_slots != en_slots:
        found.append("%s texts use different slots in the two languages" % where)
    return found


# ------------------------------------------------------------ usage events

USAGE_FILE = "usage-events.json"
USAGE_RULE = "usageEvents"
USAGE_MESSAGE = "Each event needs at least four unique, complete bilingual lines with supported slots"
USAGE_POOLS = ("tea", "nightcap", "firstRoam")
USAGE_MIN_VARIETY = 8


def decode_usage_events(doc):
    version = require(doc, "version", is_int, "an integer", "usage-events")
    pools = {}
    for pool in USAGE_POOLS:
        lines = require(doc, pool, lambda v: isinstance(v, list), "an array", "usage-events")
        decoded = []
        for i, line in enumerate(lines):
            where = "%s[%d]" % (pool, i)
            line_id = require(line, "id", lambda v: isinstance(v, str), "a string", where)
            texts = require(line, "texts", is_str_map, "an object of strings", where)
            decoded.append({"id": line_id, "texts": texts})
        pools[pool] = decoded
    return version, pools


def usage_event_rules(version, pools):
    """The loader's rules in its order; returns the first broken one as a detail, or None."""
    if version < 1:
        return "version %d is below 1" % version
    for pool in USAGE_POOLS:
        if len(pools[pool]) < 4:
            return "%s has %d lines, fewer than 4" % (pool, len(pools[pool]))
    seen = set()
    for pool in USAGE_POOLS:
        for line in pools[pool]:
            if line["id"] in seen:
                return "id %r is used twice" % line["id"]
            seen.add(line["id"])
    for pool in USAGE_POOLS:
        for line in pools[pool]:
            where = "%s line %r" % (pool, line["id"])
            if is_blank(line["id"]):
                return "%s has a blank id" % where
            texts = line["texts"]
            for lang in LANGUAGES:
                if lang not in texts or is_blank(texts[lang]):
                    return "%s has a missing or blank %s text" % (where, lang)
                rest = texts[lang].replace("{tool}", "")
                if "{" in rest or "}" in rest:
                    return "%s %s text has a brace other than {tool}" % (where, lang)
            if ("{tool}" in texts["zh-Hans"]) != ("{tool}" in texts["en"]):
                return "%s uses {tool} in only one of zh-Hans and en" % where
    for pool in ("tea", "nightcap"):
        for line in pools[pool]:
            for lang, text in line["texts"].items():
                if "{tool}" in text:
                    return "%s line %r %s text uses {tool}" % (pool, line["id"], lang)
    for line in pools["firstRoam"]:
        for lang, text in line["texts"].items():
            if "{tool}" not in text:
                return "firstRoam line %r %s text lacks {tool}" % (line["id"], lang)
    return None


def check_usage_events(directory):
    issues = []
    try:
        version, pools = decode_usage_events(read_json(os.path.join(directory, USAGE_FILE)))
    except (OSError, DecodeError) as error:
        return [Issue(USAGE_FILE, USAGE_RULE, "Invalid usage events: " + str(error))]
    broken = usage_event_rules(version, pools)
    if broken:
        issues.append(Issue(USAGE_FILE, USAGE_RULE, USAGE_MESSAGE, broken))
    for pool in USAGE_POOLS:
        if len(pools[pool]) < USAGE_MIN_VARIETY:
            issues.append(Issue(USAGE_FILE, "house.variety",
                                "Each event needs at least %d lines" % USAGE_MIN_VARIETY,
                                "%s has %d" % (pool, len(pools[pool]))))
        for line in pools[pool]:
            where = "%s line %r" % (pool, line["id"])
            extra = set(line["texts"]) - set(LANGUAGES)
            if extra:
                issues.append(Issue(USAGE_FILE, "house.languages", "Lines carry zh-Hans and en only",
                                    "%s has %s" % (where, ", ".join(sorted(extra)))))
            for finding in writing_findings(line["texts"], where):
                issues.append(Issue(USAGE_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
    return issues


# The deterministic line choice, kept here so content authors can see which
# line a seed and day pick and so the worked examples stay checked.
MASK64 = (1 << 64) - 1


def splitmix64_output(state):
    z = (state + 0x9E3779B97F4A7C15) & MASK64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
    return z ^ (z >> 31)


def usage_note_draw(kind, seed, day, tool=None):
    number = int(day.replace("-", ""))
    h = (((seed & 0xFFFFFFFF) << 32) | (number & 0xFFFFFFFF)) ^ 0x45BC921A7D36E08F
    key = kind + (tool or "")
    for byte in key.encode("utf-8"):
        h = ((h ^ byte) * 0x100000001B3) & MASK64
    return splitmix64_output(h)


def usage_note_pick(pools, kind, seed, day, tool=None):
    pool = pools[kind] if kind in ("tea", "nightcap") else pools["firstRoam"]
    ordered = sorted(pool, key=lambda line: line["id"].encode("utf-8"))
    return ordered[usage_note_draw(kind, seed, day, tool) % len(ordered)]


def check_note_examples():
    issues = []
    cases = (("tea", 0x7F6BC4BEFE71F4D8, 0), ("nightcap", 0x2BB4D57E8A6026C2, 2))
    for kind, expected, position in cases:
        z = usage_note_draw(kind, 7, "2025-03-07")
        if z != expected or z % 4 != position:
            issues.append(Issue(USAGE_FILE, "house.noteChoice", "The line choice matches the worked examples",
                                "%s gave 0x%016X, expected 0x%016X" % (kind, z, expected)))
    return issues


# --------------------------------------------------------- transit content

COMPANION_FILE = "transit-companions.json"
COMPANION_RULE = "transitCompanions"
COMPANION_MESSAGE = ("Version 1 requires land or sea terrain, unique nonempty line IDs, bilingual names and "
                     "3\u20135 chapters plus a finale, each using only {pet} and {target}")
TERRAINS = ("land", "sea", "air")

STAMP_FILE = "route-stamps.json"
STAMP_RULE = "routeStamps"
STAMP_MESSAGE = "Version 1 requires at least two bilingual single paragraphs per stamp kind, using only {target}"
STAMP_KINDS = ("dateLine", "equator", "halfway", "firstSea")


def decode_companions(doc):
    version = require(doc, "version", is_int, "an integer", "transit-companions")
    lines = require(doc, "lines", lambda v: isinstance(v, list), "an array", "transit-companions")
    decoded = []
    for i, line in enumerate(lines):
        where = "lines[%d]" % i
        decoded.append({
            "id": require(line, "id", lambda v: isinstance(v, str), "a string", where),
            "terrain": require(line, "terrain", lambda v: v in TERRAINS, "land, sea or air", where),
            "name": require(line, "name", is_str_map, "an object of strings", where),
            "chapters": require(line, "chapters", lambda v: isinstance(v, list) and all(is_str_map(c) for c in v),
                                "an array of objects of strings", where),
            "finale": require(line, "finale", is_str_map, "an object of strings", where),
        })
    return version, decoded


def companion_rules(version, lines):
    if version != 1:
        return "version %d is not 1" % version
    if not lines:
        return "no lines"
    ids = [line["id"] for line in lines]
    for line_id in ids:
        if ids.count(line_id) > 1:
            return "line id %r is used twice" % line_id
    for line in lines:
        where = "line %r" % line["id"]
        if line["terrain"] == "air":
            return "%s has terrain air" % where
        if is_blank(line["id"]):
            return "%s has a blank id" % where
        ok, why = is_paragraph(line["name"], ())
        if not ok:
            return "%s name: %s" % (where, why)
        if not 3 <= len(line["chapters"]) <= 5:
            return "%s has %d chapters" % (where, len(line["chapters"]))
        for i, chapter in enumerate(line["chapters"] + [line["finale"]]):
            ok, why = is_paragraph(chapter, ("pet", "target"))
            if not ok:
                part = "finale" if i == len(line["chapters"]) else "chapter %d" % i
                return "%s %s: %s" % (where, part, why)
    return None


def check_companions(directory):
    try:
        version, lines = decode_companions(read_json(os.path.join(directory, COMPANION_FILE)))
    except FileNotFoundError:
        return [Issue(COMPANION_FILE, "house.present", "The bundled content ships transit companions", "file missing")]
    except (OSError, DecodeError) as error:
        return [Issue(COMPANION_FILE, COMPANION_RULE, "Cannot decode transit companions: " + str(error))]
    issues = []
    broken = companion_rules(version, lines)
    if broken:
        issues.append(Issue(COMPANION_FILE, COMPANION_RULE, COMPANION_MESSAGE, broken))
    for terrain in ("land", "sea"):
        count = sum(1 for line in lines if line["terrain"] == terrain)
        if count < 3:
            issues.append(Issue(COMPANION_FILE, "house.variety", "Each terrain needs at least three companion lines",
                                "%s has %d" % (terrain, count)))
    for line in lines:
        where = "line %r" % line["id"]
        for finding in writing_findings(line["name"], where + " name"):
            issues.append(Issue(COMPANION_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
        for i, chapter in enumerate(line["chapters"]):
            for finding in writing_findings(chapter, "%s chapter %d" % (where, i)):
                issues.append(Issue(COMPANION_FILE, "house.writing", "Bilingual texts follow the writing habits",
                                    finding))
        for finding in writing_findings(line["finale"], where + " finale"):
            issues.append(Issue(COMPANION_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
        if not all("{target}" in line["finale"].get(lang, "") for lang in LANGUAGES):
            issues.append(Issue(COMPANION_FILE, "house.finale", "A finale names the city it arrives in",
                                where + " finale lacks {target}"))
    return issues


def decode_stamps(doc):
    version = require(doc, "version", is_int, "an integer", "route-stamps")
    stamps = require(doc, "stamps", lambda v: isinstance(v, list), "an array", "route-stamps")
    decoded = []
    for i, entry in enumerate(stamps):
        where = "stamps[%d]" % i
        decoded.append({
            "kind": require(entry, "kind", lambda v: v in STAMP_KINDS, "a route stamp kind", where),
            "texts": require(entry, "texts", is_str_map, "an object of strings", where),
        })
    return version, decoded


def stamp_rules(version, stamps):
    if version != 1:
        return "version %d is not 1" % version
    for kind in STAMP_KINDS:
        count = sum(1 for entry in stamps if entry["kind"] == kind)
        if count < 2:
            return "%s has %d entries" % (kind, count)
    for i, entry in enumerate(stamps):
        ok, why = is_paragraph(entry["texts"], ("target",))
        if not ok:
            return "stamps[%d] (%s): %s" % (i, entry["kind"], why)
    return None


def check_stamps(directory):
    try:
        version, stamps = decode_stamps(read_json(os.path.join(directory, STAMP_FILE)))
    except FileNotFoundError:
        return [Issue(STAMP_FILE, "house.present", "The bundled content ships route stamps", "file missing")]
    except (OSError, DecodeError) as error:
        return [Issue(STAMP_FILE, STAMP_RULE, "Cannot decode route stamps: " + str(error))]
    issues = []
    broken = stamp_rules(version, stamps)
    if broken:
        issues.append(Issue(STAMP_FILE, STAMP_RULE, STAMP_MESSAGE, broken))
    for kind in STAMP_KINDS:
        count = sum(1 for entry in stamps if entry["kind"] == kind)
        if count < 3:
            issues.append(Issue(STAMP_FILE, "house.variety", "Each stamp kind needs at least three texts",
                                "%s has %d" % (kind, count)))
    for i, entry in enumerate(stamps):
        for finding in writing_findings(entry["texts"], "stamps[%d]" % i):
            issues.append(Issue(STAMP_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
    return issues


# ----------------------------------------------------------- regular stamps

REGULAR_FILE = "regular-stamps.json"
REGULAR_RULE = "regularStamps"
REGULAR_MESSAGE = ("Regular stamps require a bilingual region with a known icon for every city continent, "
                   "and at least three bilingual notes using only {pet} and {city}")
CONTINENT_IDS = ("asia", "europe", "africa", "north-america", "south-america", "oceania")


def city_continents(directory):
    """Continents of the non-placeholder cities of the content directory, as far as they can be read."""
    continents = set()
    table = os.path.join(directory, "world", "cities.tsv")
    if os.path.exists(table):
        with open(table, "rb") as handle:
            rows = handle.read().decode("utf-8", "replace").split("\n")
        for row in rows[1:]:
            fields = row.split("\t")
            if len(fields) == 8:
                continents.add(fields[4])
    folder = os.path.join(directory, "cities")
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".json"):
                continue
            try:
                city = read_json(os.path.join(folder, name))
            except (OSError, DecodeError):
                continue
            if (isinstance(city, dict) and city.get("status") != "placeholder"
                    and isinstance(city.get("continent"), str)):
                continents.add(city["continent"])
    return continents


def icon_names(directory):
    """Keys of sprites/icons.json, or None when the file is absent."""
    path = os.path.join(directory, "sprites", "icons.json")
    if not os.path.exists(path):
        return None
    doc = read_json(path)
    if not isinstance(doc, dict):
        raise DecodeError("sprites/icons.json: expected an object")
    return set(doc)


def decode_regular(doc):
    version = require(doc, "version", is_int, "an integer", "regular-stamps")
    regions = require(doc, "regions", lambda v: isinstance(v, dict), "an object", "regular-stamps")
    decoded = {}
    for continent, region in regions.items():
        where = "regions.%s" % continent
        decoded[continent] = {
            "name": require(region, "name", is_str_map, "an object of strings", where),
            "icon": require(region, "icon", lambda v: isinstance(v, str), "a string", where),
        }
    notes = require(doc, "notes", lambda v: isinstance(v, list) and all(is_str_map(n) for n in v),
                    "an array of objects of strings", "regular-stamps")
    return version, decoded, notes


def regular_rules(version, regions, notes, continents, icons):
    if version < 1:
        return "version %d is below 1" % version
    for continent in sorted(continents):
        if continent not in regions:
            return "no region for continent %r" % continent
    for continent, region in regions.items():
        ok, why = stamp_text_rule(region["name"], ())
        if not ok:
            return "region %r name: %s" % (continent, why)
        if icons is not None and region["icon"] not in icons:
            return "region %r icon %r is not in sprites/icons.json" % (continent, region["icon"])
    if len(notes) < 3:
        return "only %d notes" % len(notes)
    for i, note in enumerate(notes):
        ok, why = stamp_text_rule(note, ("pet", "city"))
        if not ok:
            return "notes[%d]: %s" % (i, why)
    return None


def check_regular(directory, strict):
    issues = []
    try:
        version, regions, notes = decode_regular(read_json(os.path.join(directory, REGULAR_FILE)))
        icons = icon_names(directory)
    except (OSError, DecodeError) as error:
        return [Issue(REGULAR_FILE, REGULAR_RULE, "Invalid regular stamps: " + str(error))]
    used = city_continents(directory)
    broken = regular_rules(version, regions, notes, used, icons)
    if broken:
        issues.append(Issue(REGULAR_FILE, REGULAR_RULE, REGULAR_MESSAGE, broken))
    if icons is None and strict:
        issues.append(Issue(REGULAR_FILE, "house.icons", "Region icons can be checked",
                            "sprites/icons.json is missing"))
    for continent in CONTINENT_IDS:
        if continent not in regions:
            issues.append(Issue(REGULAR_FILE, "house.continents", "Every continent of the vocabulary has a region",
                                "no region for %r" % continent))
    for continent, region in regions.items():
        if continent not in CONTINENT_IDS:
            issues.append(Issue(REGULAR_FILE, "house.continents", "Regions are keyed by known continents",
                                "unknown continent %r" % continent))
        if region["icon"] != "region-" + continent:
            issues.append(Issue(REGULAR_FILE, "house.icons", "Region icons are named region-<continent>",
                                "%r uses %r" % (continent, region["icon"])))
        for finding in writing_findings(region["name"], "region %r name" % continent):
            issues.append(Issue(REGULAR_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
    for i, note in enumerate(notes):
        for finding in writing_findings(note, "notes[%d]" % i):
            issues.append(Issue(REGULAR_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
        if not all("{city}" in note.get(lang, "") for lang in LANGUAGES):
            issues.append(Issue(REGULAR_FILE, "house.city", "A regular-stamp note names the city",
                                "notes[%d] lacks {city}" % i))
    return issues


# ------------------------------------------------------------------- themes

THEME_TOKENS = (
    "actionFill", "actionText", "updateFill", "background", "surface", "surfaceRaised", "border", "borderMuted",
    "text", "textMuted", "selectedFill", "selectedText", "controlOff",
    "paper", "paperText", "paperMuted", "paperRule", "paperBorder", "paperLink", "paperCompanionText",
    "mileageFill", "mileageText", "newMailFill", "newMailText", "onNewMail", "newPlaceFill", "newPlaceText",
    "onNewPlace", "companionFill", "companionOnFill", "companionText", "onCompanion", "quotaLowText",
    "quotaLowFill", "quotaFill",
    "mapSea", "mapLand", "mapBorder", "mapMarker", "mapPosition", "mapStayed",
    "roomWall", "roomWallLine", "roomFloor", "roomFloorLine", "roomWood", "roomWoodDark", "roomWindowBack",
    "roomWindowFrame", "roomStar", "roomDoor", "roomDoorDark", "roomCabinet", "roomShadow", "roomLight",
    "roomMail", "roomPaper",
    "sceneSky", "sceneFar", "sceneGround", "sceneGroundDetail", "sceneWater", "sceneStar",
    "notchBackground", "notchText", "notchTextMuted", "notchMileageText", "notchControlOff",
    "seriesOther",
)
THEME_ARRAYS = ("series", "heat", "photoPalette")
THEME_ID = re.compile(r"^[a-z][a-z0-9-]*$")
COLOUR = re.compile(r"^#[0-9a-fA-F]{6}$")
THEMES_MESSAGE = "Night/day themes and matching tokens and array lengths are required"

# Text drawn on a fill: (text token, background tokens). Every pair must
# reach 4.5:1, the contrast for body text.
TEXT_PAIRS = (
    ("text", ("background", "surface", "surfaceRaised")),
    ("textMuted", ("background", "surface", "surfaceRaised")),
    ("actionText", ("actionFill",)),
    ("selectedText", ("selectedFill",)),
    ("paperText", ("paper",)),
    ("paperMuted", ("paper",)),
    ("paperLink", ("paper",)),
    ("paperCompanionText", ("paper",)),
    ("mileageText", ("background", "surface", "surfaceRaised")),
    ("newMailText", ("newMailFill",)),
    ("onNewMail", ("newMailFill",)),
    ("newPlaceText", ("background", "surface", "surfaceRaised", "paper")),
    ("onNewPlace", ("newPlaceFill",)),
    ("companionOnFill", ("companionFill",)),
    ("onCompanion", ("companionFill",)),
    ("companionText", ("background", "surface", "surfaceRaised", "paper")),
    ("quotaLowText", ("background", "surface", "surfaceRaised", "paper")),
    ("notchText", ("notchBackground",)),
    ("notchTextMuted", ("notchBackground",)),
    ("notchMileageText", ("notchBackground",)),
    ("notchBackground", ("notchMileageText",)),
)
# Marks and bars that must stand out from what they are drawn beside: 3:1,
# the contrast for meaningful graphics.
GRAPHIC_PAIRS = (
    ("mileageFill", ("controlOff", "notchControlOff")),
    ("updateFill", ("surfaceRaised",)),
    ("quotaLowFill", ("surface", "surfaceRaised")),
    ("border", ("background", "surface", "surfaceRaised")),
    ("mapMarker", ("mapSea", "mapLand")),
    ("mapPosition", ("mapSea", "mapLand")),
    ("mapStayed", ("mapSea", "mapLand")),
)
# Stars are drawn only in dark themes.
DARK_GRAPHIC_PAIRS = (
    ("roomStar", ("roomWindowBack",)),
    ("sceneStar", ("sceneSky",)),
)


def colour_value(text):
    return int(text[1:], 16)


def relative_luminance(value):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast_ratio(a, b):
    la, lb = relative_luminance(a), relative_luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


class ThemeError(Exception):
    """A theme file that does not decode, with the message the theme loader gives."""


def decode_theme(doc):
    if not isinstance(doc, dict):
        raise ThemeError("expected a JSON object")
    theme_id = require(doc, "id", lambda v: isinstance(v, str), "a string", "theme")
    names = require(doc, "names", is_str_map, "an object of strings", "theme")
    scheme = require(doc, "scheme", lambda v: v in ("dark", "light"), "dark or light", "theme")
    if (not THEME_ID.match(theme_id) or theme_id in ("system", "dark", "light")
            or any(lang not in names or is_blank(names[lang]) for lang in LANGUAGES)):
        raise ThemeError("Themes require a unique ID and zh-Hans/en names")
    colors = require(doc, "colors", lambda v: isinstance(v, dict) and all(
        isinstance(x, str) or (isinstance(x, list) and all(isinstance(e, str) for e in x)) for x in v.values()),
        "an object of strings and string arrays", "theme")
    if set(colors) != set(THEME_TOKENS) | set(THEME_ARRAYS):
        raise ThemeError("Theme color tokens must exactly match the schema")
    values = {}
    for token in THEME_TOKENS:
        value = colors[token]
        if not isinstance(value, str):
            raise ThemeError("Expected a single color: " + token)
        if not COLOUR.match(value):
            raise ThemeError("Invalid color: " + value)
        values[token] = colour_value(value)
    arrays = {}
    for key in THEME_ARRAYS:
        value = colors[key]
        if not isinstance(value, list) or not value:
            raise ThemeError("Expected a nonempty color array: " + key)
        for element in value:
            if not COLOUR.match(element):
                raise ThemeError("Invalid color: " + element)
        arrays[key] = [colour_value(e) for e in value]
    if len(arrays["heat"]) != 5:
        raise ThemeError("Heat requires five levels")
    return {"id": theme_id, "names": names, "scheme": scheme, "colors": values, "arrays": arrays,
            "tokenNames": set(colors)}


def check_themes(directory):
    folder = os.path.join(directory, "themes")
    try:
        entries = sorted(name for name in os.listdir(folder) if os.path.splitext(name)[1] == ".json")
    except OSError as error:
        return [Issue("themes", "themes", "Cannot list themes: " + str(error))]
    issues = []
    themes = []
    for name in entries:
        try:
            theme = decode_theme(read_json(os.path.join(folder, name)))
        except (OSError, DecodeError, ThemeError) as error:
            issues.append(Issue("themes/" + name, "themeDecode", str(error)))
            continue
        if theme["id"] != os.path.splitext(name)[0]:
            issues.append(Issue(name, "themeID", "Filename must equal theme ID"))
            continue
        themes.append(theme)
    if issues:
        return issues
    night = next((t for t in themes if t["id"] == "night"), None)
    day = next((t for t in themes if t["id"] == "day"), None)
    broken = None
    if not themes:
        broken = "no theme"
    elif night is None or night["scheme"] != "dark":
        broken = "no dark theme night"
    elif day is None or day["scheme"] != "light":
        broken = "no light theme day"
    else:
        for theme in themes:
            if theme["tokenNames"] != night["tokenNames"]:
                broken = "%s has other tokens than night" % theme["id"]
            for key in THEME_ARRAYS:
                if len(theme["arrays"][key]) != len(night["arrays"][key]):
                    broken = "%s has %d %s colours, night %d" % (
                        theme["id"], len(theme["arrays"][key]), key, len(night["arrays"][key]))
    if broken:
        issues.append(Issue("themes", "themes", THEMES_MESSAGE, broken))
    for theme in themes:
        colours = theme["colors"]
        file = "themes/%s.json" % theme["id"]
        graphic = GRAPHIC_PAIRS + (DARK_GRAPHIC_PAIRS if theme["scheme"] == "dark" else ())
        for pairs, minimum, rule in ((TEXT_PAIRS, 4.5, "house.textContrast"),
                                     (graphic, 3.0, "house.graphicContrast")):
            for fore, backs in pairs:
                for back in backs:
                    ratio = contrast_ratio(colours[fore], colours[back])
                    if ratio < minimum:
                        issues.append(Issue(file, rule, "Contrast must reach %.1f:1" % minimum,
                                            "%s on %s is %.2f:1" % (fore, back, ratio)))
        series = theme["arrays"]["series"] + [colours["seriesOther"]]
        for i, value in enumerate(series):
            ratio = contrast_ratio(value, colours["surfaceRaised"])
            if ratio < 2.0:
                issues.append(Issue(file, "house.graphicContrast", "Chart series stand out from their card",
                                    "series colour %d is %.2f:1 on surfaceRaised" % (i, ratio)))
        heat = theme["arrays"]["heat"]
        lum = [relative_luminance(v) for v in heat]
        rising = all(a > b for a, b in zip(lum, lum[1:])) if theme["scheme"] == "light" else \
            all(a < b for a, b in zip(lum, lum[1:]))
        if not rising:
            issues.append(Issue(file, "house.heat", "The heat ramp moves steadily away from the background",
                                "levels are not in luminance order"))
        for lang in LANGUAGES:
            if theme["names"][lang] != theme["names"][lang].strip():
                issues.append(Issue(file, "house.writing", "Bilingual texts follow the writing habits",
                                    "%s name has white space at an end" % lang))
    return issues


# ----------------------------------------------------------------- manifest

VERSION_PATTERN = re.compile(r"^\d+\.\d+\.\d+$")


def check_manifest(directory):
    try:
        doc = read_json(os.path.join(directory, "manifest.json"))
        format_version = require(doc, "formatVersion", is_int, "an integer", "manifest")
        pack_version = require(doc, "packVersion", is_int, "an integer", "manifest")
        min_app = require(doc, "minAppVersion", lambda v: isinstance(v, str), "a string", "manifest")
    except (OSError, DecodeError) as error:
        return [Issue("manifest.json", "manifest", "Cannot read a complete manifest: " + str(error))]
    if format_version != 1 or pack_version < 1 or not VERSION_PATTERN.match(min_app):
        return [Issue("manifest.json", "manifest", "Unsupported or invalid manifest fields")]
    return []


# -------------------------------------------------------------- sponsor scan

SPONSOR_KEY = "sponsor"


def contains_sponsor(value):
    if isinstance(value, dict):
        return SPONSOR_KEY in value or any(contains_sponsor(v) for v in value.values())
    if isinstance(value, list):
        return any(contains_sponsor(v) for v in value)
    return False


def check_sponsor(directory, files):
    issues = []
    for relative in files:
        path = os.path.join(directory, relative)
        try:
            with open(path, "rb") as handle:
                data = handle.read()
        except OSError:
            continue
        if SPONSOR_KEY.encode() not in data and b"\\u" not in data:
            continue
        try:
            doc = json.loads(data.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError):
            continue
        if contains_sponsor(doc):
            issues.append(Issue(relative, SPONSOR_KEY, "Sponsor fields are not allowed in bundled content"))
        if b"\\u" in data:
            issues.append(Issue(relative, "house.escapes", "Texts are written as UTF-8, not escaped",
                                "file holds a \\u escape"))
    return issues


# --------------------------------------------------------------------- main


def default_content_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "Resources", "Content"))


def run(directory, strict=False):
    """Every check group as (name, issues), in a fixed order."""
    theme_files = []
    themes = os.path.join(directory, "themes")
    if os.path.isdir(themes):
        theme_files = ["themes/" + n for n in sorted(os.listdir(themes)) if n.endswith(".json")]
    scanned = [USAGE_FILE, COMPANION_FILE, STAMP_FILE, REGULAR_FILE, "manifest.json"] + theme_files
    return [
        ("usage events", check_usage_events(directory)),
        ("usage note choice", check_note_examples()),
        ("transit companions", check_companions(directory)),
        ("route stamps", check_stamps(directory)),
        ("regular stamps", check_regular(directory, strict)),
        ("themes", check_themes(directory)),
        ("manifest", check_manifest(directory)),
        ("bundled-content scan", check_sponsor(directory, scanned)),
    ]


def main(argv):
    parser = argparse.ArgumentParser(description="Check bundled text content and themes.")
    parser.add_argument("--content", default=default_content_dir(), help="content directory")
    parser.add_argument("--strict", action="store_true", help="fail when region icons cannot be checked")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.content):
        print("check_text: no content directory at %s" % args.content, file=sys.stderr)
        return 1
    passed = failed = 0
    for name, issues in run(args.content, args.strict):
        if issues:
            failed += 1
            print("FAIL %s" % name)
            for issue in issues:
                print("  " + issue.render())
        else:
            passed += 1
            print("ok   %s" % name)
    if not args.strict and not os.path.exists(os.path.join(args.content, "sprites", "icons.json")):
        print("note: sprites/icons.json is missing; region icons were not checked (use --strict to fail)")
    print("check_text: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
