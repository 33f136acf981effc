#!/usr/bin/env python3
"""Check the bundled text content and colour themes before the application loads them.

Covers usage-events.json, transit-companions.json, route-stamps.json,
regular-stamps.json, the reunion stories of the stories folder and the themes
folder of a content directory, and the quotation marks and the pet's voice in
every text of the directory and of the string tables. Only house rules are
checked here (variety, slot use, bilingual writing habits, place claims, colour
contrast, escapes), under rule names that start with "house.". What the
application itself refuses when it loads content (shape, versions, counts,
slots, ids, manifest, sponsor fields) is checked by the application alone:
run build/tools/validate-content/validate-content on the directory. A file
these checks cannot read is reported once as house.readable and left to it.

Usage: check_text.py [--content DIR] [--l10n DIR]
  --content DIR   content directory (default: Resources/Content of this tree)
  --l10n DIR      string tables en.json and zh-Hans.json (default: l10n beside DIR)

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
    """A file that cannot be read as JSON."""


# ------------------------------------------------------------ JSON reading
#
# Reading is lenient on purpose: whether a file has the shape, keys and values the application
# accepts is the application's to say. A value of the wrong kind here is simply not looked at.


def read_json(path):
    """Whole-file read and decode; raises DecodeError, or FileNotFoundError."""
    with open(path, "rb") as handle:
        data = handle.read()
    try:
        return json.loads(data.decode("utf-8-sig"))
    except (UnicodeDecodeError, ValueError) as error:
        raise DecodeError(str(error))


def unreadable(file, error):
    return Issue(file, "house.readable", "Cannot check the house rules; validate-content names the fault", str(error))


def objects(value):
    """The objects of a list; anything else reads as none."""
    return [v for v in value if isinstance(v, dict)] if isinstance(value, list) else []


def texts(value):
    """A language map of strings; anything else reads as empty."""
    if not isinstance(value, dict):
        return {}
    return {k: v for k, v in value.items() if isinstance(v, str)}


# --------------------------------------------------------------- text rules

LANGUAGES = ("zh-Hans", "en")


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
USAGE_POOLS = ("tea", "nightcap", "firstRoam")
USAGE_MIN_VARIETY = 8


def usage_pools(doc):
    """The three pools as lists of {"id", "texts"}."""
    doc = doc if isinstance(doc, dict) else {}
    return {pool: [{"id": str(line.get("id", "")), "texts": texts(line.get("texts"))}
                   for line in objects(doc.get(pool))] for pool in USAGE_POOLS}


def check_usage_events(directory):
    try:
        pools = usage_pools(read_json(os.path.join(directory, USAGE_FILE)))
    except (OSError, DecodeError) as error:
        return [unreadable(USAGE_FILE, error)]
    issues = []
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
STAMP_FILE = "route-stamps.json"
STAMP_KINDS = ("dateLine", "equator", "halfway", "firstSea")


def check_companions(directory):
    try:
        doc = read_json(os.path.join(directory, COMPANION_FILE))
    except FileNotFoundError:
        return [Issue(COMPANION_FILE, "house.present", "The bundled content ships transit companions", "file missing")]
    except (OSError, DecodeError) as error:
        return [unreadable(COMPANION_FILE, error)]
    lines = objects(doc.get("lines")) if isinstance(doc, dict) else []
    issues = []
    for terrain in ("land", "sea"):
        count = sum(1 for line in lines if line.get("terrain") == terrain)
        if count < 3:
            issues.append(Issue(COMPANION_FILE, "house.variety", "Each terrain needs at least three companion lines",
                                "%s has %d" % (terrain, count)))
    for line in lines:
        where = "line %r" % line.get("id")
        chapters = line.get("chapters") if isinstance(line.get("chapters"), list) else []
        parts = [(where + " name", texts(line.get("name")))]
        parts += [("%s chapter %d" % (where, i), texts(chapter)) for i, chapter in enumerate(chapters)]
        finale = texts(line.get("finale"))
        parts.append((where + " finale", finale))
        for part, value in parts:
            for finding in writing_findings(value, part):
                issues.append(Issue(COMPANION_FILE, "house.writing", "Bilingual texts follow the writing habits",
                                    finding))
        if not all("{target}" in finale.get(lang, "") for lang in LANGUAGES):
            issues.append(Issue(COMPANION_FILE, "house.finale", "A finale names the city it arrives in",
                                where + " finale lacks {target}"))
    return issues


def check_stamps(directory):
    try:
        doc = read_json(os.path.join(directory, STAMP_FILE))
    except FileNotFoundError:
        return [Issue(STAMP_FILE, "house.present", "The bundled content ships route stamps", "file missing")]
    except (OSError, DecodeError) as error:
        return [unreadable(STAMP_FILE, error)]
    stamps = objects(doc.get("stamps")) if isinstance(doc, dict) else []
    issues = []
    for kind in STAMP_KINDS:
        count = sum(1 for entry in stamps if entry.get("kind") == kind)
        if count < 3:
            issues.append(Issue(STAMP_FILE, "house.variety", "Each stamp kind needs at least three texts",
                                "%s has %d" % (kind, count)))
    for i, entry in enumerate(stamps):
        for finding in writing_findings(texts(entry.get("texts")), "stamps[%d]" % i):
            issues.append(Issue(STAMP_FILE, "house.writing", "Bilingual texts follow the writing habits", finding))
    return issues


# ----------------------------------------------------------- regular stamps

REGULAR_FILE = "regular-stamps.json"
CONTINENT_IDS = ("asia", "europe", "africa", "north-america", "south-america", "oceania")


def check_regular(directory):
    try:
        doc = read_json(os.path.join(directory, REGULAR_FILE))
    except (OSError, DecodeError) as error:
        return [unreadable(REGULAR_FILE, error)]
    doc = doc if isinstance(doc, dict) else {}
    regions = doc.get("regions") if isinstance(doc.get("regions"), dict) else {}
    notes = [texts(note) for note in objects(doc.get("notes"))]
    issues = []
    for continent in CONTINENT_IDS:
        if continent not in regions:
            issues.append(Issue(REGULAR_FILE, "house.continents", "Every continent of the vocabulary has a region",
                                "no region for %r" % continent))
    for continent, region in regions.items():
        region = region if isinstance(region, dict) else {}
        if continent not in CONTINENT_IDS:
            issues.append(Issue(REGULAR_FILE, "house.continents", "Regions are keyed by known continents",
                                "unknown continent %r" % continent))
        if region.get("icon") != "region-" + continent:
            issues.append(Issue(REGULAR_FILE, "house.icons", "Region icons are named region-<continent>",
                                "%r uses %r" % (continent, region.get("icon"))))
        for finding in writing_findings(texts(region.get("name")), "region %r name" % continent):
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
COLOUR = re.compile(r"^#[0-9a-fA-F]{6}$")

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
    # The notch's unlit squares sit on its black pill as the lit ones do.
    ("notchControlOff", ("notchBackground",)),
    ("updateFill", ("surfaceRaised",)),
    ("quotaLowFill", ("surface", "surfaceRaised")),
    ("border", ("background", "surface", "surfaceRaised")),
    ("mapMarker", ("mapSea", "mapLand")),
    ("mapPosition", ("mapSea", "mapLand")),
    ("mapStayed", ("mapSea", "mapLand")),
)
# What is not lit yet (an empty bond heart, an unreached block) stays in sight beside the surfaces it is
# drawn on; dark themes lose it first.
UNLIT_PAIRS = (("controlOff", ("surface", "surfaceRaised")),)
UNLIT_MINIMUM = 1.5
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


def theme_colours(doc):
    """Tokens and arrays as integers; DecodeError when one the house rules read is not a colour."""
    colors = doc.get("colors") if isinstance(doc, dict) else None
    if not isinstance(colors, dict):
        raise DecodeError("no colors object")
    values = {}
    for token in THEME_TOKENS:
        value = colors.get(token)
        if not isinstance(value, str) or not COLOUR.match(value):
            raise DecodeError("%s is not a colour" % token)
        values[token] = colour_value(value)
    arrays = {}
    for key in THEME_ARRAYS:
        value = colors.get(key)
        if not isinstance(value, list) or not all(isinstance(e, str) and COLOUR.match(e) for e in value):
            raise DecodeError("%s is not a list of colours" % key)
        arrays[key] = [colour_value(e) for e in value]
    return values, arrays


def check_themes(directory):
    folder = os.path.join(directory, "themes")
    try:
        entries = sorted(name for name in os.listdir(folder) if os.path.splitext(name)[1] == ".json")
    except OSError as error:
        return [unreadable("themes", error)]
    issues = []
    for name in entries:
        file = "themes/" + name
        try:
            doc = read_json(os.path.join(folder, name))
            colours, arrays = theme_colours(doc)
        except (OSError, DecodeError) as error:
            issues.append(unreadable(file, error))
            continue
        scheme = doc.get("scheme")
        graphic = GRAPHIC_PAIRS + (DARK_GRAPHIC_PAIRS if scheme == "dark" else ())
        unlit = UNLIT_PAIRS if scheme == "dark" else ()
        for pairs, minimum, rule in ((TEXT_PAIRS, 4.5, "house.textContrast"),
                                     (graphic, 3.0, "house.graphicContrast"),
                                     (unlit, UNLIT_MINIMUM, "house.graphicContrast")):
            for fore, backs in pairs:
                for back in backs:
                    ratio = contrast_ratio(colours[fore], colours[back])
                    if ratio < minimum:
                        issues.append(Issue(file, rule, "Contrast must reach %.1f:1" % minimum,
                                            "%s on %s is %.2f:1" % (fore, back, ratio)))
        series = arrays["series"] + [colours["seriesOther"]]
        for i, value in enumerate(series):
            ratio = contrast_ratio(value, colours["surfaceRaised"])
            if ratio < 2.0:
                issues.append(Issue(file, "house.graphicContrast", "Chart series stand out from their card",
                                    "series colour %d is %.2f:1 on surfaceRaised" % (i, ratio)))
        lum = [relative_luminance(v) for v in arrays["heat"]]
        rising = all(a > b for a, b in zip(lum, lum[1:])) if scheme == "light" else \
            all(a < b for a, b in zip(lum, lum[1:]))
        if not rising:
            issues.append(Issue(file, "house.heat", "The heat ramp moves steadily away from the background",
                                "levels are not in luminance order"))
        for lang, text in texts(doc.get("names")).items():
            if text != text.strip():
                issues.append(Issue(file, "house.writing", "Bilingual texts follow the writing habits",
                                    "%s name has white space at an end" % lang))
    return issues


# ------------------------------------------------------------ reunion letters

# The reunion letter waits for the user after an absence, written wherever the pet happens to be: at
# home, in a city far away or between the two. Its story may not say where that is, nor what the sky
# is doing there. These words give such a claim away; the lists hold only words no sound reunion
# letter needs.
STORY_DIR = "stories"
REUNION_MIN_VARIETY = 30
REUNION_PLACE_WORDS = {
    "en": re.compile(r"\b(home|homecoming|door|doorstep|room|house|window|suitcase|luggage|unpack\w*|"
                     r"road|journey|trip|travels?|city|town|street|station|train|bus|plane|ship|boat|"
                     r"rain\w*|snow\w*|sunny|sunshine|windy|spring|summer|autumn|winter)\b", re.I),
    "zh-Hans": re.compile(r"回家|到家|在家|家里|家门|门口|开门|房间|屋|窗|行李|路上|一路|旅途|旅行|城里|"
                          r"车站|火车|飞机|船|雨|雪|晴|春天|夏天|秋天|冬天"),
}
# "It’s me, {pet}" is the pet naming itself; only I and my beside the name mix persons.
REUNION_FIRST_PERSON = re.compile(r"\b(I|I[\u2019'](m|ve|d|ll)|my|mine|myself)\b")
SENTENCE_END = re.compile(r"(?<=[.!?\u2026])\s+")


def reunion_stories(directory):
    """(file, story) for every reunion story of the stories folder, and the unreadable files."""
    folder = os.path.join(directory, STORY_DIR)
    found, issues = [], []
    names = sorted(n for n in os.listdir(folder) if n.endswith(".json")) if os.path.isdir(folder) else []
    for name in names:
        relative = STORY_DIR + "/" + name
        try:
            doc = read_json(os.path.join(folder, name))
        except (OSError, DecodeError) as error:
            issues.append(unreadable(relative, error))
            continue
        found += [(relative, story) for story in objects(doc) if story.get("kind") == "reunion"]
    return found, issues


def check_reunions(directory):
    stories, issues = reunion_stories(directory)
    if len(stories) < REUNION_MIN_VARIETY:
        issues.append(Issue(STORY_DIR, "house.variety",
                            "A two-year journey writes about seventy reunion letters; they need many stories",
                            "%d reunion stories, at least %d wanted" % (len(stories), REUNION_MIN_VARIETY)))
    for relative, story in stories:
        where = "story %r" % story.get("id")
        for part, value in ((where, texts(story.get("text"))),
                            (where + " memory lead", texts(story.get("memoryLead")))):
            for finding in writing_findings(value, part):
                issues.append(Issue(relative, "house.writing", "Bilingual texts follow the writing habits",
                                    finding))
            for lang in LANGUAGES:
                claim = REUNION_PLACE_WORDS[lang].search(value.get(lang, ""))
                if claim:
                    issues.append(Issue(relative, "house.reunionPlace",
                                        "A reunion letter is true wherever the pet is",
                                        "%s %s text says %r" % (part, lang, claim.group(0))))
            for sentence in SENTENCE_END.split(value.get("en", "")):
                if "{pet}" in sentence and REUNION_FIRST_PERSON.search(sentence.replace("{pet}", "")):
                    issues.append(Issue(relative, "house.person",
                                        "An English letter keeps to the pet's first person",
                                        "%s en sentence names {pet} beside I or my: %r" % (part, sentence)))
    return issues


# ------------------------------------------------------- quotes and voice
#
# Every text of every content file and both string tables. Letters put texts from many files side
# by side, so one house style per language holds everywhere: English writes ’ “ ” (and ‘ ’ inside
# a quotation), Chinese writes “ ” (and ‘ ’ inside). A straight mark or a corner bracket beside the
# curly ones of the next paragraph is what a reader sees as a fault, as is a quotation left open.

STRAIGHT_OR_CORNER = re.compile(r"['\"\u300c\u300d\u300e\u300f]")
# The pet writes its own letters as "I". A text that names the pet ({pet}) other than by calling to
# it ("Dear {pet},", "Welcome, {pet}!") or by naming itself ("call me {pet} the sketcher", "I am
# still {pet} the collector") while saying I or my mixes two persons in one letter. Quotations are
# somebody else speaking and are left out of both sides.
PET_CALLED = re.compile(r"(?:(?:^|[,.!?:;\u201c])\s*|\b(?:Dear|Hello|Hi|Ahoy)\s+)"
                        r"\{pet\}(?=\s*[,.!?\u201d]|\u2019(?!s\b))")
PET_SELF = re.compile(r"(?:\b(?:me|I am|I am still|I\u2019m|I\u2019m still)\s+|\bI,\s*)\{pet\}")
PET_NAMED = re.compile(r"\{pet\}")
FIRST_PERSON = re.compile(r"\b(?:I|me|my|mine|myself)\b")
QUOTATION = re.compile(r"\u201c[^\u201c\u201d]*\u201d")


def quote_findings(text, lang):
    """Quotation marks out of the house style or out of balance; a list of short messages."""
    found = []
    if STRAIGHT_OR_CORNER.search(text):
        found.append("straight quotes or corner brackets; write \u2019 \u201c \u201d \u2018" if lang == "en"
                     else "straight quotes or corner brackets; write \u201c \u201d \u2018 \u2019")
    depth = 0
    for ch in text:
        if ch == "\u201c":
            depth += 1
        elif ch == "\u201d":
            depth -= 1
        if depth not in (0, 1):
            break
    if depth != 0:
        found.append("\u201c and \u201d do not pair up")
    # In English ’ is also the apostrophe, so only an opened ‘ that is never closed shows there.
    inner = text.count("\u2018")
    if lang == "zh-Hans" and inner != text.count("\u2019") or lang == "en" and inner > text.count("\u2019"):
        found.append("\u2018 and \u2019 do not pair up")
    return found


def mixes_persons(text):
    """Whether an English text names the pet in the third person and also says I or my."""
    narration = QUOTATION.sub(" ", text)
    named = len(PET_NAMED.findall(narration)) > len(PET_CALLED.findall(narration)) + len(PET_SELF.findall(narration))
    return named and FIRST_PERSON.search(narration) is not None


def language_texts(value, lang=None, where=""):
    """(where, language, text) for every string under a zh-Hans or en key, however deep."""
    if isinstance(value, dict):
        for key, item in value.items():
            yield from language_texts(item, key if key in LANGUAGES else lang, "%s/%s" % (where, key))
    elif isinstance(value, list):
        for index, item in enumerate(value):
            yield from language_texts(item, lang, "%s/%d" % (where, index))
    elif isinstance(value, str) and lang is not None:
        yield where or "/", lang, value


def content_json_files(directory):
    for folder, _, names in sorted(os.walk(directory)):
        for name in sorted(names):
            if name.endswith(".json"):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, directory).replace(os.sep, "/"), path


def check_quotes_and_voice(directory, l10n):
    issues = []
    sources = []
    for relative, path in content_json_files(directory):
        try:
            sources.append((relative, list(language_texts(read_json(path)))))
        except (OSError, DecodeError) as error:
            issues.append(unreadable(relative, error))
    for lang in LANGUAGES:
        path = os.path.join(l10n, lang + ".json") if l10n else None
        if path and os.path.isfile(path):
            try:
                table = read_json(path)
            except (OSError, DecodeError) as error:
                issues.append(unreadable("l10n/%s.json" % lang, error))
                continue
            entries = table.items() if isinstance(table, dict) else []
            sources.append(("l10n/%s.json" % lang,
                            [("/" + key, lang, text) for key, text in entries if isinstance(text, str)]))
    for relative, found in sources:
        for where, lang, text in found:
            for message in quote_findings(text, lang):
                issues.append(Issue(relative, "house.quotes", "Quotation marks follow the house style",
                                    "%s %s: %s" % (where, lang, message)))
            if lang == "en" and mixes_persons(text):
                issues.append(Issue(relative, "house.voice", "The pet writes as I, never as {pet} beside I or my",
                                    "%s: %s" % (where, text)))
    return issues


# ------------------------------------------------------------ short notes
#
# A quiet road letter may carry only the first sentence of a road clue or of a scenery line, cut in
# each language on its own. Both languages must then say the same sentences, or the note keeps half
# of the English where the Chinese is whole.

ZH_SENTENCE_END = re.compile(r"[\u3002\uff01\uff1f][\u201d\u2019]*")
EN_SENTENCE_END = re.compile(r"[.!?][\u201d\u2019)]*(?=\s|$)")
SHORT_NOTE_SOURCES = ("road-clues.json", "travel-writing.json")


def short_note_texts(relative, doc):
    """The texts of a file that a short note cuts to their first sentence."""
    doc = doc if isinstance(doc, dict) else {}
    if relative == "road-clues.json":
        return [("clue %r" % e.get("id"), texts(e.get("texts"))) for e in objects(doc.get("clues"))]
    found = []
    for section in ("transit", "transitSea", "transitAir"):
        part = doc.get(section) if isinstance(doc.get(section), dict) else {}
        found += [("%s scenery %d" % (section, i), texts(e.get("texts")))
                  for i, e in enumerate(objects(part.get("scenery")))]
    return found


def check_short_notes(directory):
    issues = []
    for relative in SHORT_NOTE_SOURCES:
        try:
            doc = read_json(os.path.join(directory, relative))
        except FileNotFoundError:
            continue
        except (OSError, DecodeError) as error:
            issues.append(unreadable(relative, error))
            continue
        for where, pair in short_note_texts(relative, doc):
            zh = len(ZH_SENTENCE_END.findall(pair.get("zh-Hans", "").strip()))
            en = len(EN_SENTENCE_END.findall(pair.get("en", "").strip()))
            if zh and en and zh != en:
                issues.append(Issue(relative, "house.sentences", "A short note's languages hold as many sentences",
                                    "%s has %d in zh-Hans and %d in en" % (where, zh, en)))
    return issues


# ------------------------------------------------------------------ weekly openings

# A weekly letter's opening also opens the weekly share card, which leaves out the figures between the
# opening and the closing: an opening may not point at what comes after it.
WEEKLY_FILE = "weekly-mail.json"
POINTS_AHEAD = {
    "en": re.compile(r"\b(below|read on|as follows|here is the week|here is what)\b", re.I),
    "zh-Hans": re.compile(r"下面|如下|看完|往下"),
}


def check_weekly_openings(directory):
    try:
        doc = read_json(os.path.join(directory, WEEKLY_FILE))
    except FileNotFoundError:
        return []
    except (OSError, DecodeError) as error:
        return [unreadable(WEEKLY_FILE, error)]
    issues = []
    openings = doc.get("openings") if isinstance(doc, dict) else None
    for i, opening in enumerate(openings if isinstance(openings, list) else []):
        for lang, text in texts(opening).items():
            if lang in POINTS_AHEAD and POINTS_AHEAD[lang].search(text):
                issues.append(Issue(WEEKLY_FILE, "house.weeklyOpening",
                                    "A weekly opening stands alone on the share card",
                                    "openings[%d] %s points at what follows" % (i, lang)))
    return issues


# ------------------------------------------------------------------ escapes


def check_escapes(directory, files):
    issues = []
    for relative in files:
        try:
            with open(os.path.join(directory, relative), "rb") as handle:
                data = handle.read()
        except OSError:
            continue
        if b"\\u" in data:
            issues.append(Issue(relative, "house.escapes", "Texts are written as UTF-8, not escaped",
                                "file holds a \\u escape"))
    return issues


def check_mainland_usage(directory, l10n):
    """Taiwan, Hong Kong and Macao are regions of China: their country names read 中国台湾, 中国香港, 中国澳门
    and "Taiwan, China" and the like, and no text makes one of them a country, a capital or a flag's nation."""
    issues = []
    regions = {"TW": ("中国台湾", "Taiwan, China"), "HK": ("中国香港", "Hong Kong, China"),
               "MO": ("中国澳门", "Macao, China")}
    try:
        with open(os.path.join(directory, "countries.json"), encoding="utf-8") as handle:
            countries = json.load(handle)
    except (OSError, ValueError):
        countries = {}
    for code, (zh, en) in regions.items():
        names = countries.get(code)
        if isinstance(names, dict) and (names.get("zh-Hans") != zh or names.get("en") != en):
            issues.append(Issue("countries.json", "house.mainland",
                                "Taiwan, Hong Kong and Macao read as regions of China", code))
    wrong = re.compile(r"(台湾|香港|澳门)(是|作为)[^。，]*(国家|首都)|(台湾|香港|澳门)(的)?(国旗|首都)|"
                       r"\bcapital of (Taiwan|Hong Kong|Macao|Macau)\b|"
                       r"\b(Taiwan|Hong Kong|Macao|Macau)( is|, a)[^.]*\b(country|nation|capital)\b|"
                       r"\b(country|nation) of (Taiwan|Hong Kong|Macao|Macau)\b")
    files = []
    for root, _, names in os.walk(directory):
        files += [os.path.join(root, n) for n in names if n.endswith(".json")]
    if l10n and os.path.isdir(l10n):
        files += [os.path.join(l10n, n) for n in os.listdir(l10n) if n.endswith(".json")]
    for path in sorted(files):
        try:
            with open(path, encoding="utf-8") as handle:
                text = handle.read()
        except (OSError, UnicodeDecodeError):
            continue
        for match in wrong.finditer(text):
            issues.append(Issue(os.path.relpath(path, directory), "house.mainland",
                                "Taiwan, Hong Kong and Macao read as regions of China", match.group(0)))
    return issues


