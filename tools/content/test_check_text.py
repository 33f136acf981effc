#!/usr/bin/env python3
"""Tests of check_text.py: each rule fires on content that breaks it, and the
bundled content passes. Run: python3 -m unittest tools/content/test_check_text.py
"""

import copy
import json
import os
import random
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_text  # noqa: E402

CONTENT = check_text.default_content_dir()
FILES = ("usage-events.json", "transit-companions.json", "route-stamps.json", "regular-stamps.json",
         "manifest.json", "themes/day.json", "themes/night.json")


class ContentCopy(unittest.TestCase):
    """A private copy of the bundled files that a test may break."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="check-text-")
        os.makedirs(os.path.join(self.dir, "themes"))
        for name in FILES:
            shutil.copy(os.path.join(CONTENT, name), os.path.join(self.dir, name))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def load(self, name):
        with open(os.path.join(self.dir, name), encoding="utf-8") as handle:
            return json.load(handle)

    def save(self, name, doc):
        path = os.path.join(self.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(doc, handle, ensure_ascii=False)

    def edit(self, name, change):
        """Apply an in-place change to a file's JSON (its return value is ignored)."""
        doc = self.load(name)
        change(doc)
        self.save(name, doc)

    def reset(self):
        """A fresh copy, for tests that try several breaks one after another."""
        self.tearDown()
        self.setUp()


def set_path(doc, path, value):
    for key in path[:-1]:
        doc = doc[key]
    doc[path[-1]] = value


class BundledContent(unittest.TestCase):
    def test_bundled_content_passes_every_check(self):
        for name, issues in check_text.run(CONTENT):
            self.assertEqual(issues, [], name)


class SlotInspection(unittest.TestCase):
    def test_inspect_follows_the_brace_scan(self):
        cases = (
            ("no braces", set(), False),
            ("{pet} and {city}", {"pet", "city"}, False),
            ("{a{b}", {"b"}, True),
            ("lone } brace", set(), True),
            ("open {end", set(), True),
            ("{}", {""}, False),
            ("{\u0301pet}", set(), True),  # a brace carrying a mark is an ordinary character
        )
        for text, names, malformed in cases:
            self.assertEqual(check_text.inspect_slots(text), (names, malformed), text)


class UsageEvents(ContentCopy):
    FILE = "usage-events.json"

    def line(self, doc, pool, index=0):
        return doc[pool][index]["texts"]

    def test_rule_breaks_give_the_single_finding(self):
        breaks = (
            ("version 0", lambda d: d.update(version=0)),
            ("three tea lines", lambda d: d.update(tea=d["tea"][:3])),
            ("id shared by tea and nightcap", lambda d: d["nightcap"][0].update(id=d["tea"][0]["id"])),
            ("blank id", lambda d: d["tea"][0].update(id=" \n")),
            ("no en text", lambda d: self.line(d, "tea").pop("en")),
            ("blank zh text", lambda d: self.line(d, "nightcap").update({"zh-Hans": " \n "})),
            ("other slot", lambda d: self.line(d, "tea").update(en="Tea in {city}.")),
            ("lone closing brace", lambda d: self.line(d, "tea").update(en="Tea } time.")),
            ("tool in en only", lambda d: self.line(d, "firstRoam").update({"zh-Hans": "新车票。"})),
            ("tool in tea", lambda d: self.line(d, "tea").update({"zh-Hans": "{tool} 茶。", "en": "{tool} tea."})),
            ("tool in a third language of tea", lambda d: self.line(d, "tea").update(fr="Thé {tool}.")),
            ("third language without tool", lambda d: self.line(d, "firstRoam").update(fr="Nouveau billet.")),
        )
        for label, change in breaks:
            with self.subTest(label):
                self.reset()
                self.edit(self.FILE, change)
                issues = check_text.check_usage_events(self.dir)
                self.assertIn(check_text.USAGE_MESSAGE, [i.message for i in issues])
                self.assertEqual([i.file for i in issues if i.rule == "usageEvents"], [self.FILE])

    def test_four_lines_and_valid_extra_language_pass_the_loader_rules(self):
        def change(doc):
            doc["tea"] = doc["tea"][:4]
            self.line(doc, "firstRoam").update(fr="Premier trajet avec {tool}.")
            self.line(doc, "nightcap").update(fr="Bonne nuit.")
        self.edit(self.FILE, change)
        issues = check_text.check_usage_events(self.dir)
        self.assertNotIn("usageEvents", [i.rule for i in issues])
        self.assertIn("house.variety", [i.rule for i in issues])

    def test_wrong_types_are_decoding_errors(self):
        for label, change in (("version as text", lambda d: d.update(version="1")),
                              ("version as flag", lambda d: d.update(version=True)),
                              ("missing pool", lambda d: d.pop("firstRoam")),
                              ("text not a string", lambda d: self.line(d, "tea").update(en=3))):
            with self.subTest(label):
                self.reset()
                self.edit(self.FILE, change)
                issues = check_text.check_usage_events(self.dir)
                self.assertEqual(len(issues), 1)
                self.assertTrue(issues[0].message.startswith("Invalid usage events: "), issues[0].message)

    def test_duplicate_keys_are_refused(self):
        with open(os.path.join(self.dir, self.FILE), "w", encoding="utf-8") as handle:
            handle.write('{"version": 1, "version": 2, "tea": [], "nightcap": [], "firstRoam": []}')
        issues = check_text.check_usage_events(self.dir)
        self.assertIn("duplicate key", issues[0].message)


