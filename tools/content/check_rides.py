#!/usr/bin/env python3
"""Check the bundled rides content: palette, item icons, vehicle roster, vehicle sprites
and the crews' road stories.

Only house rules are checked here: what keeps our bundled content good beyond what the
application accepts (a finding reads "file: rule: message", every rule name starting with
"house"). What the application refuses when it loads or validates a content directory
(sprite sizes, palette entries, roster fields, tiers, schedules, destinations) it checks
alone: run build/tools/validate-content/validate-content on the directory. Files read
leniently, a value of the wrong kind simply not looked at. Warnings are printed but do not
fail the run.

Usage: check_rides.py [--content DIR] [--stories FILE] [--active-cities ID,ID,...]
Exit status 0 when there is no error, 1 otherwise. Standard library only.
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_CONTENT = os.path.join(ROOT, "Resources", "Content")
DEFAULT_STORIES = os.path.join(ROOT, "RoamCore", "Records", "Rides", "DriverStoryTexts.hpp")

PALETTE_FILE = "sprites/palette.json"
ICONS_FILE = "sprites/icons.json"
ROSTER_FILE = "world/vehicles.json"
SPRITES_FILE = "sprites/vehicles.json"

CONTINENTS = ("asia", "europe", "africa", "north-america", "south-america", "oceania")
SEASONS = ("spring", "summer", "autumn", "winter")

# Cities that the bundled world content authors and keeps active; used when the content
# directory under test carries no city files of its own.
AUTHORED_CITIES = (
    "shanghai", "hangzhou", "suzhou", "jingdezhen", "quanzhou", "xian", "kyoto", "tokyo",
    "fukuoka", "bangkok", "london", "prague", "lisbon", "nairobi", "windhoek", "seattle",
    "vancouver", "sanfrancisco", "newyork", "cusco", "buenosaires", "sydney", "auckland", "suva",
)

# Icons that code or other content names directly.
FIXED_BAG_ITEMS = ("sketchbook", "note-slip", "raincoat", "old-camera", "lunchbox")
REQUIRED_ICONS = FIXED_BAG_ITEMS + ("box", "tea", "nightcap", "ticket", "gift") + tuple(
    "region-" + c for c in CONTINENTS)
# The renderer's built-in nightcap, envelope and visit note draw with these characters.
BUILT_IN_CHARACTERS = ("k", "w", "r", "l", "g", "p")

# Hub ids share the roster's id space, so bundled ids follow the hub's pattern too.
ID_PATTERN = re.compile(r"[a-z0-9][a-z0-9-]{0,95}\Z")
ICON_ID_PATTERN = re.compile(r"[a-z0-9][a-z0-9-]*\Z")
HUB_MULTIPLIER_CAP = 10.0
FULL_ICON_HEIGHT = 14  # taller opaque areas are halved when cropped into a notch icon

LINE_BREAKS = {"\n", "\x0b", "\x0c", "\r", "\x85", "\u2028", "\u2029"}

# Driver story pools: name in the story header, count, and the first English story.
STORY_POOLS = (
    ("namedCoach", 5, "A boy copied the picture on the side of my coach. At the driver’s seat he asked me to hold still while he added my eyebrows."),
    ("flight", 7, "After we landed, a boy showed me his drawing. It had just one wing. He plans to sit on the other side on the way back."),
    ("ferry", 6, "As we docked, a child waved two little flags at me. Up close I saw a brand new pair of red socks."),
    ("nightTrain", 5, "A violinist had a lower bunk last night. He asked for a pillow for his violin, too. I got both pillows back in the morning."),
    ("tram", 5, "As the tram turned, I heard a second ding. A child on a little bike had rung her bell in reply."),
    ("taxi", 5, "A passenger gave me an address, then told me to stop when I smelled roast chestnuts. That was how we found the place."),
    ("mail", 5, "A dog at the door already had a reply in its mouth when I brought the mail today. It waited until I had a good grip."),
    ("snow", 5, "Fresh snow covered our tracks. I found the row of little pines on the way back, with a new set of rabbit tracks underneath."),
    ("desert", 5, "The wind had swept the sand clean. Before I got very far, a lizard left a tiny trail across it."),
    ("geese", 5, "A young goose led us for the first time. She knew the bend in the river and brought us all to the reeds."),
    ("seaCreatures", 5, "Little fish followed every turn I made. When I stopped for a rest, they got past the reef before I did."),
    ("train", 6, "The tea seller on the platform cooled my tea by pouring it between two cups. I finished just as the train was due to leave."),
    ("water", 5, "A duckling was practicing dives when I set off. By the time I got back, it could point its tail straight up."),
    ("air", 5, "I flew over a yard full of quilts hung out to dry. From up there I could see that no two were alike."),
    ("land", 6, "The flatbread at the crossroads was hot off the griddle. I switched hands three times before I could take a bite."),
)
NAMED_COACH_FIRST_ZH = "有人照着车身上的画，给我画了一张小画。画到驾驶座时，他叫我别动，仔细添了两撇眉毛。"
STORY_TOTAL = 80
STORY_MAX_EN = 200  # characters; the ride ticket shows a story in a few lines
STORY_MAX_ZH = 80

STORY_TYPE_POOLS = {
    "night-train": "nightTrain", "tram": "tram", "taxi": "taxi", "bush-taxi": "taxi",
    "mail-van": "mail", "post-bus": "mail", "bicycle": "mail", "mail-boat": "mail",
    "bottle-mail-ship": "mail", "reindeer-sled": "snow", "snowcat": "snow",
    "camel-caravan": "desert", "sand-yacht": "desert", "desert-bus": "desert",
    "migrating-geese": "geese", "whale": "seaCreatures", "sea-turtle": "seaCreatures",
}


class Report:
    def __init__(self):
        self.errors = []
        self.warnings = []

    def error(self, file, rule, message):
        self.errors.append((file, rule, message))

    def warn(self, file, rule, message):
        self.warnings.append((file, rule, message))


# ------------------------------------------------------------------ reading

def read_json(content, relative):
    """Returns (value, None), (None, None) for a missing file, or (None, error text)."""
    path = os.path.join(content, relative)
    if not os.path.exists(path):
        return None, None
    try:
        with open(path, "rb") as f:
            data = f.read()
        return json.loads(data.decode("utf-8")), None
    except (OSError, UnicodeDecodeError, ValueError) as e:
        return None, str(e)


def is_blank(text):
    return all(ch.isspace() for ch in text)


# ------------------------------------------------------------------ palette

def check_palette(content, report):
    """The house rules of the palette."""
    raw, err = read_json(content, PALETTE_FILE)
    if not isinstance(raw, dict):
        report.error(PALETTE_FILE, "houseReadable", "Cannot check the palette: " + (err or "not an object"))
        return
    for key in raw:
        if not (len(key) == 1 and 0x21 <= ord(key) <= 0x7E):
            report.error(PALETTE_FILE, "housePaletteKey", "Palette keys are printable ASCII characters: " + key)
    for ch in BUILT_IN_CHARACTERS:
        if not isinstance(raw.get(ch), str):
            report.error(PALETTE_FILE, "housePaletteBuiltIn",
                         "The built-in pictures need a colour for '" + ch + "'")
    colours = [v.upper() for k, v in raw.items() if k != "." and isinstance(v, str)]
    for colour in sorted({c for c in colours if colours.count(c) > 1}):
        report.warn(PALETTE_FILE, "housePaletteDuplicate", "Two characters share the colour " + colour)


# ------------------------------------------------------------------ sprites

def sprite_rows(value):
    """The rows of a sprite as a list of strings; anything else reads as no rows."""
    rows = value.get("rows") if isinstance(value, dict) else None
    return [r for r in rows if isinstance(r, str)] if isinstance(rows, list) else []


def picture_key(rows):
    order, key = {}, []
    for ch in "".join(rows):
        if ch == ".":
            key.append(0)
        else:
            key.append(order.setdefault(ch, len(order) + 1))
    return tuple(key)


def opaque_box(rows):
    cells = [(x, y) for y, r in enumerate(rows) for x, ch in enumerate(r) if ch != "."]
    if not cells:
        return None
    xs, ys = [c[0] for c in cells], [c[1] for c in cells]
    return min(xs), max(xs), min(ys), max(ys)


# ------------------------------------------------------------------ icons

def check_icons(content, report):
    raw, err = read_json(content, ICONS_FILE)
    if not isinstance(raw, dict):
        report.error(ICONS_FILE, "houseReadable", "Cannot check the item icons: " + (err or "not an object"))
        return {}
    icons = {name: sprite_rows(value) for name, value in raw.items()}
    for name in sorted(icons):
        if not ICON_ID_PATTERN.match(name):
            report.error(ICONS_FILE, "houseIconID", "Icon ids are lower-case words joined by hyphens: " + name)
        if opaque_box(icons[name]) is None:
            report.error(ICONS_FILE, "houseIconVisible", name + " has no visible pixel")
    for name in REQUIRED_ICONS:
        if name not in icons:
            report.error(ICONS_FILE, "houseIconRequired", "Missing icon: " + name)
    # Souvenirs may not share a picture, and any icon may become a souvenir's picture.
    groups = {}
    for name, rows in icons.items():
        groups.setdefault(picture_key(rows), []).append(name)
    for names in sorted((sorted(g) for g in groups.values() if len(g) > 1), key=lambda g: g[0]):
        report.error(ICONS_FILE, "houseIconPicture", "Icons must not share a picture: " + ", ".join(names))
    return icons


# ------------------------------------------------------------------ roster reading

def vehicle_fields(obj):
    """The fields the house rules read, with a neutral value for anything missing or mistyped."""
    def text(key):
        value = obj.get(key)
        return value if isinstance(value, str) else None

    def strings(key):
        value = obj.get(key)
        return [x for x in value if isinstance(x, str)] if isinstance(value, list) else []

    crew = obj.get("crew") if isinstance(obj.get("crew"), dict) else {}
    multiplier = obj.get("multiplier")
    return {
        "id": text("id") or "", "number": text("number") or "", "tier": text("tier"), "set": text("set"),
        "setNames": obj.get("setNames"), "type": text("type"), "terrain": text("terrain"),
        "multiplier": multiplier if isinstance(multiplier, (int, float)) and not isinstance(multiplier, bool)
        else None,
        "continents": strings("continents"), "seasons": strings("seasons"), "mode": text("mode"),
        "destinationCityId": text("destinationCityId"), "destinationPlace": obj.get("destinationPlace"),
        "crewRole": crew.get("role"),
        "letterLines": obj.get("letterLines") if isinstance(obj.get("letterLines"), list) else [],
    }


def read_roster(content, report):
    """Reads both roster files; returns (vehicles sorted by id, sprite rows by id) or None."""
    raw, err = read_json(content, ROSTER_FILE)
    if raw is None and err is None:
        report.error(ROSTER_FILE, "houseRosterPresent", "The bundled content needs a vehicle roster")
        return None
    if not isinstance(raw, dict) or not isinstance(raw.get("vehicles"), list):
        report.error(ROSTER_FILE, "houseReadable", "Cannot check the vehicle roster: " + (err or "no vehicle list"))
        return None
    vehicles = [vehicle_fields(o) for o in raw["vehicles"] if isinstance(o, dict)]
    sprites_raw, sprites_err = read_json(content, SPRITES_FILE)
    if sprites_err or (sprites_raw is not None and not isinstance(sprites_raw, dict)):
        report.error(SPRITES_FILE, "houseReadable", "Cannot check the vehicle sprites: " + (sprites_err or "not an object"))
        return None
    sprites = {name: sprite_rows(value) for name, value in (sprites_raw or {}).items()}
    # Sorted by id with a stable sort, as the roster holds them.
    return sorted(vehicles, key=lambda v: v["id"]), sprites


# ------------------------------------------------------------------ roster rules

def house_roster_rules(vehicles, sprites, active_cities, report):
    by_id = {v["id"]: v for v in vehicles}
    for v in vehicles:
        vid = v["id"]
        if not ID_PATTERN.match(vid):
            report.error(ROSTER_FILE, "houseVehicleID", vid + ": ids follow the hub's pattern [a-z0-9][a-z0-9-]{0,95}")
        m = v["multiplier"]
        if m is not None and m > HUB_MULTIPLIER_CAP:
            report.error(ROSTER_FILE, "houseMultiplierCap", vid + ": a multiplier above 10 could never be replaced by the hub")
        if v["tier"] == "named" and v["destinationPlace"] is None:
            report.warn(ROSTER_FILE, "houseDestinationPlace", vid + ": a named ride without a meeting place")
        if v["tier"] == "scheduled" and v["mode"] == "flight" and not v["number"].startswith("PIKA "):
            report.warn(ROSTER_FILE, "houseFlightNumber", vid + ": flight numbers start with \"PIKA \"")
        for line in v["letterLines"]:
            if isinstance(line, dict) and any("{target}" not in t for t in line.values()):
                report.warn(ROSTER_FILE, "houseLetterTarget", vid + ": a letter line that does not name {target}")
                break
        rows = sprites.get(vid)
        if rows is not None:
            box = opaque_box(rows)
            if box and box[3] - box[2] + 1 > FULL_ICON_HEIGHT:
                report.warn(SPRITES_FILE, "houseIconHeight",
                            vid + ": taller than %d pixels, so its notch icon is drawn at half resolution" % FULL_ICON_HEIGHT)
    for name in sorted(set(sprites) - set(by_id)):
        report.error(SPRITES_FILE, "houseSpriteOrphan", name + ": a sprite without a vehicle")

    numbers = {}
    for v in vehicles:
        numbers.setdefault(v["number"], []).append(v["id"])
    for number, ids in sorted(numbers.items()):
        if len(ids) > 1:
            report.warn(ROSTER_FILE, "houseNumber", "Vehicles share the number " + number + ": " + ", ".join(ids))

    # Every segment of a plan anywhere can be served: a worldwide vehicle for each mode.
    for mode in ("flight", "ferry", "liner", "train"):
        if not any(v["tier"] == "scheduled" and v["mode"] == mode and not v["continents"] for v in vehicles):
            report.error(ROSTER_FILE, "houseScheduleCoverage", "No worldwide scheduled vehicle for mode " + mode)

    # A guaranteed ride never comes up empty: common candidates for every terrain, place and season.
    for continent in CONTINENTS + (None,):
        for terrain in ("land", "sea"):
            for season in SEASONS:
                if not any(v["tier"] == "common" and candidate(v, terrain, continent, season) for v in vehicles):
                    report.error(ROSTER_FILE, "houseGuaranteedRide", "No common vehicle for %s in %s during %s"
                                 % (terrain, continent or "no continent", season))

    sets = {}
    for v in vehicles:
        if v["set"]:
            sets.setdefault(v["set"], []).append(v)
    for set_id, members in sorted(sets.items()):
        if not any(m["setNames"] for m in members):
            report.error(ROSTER_FILE, "houseSetNames", set_id + ": no vehicle of the set names it")
        if len(members) < 2:
            report.warn(ROSTER_FILE, "houseSetSize", set_id + ": a set of one vehicle")

    if active_cities is not None:
        served = {v["destinationCityId"] for v in vehicles if v["tier"] == "named"}
        for city in sorted(set(AUTHORED_CITIES) & active_cities - served):
            report.warn(ROSTER_FILE, "houseNamedCoverage", "No named ride goes to " + city)

    pools = {story_pool(v) for v in vehicles}
    for name, _, _ in STORY_POOLS:
        if name not in pools:
            report.warn(ROSTER_FILE, "houseStoryPool", "No vehicle tells stories from the " + name + " pool")


def candidate(v, terrain, continent, season):
    return (v["tier"] != "scheduled"
            and (v["terrain"] == terrain or v["terrain"] == "air")
            and (not v["continents"] or (continent is not None and continent in v["continents"]))
            and (not v["seasons"] or season in v["seasons"]))


def story_pool(v):
    if v["tier"] == "named" and v["type"] == "coach":
        return "namedCoach"
    if v["mode"] == "flight":
        return "flight"
    if v["mode"] in ("ferry", "liner"):
        return "ferry"
    if v["type"] in STORY_TYPE_POOLS:
        return STORY_TYPE_POOLS[v["type"]]
    if v["mode"] == "train" or v["crewRole"] == "conductor":
        return "train"
    if v["crewRole"] == "captain":
        return "water"
    return {"sea": "water", "air": "air"}.get(v["terrain"], "land")


def active_city_ids(content, override):
    """The ids of active cities: the city files of the directory when it has any, else ours."""
    if override is not None:
        return set(override)
    folder = os.path.join(content, "cities")
    ids = set()
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".json"):
                city, _ = read_json(content, "cities/" + name)
                if isinstance(city, dict) and city.get("status") == "active" and isinstance(city.get("id"), str):
                    ids.add(city["id"])
        table = os.path.join(content, "world", "cities.tsv")
        if os.path.exists(table):
            with open(table, encoding="utf-8") as f:
                ids.update(line.split("\t", 1)[0] for line in f.read().splitlines()[1:] if line)
        return ids
    return set(AUTHORED_CITIES)


# ------------------------------------------------------------------ driver stories

POOL_BLOCK = re.compile(
    r"inline\s+constexpr\s+std::array<DriverStoryText,\s*(\d+)>\s+(\w+)\s*\{\{(.*?)\}\};", re.S)
STORY_ENTRY = re.compile(r'\{\s*"((?:[^"\\]|\\.)*)"\s*,\s*"((?:[^"\\]|\\.)*)"\s*\}')
EN_SENTENCE = re.compile(r"[.!?]+[”’\")]*(?=\s|$)")
ZH_SENTENCE = re.compile(r"[。！？]+[」”’]*")
HAN = re.compile(r"[\u4e00-\u9fff]")


def check_stories(path, report):
    rel = os.path.relpath(path, ROOT)
    try:
        with open(path, encoding="utf-8") as f:
            source = f.read()
    except OSError as e:
        report.error(rel, "houseStories", "Cannot read the driver stories: " + str(e))
        return
    blocks = POOL_BLOCK.findall(source)
    names = [b[1] for b in blocks]
    expected = [p[0] for p in STORY_POOLS]
    if names != expected:
        report.error(rel, "houseStoryPools", "Pools must be, in order: " + ", ".join(expected)
                     + " (found " + ", ".join(names) + ")")
    total = 0
    for (declared, name, body), pool in zip(blocks, STORY_POOLS):
        entries = STORY_ENTRY.findall(body)
        total += len(entries)
        if "\\" in body:
            report.error(rel, "houseStoryText", name + ": stories are written without escapes")
        if int(declared) != len(entries) or len(entries) != pool[1]:
            report.error(rel, "houseStoryCount", "%s: %d stories are required (declared %s, found %d)"
                         % (name, pool[1], declared, len(entries)))
        if entries and entries[0][1] != pool[2]:
            report.error(rel, "houseStoryFirst", name + ": the first story must begin the pool as written: " + pool[2])
        if name == "namedCoach" and entries and entries[0][0] != NAMED_COACH_FIRST_ZH:
            report.error(rel, "houseStoryFirst", name + ": the first Chinese story must read " + NAMED_COACH_FIRST_ZH)
        seen = set()
        for i, (zh, en) in enumerate(entries):
            where = "%s[%d]" % (name, i)
            if is_blank(zh) or is_blank(en):
                report.error(rel, "houseStoryText", where + ": both languages are required")
                continue
            if (zh, en) in seen or any(zh == z or en == e for z, e in seen):
                report.error(rel, "houseStoryText", where + ": repeats another story of the pool")
            seen.add((zh, en))
            if not HAN.search(zh):
                report.error(rel, "houseStoryText", where + ": the Chinese side has no Chinese text")
            if any(ch in LINE_BREAKS for ch in zh + en) or "{" in zh + en or "}" in zh + en:
                report.error(rel, "houseStoryText", where + ": one paragraph of plain text in each language")
            en_count = len(EN_SENTENCE.findall(en))
            zh_count = len(ZH_SENTENCE.findall(zh))
            if not 1 <= en_count <= 3 or not en.rstrip().endswith((".", "!", "?", "”", "’")):
                report.error(rel, "houseStoryLength", where + ": the English side is one to three whole sentences")
            if not 1 <= zh_count <= 3 or not zh.rstrip().endswith(("。", "！", "？", "」", "”")):
                report.error(rel, "houseStoryLength", where + ": the Chinese side is one to three whole sentences")
            if len(en) > STORY_MAX_EN or len(zh) > STORY_MAX_ZH:
                report.error(rel, "houseStoryLength", where + ": longer than a ride ticket can show")
    if total != STORY_TOTAL:
        report.error(rel, "houseStoryCount", "%d stories are required in all, found %d" % (STORY_TOTAL, total))


# ------------------------------------------------------------------ main

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=DEFAULT_CONTENT)
    parser.add_argument("--stories", default=DEFAULT_STORIES)
    parser.add_argument("--active-cities", default=None,
                        help="comma-separated active city ids (default: the directory's city files, else ours)")
    args = parser.parse_args()
    override = [c for c in args.active_cities.split(",") if c] if args.active_cities is not None else None

    report = Report()
    check_palette(args.content, report)
    icons = check_icons(args.content, report)
    roster = read_roster(args.content, report)
    vehicle_count = 0
    if roster is not None:
        vehicles, sprites = roster
        vehicle_count = len(vehicles)
        active = active_city_ids(args.content, override)
        house_roster_rules(vehicles, sprites, active, report)
    check_stories(args.stories, report)

    for file, rule, message in report.warnings:
        print("warning: %s: %s: %s" % (file, rule, message))
    for file, rule, message in report.errors:
        print("error: %s: %s: %s" % (file, rule, message))
    print("%d icons, %d vehicles checked: %d errors, %d warnings"
          % (len(icons), vehicle_count, len(report.errors), len(report.warnings)))
    return 1 if report.errors else 0


if __name__ == "__main__":
    sys.exit(main())