# ------------------------------------------------------------ light
#
# A scene of the dark, a sunrise or the sun up is told only where the sky gives it, and the application
# reads the sky only for a line that says what it needs: an arrival story's "requires"/"light", a
# vehicle's "letterLineLight" beside its letter lines, a road line's, a road clue's and a meeting's
# "light" in travel-writing.json, road-clues.json and transit-encounters.json.
# A line whose English shows such a scene without one would be told at any hour.

LIGHT_SCENE = re.compile(
    r"\b(already dark|pitch dark|after dark|more stars|Milky Way was|the stars (came|were|shone)|"
    r"sunrise over|watched the sunrise|the sunrise|sun rose|sun went down|sun peeked|"
    r"lights? (came|coming) on|lit (their|its) lanterns|lanterns shimmered|moonlight|moon light|"
    r"flying (a |the )?[a-z ]*kites?|our shadow|warm from the sun|in the sun|At night|"
    r"barely light|[Aa]t dawn|[Aa]t dusk|sun came up|clusters of lights|under a single lamp|sun-warmed|"
    r"market day|the shadows|sky darkened|the sunset|sunlight|[Kk]ites? (is|are) caught|in the shade|"
    r"street lamps are still lit|stars very bright|[Ll]ighthouse blinked|even by day|whole piece of sky|"
    r"[Tt]he night on|daytime sky|for the night|night flight|night train|night at sea|was dark outside|"
    r"[Ss]weet dreams|watching the sunrise)\b")