class UsageNoteChoice(unittest.TestCase):
    def test_worked_examples_hold(self):
        self.assertEqual(check_text.check_note_examples(), [])

    def test_file_order_does_not_change_the_choice(self):
        version, pools = check_text.decode_usage_events(
            check_text.read_json(os.path.join(CONTENT, "usage-events.json")))
        shuffled = copy.deepcopy(pools)
        for pool in shuffled.values():
            random.Random(5).shuffle(pool)
        for day in ("2025-03-07", "2026-12-31"):
            for kind, tool in (("tea", None), ("nightcap", None), ("firstRoam", "claude")):
                self.assertEqual(check_text.usage_note_pick(pools, kind, 7, day, tool)["id"],
                                 check_text.usage_note_pick(shuffled, kind, 7, day, tool)["id"])


class TransitCompanions(ContentCopy):
    FILE = "transit-companions.json"

    def test_rule_breaks_give_the_single_finding(self):
        breaks = (
            ("version 2", lambda d: d.update(version=2)),
            ("no lines", lambda d: d.update(lines=[])),
            ("id of spaces", lambda d: d["lines"][0].update(id="   ")),
            ("duplicate id", lambda d: d["lines"][1].update(id=d["lines"][0]["id"])),
            ("air terrain", lambda d: d["lines"][0].update(terrain="air")),
            ("two chapters", lambda d: d["lines"][0].update(chapters=d["lines"][0]["chapters"][:2])),
            ("six chapters", lambda d: d["lines"][0].update(chapters=(d["lines"][0]["chapters"] * 2)[:6])),
            ("name with a slot", lambda d: d["lines"][0]["name"].update(en="{pet} the knitter")),
            ("chapter with city", lambda d: d["lines"][0]["chapters"][0].update(en="In {city}.")),
            ("finale with a line break", lambda d: d["lines"][0]["finale"].update(en="At {target}.\nBye.")),
            ("chapter with <", lambda d: d["lines"][0]["chapters"][1].update(en="A <b>bold</b> walk.")),
            ("unmatched brace", lambda d: d["lines"][0]["chapters"][1].update(en="Walking {target.")),
            ("third language", lambda d: d["lines"][0]["name"].update(fr="La tricoteuse")),
            ("no en", lambda d: d["lines"][0]["finale"].pop("en")),
        )
        for label, change in breaks:
            with self.subTest(label):
                self.reset()
                self.edit(self.FILE, change)
                issues = check_text.check_companions(self.dir)
                self.assertIn("transitCompanions", [i.rule for i in issues])
                self.assertIn(check_text.COMPANION_MESSAGE, [i.message for i in issues])

    def test_unknown_terrain_is_a_decoding_error(self):
        self.edit(self.FILE, lambda d: d["lines"][0].update(terrain="rail"))
        issues = check_text.check_companions(self.dir)
        self.assertTrue(issues[0].message.startswith("Cannot decode transit companions: "))

    def test_three_and_five_chapters_pass(self):
        def change(doc):
            doc["lines"][0]["chapters"] = doc["lines"][0]["chapters"][:3]
            doc["lines"][1]["chapters"] = (doc["lines"][1]["chapters"] * 2)[:5]
        self.edit(self.FILE, change)
        self.assertNotIn("transitCompanions", [i.rule for i in check_text.check_companions(self.dir)])


class RouteStamps(ContentCopy):
    FILE = "route-stamps.json"

    def test_rule_breaks_give_the_single_finding(self):
        def single_equator(doc):
            kept, seen = [], False
            for entry in doc["stamps"]:
                if entry["kind"] == "equator":
                    if seen:
                        continue
                    seen = True
                kept.append(entry)
            doc["stamps"] = kept
        breaks = (
            ("version 0", lambda d: d.update(version=0)),
            ("one equator text", single_equator),
            ("pet slot", lambda d: d["stamps"][0]["texts"].update(en="{pet} crossed the line.")),
            ("third language", lambda d: d["stamps"][0]["texts"].update(fr="Ligne de date.")),
        )
        for label, change in breaks:
            with self.subTest(label):
                self.reset()
                self.edit(self.FILE, change)
                issues = check_text.check_stamps(self.dir)
                self.assertIn(check_text.STAMP_MESSAGE, [i.message for i in issues])

    def test_two_texts_per_kind_pass(self):
        def change(doc):
            counts = {}
            kept = []
            for entry in doc["stamps"]:
                counts[entry["kind"]] = counts.get(entry["kind"], 0) + 1
                if counts[entry["kind"]] <= 2:
                    kept.append(entry)
            doc["stamps"] = kept
        self.edit(self.FILE, change)
        self.assertNotIn("routeStamps", [i.rule for i in check_text.check_stamps(self.dir)])

    def test_unknown_kind_is_a_decoding_error(self):
        self.edit(self.FILE, lambda d: d["stamps"][0].update(kind="northPole"))
        issues = check_text.check_stamps(self.dir)
        self.assertTrue(issues[0].message.startswith("Cannot decode route stamps: "))


class RegularStamps(ContentCopy):
    FILE = "regular-stamps.json"

    def setUp(self):
        super().setUp()
        icons = {"region-" + c: {} for c in check_text.CONTINENT_IDS}
        self.save("sprites/icons.json", icons)

    def write_cities(self, continents):
        rows = ["id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh"]
        rows += ["q%d\t0\t0\tZZ\t%s\t1\tX\t甲" % (i, c) for i, c in enumerate(continents)]
        os.makedirs(os.path.join(self.dir, "world"), exist_ok=True)
        with open(os.path.join(self.dir, "world", "cities.tsv"), "w", encoding="utf-8") as handle:
            handle.write("\n".join(rows) + "\n")

    def test_rule_breaks_give_the_single_finding(self):
        breaks = (
            ("version 0", lambda d: d.update(version=0)),
            ("city continent without region", lambda d: d["regions"].pop("asia")),
            ("blank en name", lambda d: d["regions"]["europe"]["name"].update(en="  ")),
            ("name with a slot", lambda d: d["regions"]["europe"]["name"].update(en="{city} Regular")),
            ("unknown icon", lambda d: d["regions"]["europe"].update(icon="region-atlantis")),
            ("two notes", lambda d: d.update(notes=d["notes"][:2])),
            ("note with home slot", lambda d: d["notes"][0].update(en="Back {home} again.")),
            ("note with <", lambda d: d["notes"][0].update(en="A <regular> in {city}.")),
        )
        for label, change in breaks:
            with self.subTest(label):
                self.reset()
                self.write_cities(["asia", "europe"])
                self.edit(self.FILE, change)
                issues = check_text.check_regular(self.dir, strict=True)
                self.assertIn(check_text.REGULAR_MESSAGE, [i.message for i in issues])

    def test_region_that_no_city_uses_is_accepted(self):
        self.write_cities(["europe"])
        self.assertNotIn("regularStamps", [i.rule for i in check_text.check_regular(self.dir, strict=True)])

    def test_missing_icons_fail_only_when_strict(self):
        os.remove(os.path.join(self.dir, "sprites", "icons.json"))
        self.assertEqual(check_text.check_regular(self.dir, strict=False), [])
        self.assertIn("house.icons", [i.rule for i in check_text.check_regular(self.dir, strict=True)])