TRAVEL_POOLS = ("transit", "transitSea", "transitAir")


def light_scenes(directory):
    """Story and vehicle lines whose English shows a scene of a light, with whether they name one."""
    stories = os.path.join(directory, "stories")
    for name in sorted(os.listdir(stories)) if os.path.isdir(stories) else []:
        if not name.endswith(".json"):
            continue
        try:
            doc = read_json(os.path.join(stories, name))
        except (OSError, DecodeError):
            continue  # the quotes check reports it
        for story in objects(doc):
            if story.get("kind") not in ("arrival", "revisit", "transit"):
                continue
            text = texts(story.get("text")).get("en", "")
            needs = story.get("requires") if isinstance(story.get("requires"), dict) else {}
            yield "stories/" + name, "story %r" % story.get("id"), text, "light" in needs
    try:
        doc = read_json(os.path.join(directory, "world", "vehicles.json"))
    except (OSError, DecodeError):
        doc = {}
    for vehicle in objects(doc.get("vehicles") if isinstance(doc, dict) else doc):
        for lines, key, kind in (("letterLines", "letterLineLight", "line"), ("crewLines", "crewLineLight", "crew line")):
            lights = vehicle.get(key) if isinstance(vehicle.get(key), list) else []
            for index, line in enumerate(vehicle.get(lines) or []):
                text = texts(line).get("en", "")
                named = index < len(lights) and bool(lights[index])
                yield "world/vehicles.json", "vehicle %r %s %d" % (vehicle.get("id"), kind, index), text, named
    try:
        doc = read_json(os.path.join(directory, COMPANION_FILE))
    except (OSError, DecodeError):
        doc = {}
    for line in objects(doc.get("lines") if isinstance(doc, dict) else None):
        lights = line.get("chapterLight") if isinstance(line.get("chapterLight"), list) else []
        for index, chapter in enumerate(line.get("chapters") or []):
            named = index < len(lights) and bool(lights[index])
            yield COMPANION_FILE, "companion %r chapter %d" % (line.get("id"), index), texts(chapter).get("en", ""), named
        # The finale is told on the arrival day whatever its sky, so it may show no light at all.
        yield COMPANION_FILE, "companion %r finale" % line.get("id"), texts(line.get("finale")).get("en", ""), False
    for name, lists in (("road-clues.json", ("clues",)), ("transit-encounters.json", ("sea", "land"))):
        try:
            doc = read_json(os.path.join(directory, name))
        except (OSError, DecodeError):
            doc = {}
        for key in lists:
            for entry in objects(doc.get(key) if isinstance(doc, dict) else None):
                text = texts(entry.get("texts")).get("en", "")
                yield name, "%s %r" % (key, entry.get("id")), text, bool(entry.get("light"))
    try:
        doc = read_json(os.path.join(directory, "travel-writing.json"))
    except (OSError, DecodeError):
        doc = {}
    for key in TRAVEL_POOLS:
        transit = doc.get(key) if isinstance(doc, dict) and isinstance(doc.get(key), dict) else {}
        for pool in ("scenery", "incidents", "stations"):
            for entry in objects(transit.get(pool)):
                text = texts(entry.get("texts")).get("en", "")
                yield "travel-writing.json", "%s.%s %r" % (key, pool, entry.get("id")), text, bool(entry.get("light"))