class Themes(ContentCopy):
    def messages(self):
        return [(i.file, i.rule, i.message) for i in check_text.check_themes(self.dir)]

    def test_decoding_messages(self):
        cases = (
            ("id Sunset", ("id",), "Sunset", "Themes require a unique ID and zh-Hans/en names"),
            ("id 9am", ("id",), "9am", "Themes require a unique ID and zh-Hans/en names"),
            ("id system", ("id",), "system", "Themes require a unique ID and zh-Hans/en names"),
            ("blank en name", ("names", "en"), "  ", "Themes require a unique ID and zh-Hans/en names"),
            ("token as array", ("colors", "text"), ["#000000"], "Expected a single color: text"),
            ("short colour", ("colors", "text"), "#FFF", "Invalid color: #FFF"),
            ("colour without hash", ("colors", "paper"), "FF8800", "Invalid color: FF8800"),
            ("empty series", ("colors", "series"), [], "Expected a nonempty color array: series"),
            ("four heat levels", ("colors", "heat"), ["#000000"] * 4, "Heat requires five levels"),
            ("extra key", ("colors", "accent"), "#000000", "Theme color tokens must exactly match the schema"),
        )
        for label, path, value, message in cases:
            with self.subTest(label):
                self.reset()
                self.edit("themes/day.json", lambda d: set_path(d, path, value))
                self.assertIn(("themes/day.json", "themeDecode", message), self.messages())

    def test_missing_token_fails_the_schema(self):
        self.edit("themes/night.json", lambda d: d["colors"].pop("seriesOther"))
        self.assertIn(("themes/night.json", "themeDecode", "Theme color tokens must exactly match the schema"),
                      self.messages())

    def test_catalog_rules(self):
        themes_issue = ("themes", "themes", check_text.THEMES_MESSAGE)
        os.remove(os.path.join(self.dir, "themes", "night.json"))
        self.assertIn(themes_issue, self.messages())
        self.reset()
        self.edit("themes/night.json", lambda d: d.update(scheme="light"))
        self.assertIn(themes_issue, self.messages())
        self.reset()
        extra = self.load("themes/day.json")
        extra.update(id="sunset")
        extra["colors"]["series"].append("#123456")
        self.save("themes/sunset.json", extra)
        self.assertIn(themes_issue, self.messages())

    def test_file_name_must_equal_id(self):
        extra = self.load("themes/day.json")
        extra.update(id="dusk")
        self.save("themes/sunset.json", extra)
        self.assertIn(("sunset.json", "themeID", "Filename must equal theme ID"), self.messages())

    def test_upper_case_extension_and_other_files_are_ignored(self):
        broken = self.load("themes/day.json")
        broken["colors"].pop("text")
        self.save("themes/Day.JSON", broken)
        with open(os.path.join(self.dir, "themes", "notes.txt"), "w") as handle:
            handle.write("not a theme")
        self.assertEqual(self.messages(), [])

    def test_colour_case_does_not_matter(self):
        self.assertEqual(check_text.colour_value("#ff8800"), check_text.colour_value("#FF8800"))
        self.assertEqual(check_text.colour_value("#FF8800"), 0xFF8800)

    def test_low_text_contrast_is_reported(self):
        self.edit("themes/day.json", lambda d: d["colors"].update(textMuted=d["colors"]["surface"]))
        rules = [r for _, r, _ in self.messages()]
        self.assertIn("house.textContrast", rules)


class Manifest(ContentCopy):
    def test_fields(self):
        unsupported = "Unsupported or invalid manifest fields"
        cases = (
            ({"formatVersion": 2, "packVersion": 1, "minAppVersion": "1.0.0"}, unsupported),
            ({"formatVersion": 1, "packVersion": 0, "minAppVersion": "1.0.0"}, unsupported),
            ({"formatVersion": 1, "packVersion": 1, "minAppVersion": "1.0"}, unsupported),
            ({"formatVersion": 1, "packVersion": 1}, "Cannot read a complete manifest: "),
            ({"formatVersion": 1, "packVersion": 3, "minAppVersion": "2.10.0", "notes": "x"}, None),
        )
        for doc, message in cases:
            with self.subTest(doc=doc):
                self.save("manifest.json", doc)
                issues = check_text.check_manifest(self.dir)
                if message is None:
                    self.assertEqual(issues, [])
                else:
                    self.assertTrue(issues and issues[0].message.startswith(message), issues)


class BundledScan(ContentCopy):
    def test_sponsor_key_at_any_depth_is_reported_once(self):
        self.edit("route-stamps.json", lambda d: d["stamps"][0].update(extra=[{"sponsor": None}, {"sponsor": 1}]))
        issues = check_text.check_sponsor(self.dir, ["route-stamps.json"])
        self.assertEqual([i.rule for i in issues], ["sponsor"])

    def test_key_that_only_begins_with_the_word_is_not_a_hit(self):
        self.edit("route-stamps.json", lambda d: d["stamps"][0].update(sponsorship=1))
        self.assertEqual(check_text.check_sponsor(self.dir, ["route-stamps.json"]), [])

    def test_escaped_key_is_found(self):
        path = os.path.join(self.dir, "manifest.json")
        with open(path, "w") as handle:
            handle.write('{"formatVersion": 1, "packVersion": 1, "minAppVersion": "1.0.0", "\\u0073ponsor": 1}')
        rules = [i.rule for i in check_text.check_sponsor(self.dir, ["manifest.json"])]
        self.assertEqual(rules, ["sponsor", "house.escapes"])


if __name__ == "__main__":
    unittest.main()