def check_light(directory):
    issues = []
    for relative, where, text, named in light_scenes(directory):
        match = LIGHT_SCENE.search(text)
        if match and not named:
            issues.append(Issue(relative, "house.light", "A scene of the dark, a sunrise or the sun names the light it needs",
                                "%s: %s" % (where, match.group(0))))
    return issues


# --------------------------------------------------------------------- main


def default_content_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "Resources", "Content"))


def default_l10n_dir(content):
    return os.path.normpath(os.path.join(content, "..", "l10n"))


def run(directory, l10n=None):
    """Every check group as (name, issues), in a fixed order. `l10n` holds the string tables (none:
    only the content is read)."""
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
        ("regular stamps", check_regular(directory)),
        ("themes", check_themes(directory)),
        ("reunion letters", check_reunions(directory)),
        ("escapes", check_escapes(directory, scanned)),
        ("quotes and voice", check_quotes_and_voice(directory, l10n)),
        ("short notes", check_short_notes(directory)),
        ("weekly openings", check_weekly_openings(directory)),
        ("mainland usage", check_mainland_usage(directory, l10n)),
        ("light", check_light(directory)),
    ]


def main(argv):
    parser = argparse.ArgumentParser(description="Check the house rules of bundled text content and themes.")
    parser.add_argument("--content", default=default_content_dir(), help="content directory")
    parser.add_argument("--l10n", help="string tables (default: l10n beside the content directory)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.content):
        print("check_text: no content directory at %s" % args.content, file=sys.stderr)
        return 1
    passed = failed = 0
    l10n = args.l10n or default_l10n_dir(args.content)
    for name, issues in run(args.content, l10n if os.path.isdir(l10n) else None):
        if issues:
            failed += 1
            print("FAIL %s" % name)
            for issue in issues:
                print("  " + issue.render())
        else:
            passed += 1
            print("ok   %s" % name)
    print("check_text: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
