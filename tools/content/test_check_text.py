#!/usr/bin/env python3
"""Tests of check_text.py: each house rule fires on content that breaks it, the
bundled content passes, and what the application refuses is left to it. Run: python3 -m unittest tools/content/test_check_text.py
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
         "manifest.json", "themes/day.json", "themes/night.json", "weekly-mail.json")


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
        for name, issues in check_text.run(CONTENT, check_text.default_l10n_dir(CONTENT)):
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


class HouseRules(ContentCopy):
    def test_each_break_gives_its_house_finding(self):
        breaks = (
            ("usage-events.json", "house.variety", lambda d: d.update(tea=d["tea"][:7])),
            ("usage-events.json", "house.languages", lambda d: d["nightcap"][0]["texts"].update(fr="Bonne nuit.")),
            ("usage-events.json", "house.writing", lambda d: d["tea"][0]["texts"].update(en="Tea  time.")),
            ("usage-events.json", "house.writing", lambda d: d["tea"][0]["texts"].update(en="Tea\u3002")),
            ("transit-companions.json", "house.variety",
             lambda d: d.update(lines=[l for l in d["lines"] if l["terrain"] != "sea"])),
            ("transit-companions.json", "house.writing",
             lambda d: d["lines"][0]["name"].update(en="The knitter\u2019s {pet}s")),
            ("transit-companions.json", "house.finale",
             lambda d: d["lines"][0]["finale"].update(en="Home at last.")),
            ("route-stamps.json", "house.variety",
             lambda d: d.update(stamps=[e for e in d["stamps"] if e["kind"] != "halfway"]
                                + [e for e in d["stamps"] if e["kind"] == "halfway"][:2])),
            ("route-stamps.json", "house.writing", lambda d: d["stamps"][0]["texts"].update({"zh-Hans": "Halfway"})),
            ("regular-stamps.json", "house.continents", lambda d: d["regions"].pop("oceania")),
            ("regular-stamps.json", "house.continents", lambda d: d["regions"].update(atlantis=d["regions"]["asia"])),
            ("regular-stamps.json", "house.icons", lambda d: d["regions"]["europe"].update(icon="region-asia")),
            ("regular-stamps.json", "house.city", lambda d: d["notes"][0].update(en="Back again, {pet}.")),
            ("themes/day.json", "house.textContrast",
             lambda d: d["colors"].update(textMuted=d["colors"]["surface"])),
            ("themes/night.json", "house.heat", lambda d: d["colors"].update(heat=d["colors"]["heat"][::-1])),
            ("themes/night.json", "house.graphicContrast", lambda d: d["colors"].update(controlOff="#40362F")),
            ("weekly-mail.json", "house.weeklyOpening",
             lambda d: d["openings"][0].update(en="Sunday again. The details are below.")),
            ("weekly-mail.json", "house.weeklyOpening", lambda d: d["openings"][0].update({"zh-Hans": "下面是小结。"})),
            ("themes/day.json", "house.writing", lambda d: d["names"].update(en="Day ")),
        )
        checks = {"usage-events.json": check_text.check_usage_events,
                  "transit-companions.json": check_text.check_companions,
                  "route-stamps.json": check_text.check_stamps,
                  "regular-stamps.json": check_text.check_regular,
                  "themes/day.json": check_text.check_themes, "themes/night.json": check_text.check_themes,
                  "weekly-mail.json": check_text.check_weekly_openings}
        for name, rule, change in breaks:
            with self.subTest(name=name, rule=rule):
                self.reset()
                self.edit(name, change)
                self.assertIn(rule, [i.rule for i in checks[name](self.dir)])

    def test_a_scene_of_the_dark_or_the_sun_names_its_light(self):
        dark = {"zh-Hans": "我到{city}的时候天已经黑了。", "en": "It was already dark when I reached {city}."}
        cases = (
            ("an arrival without its light", [{"id": "a", "kind": "arrival", "requires": {}, "text": dark}],
             None, ["house.light"]),
            ("an arrival with its light",
             [{"id": "a", "kind": "arrival", "requires": {"light": "dark"}, "text": dark}], None, []),
            ("a road story without its light",
             [{"id": "a", "kind": "transit", "requires": {}, "text": dark}], None, ["house.light"]),
            ("a road story with its light",
             [{"id": "a", "kind": "transit", "requires": {"light": "dark"}, "text": dark}], None, []),
            ("a crew line without its light", [],
             {"vehicles": [{"id": "jet", "letterLines": [], "crewLines": [{"en": "Sweet dreams, everyone."}]}]},
             ["house.light"]),
            ("a vehicle line without its light", [],
             {"vehicles": [{"id": "jet", "letterLines": [{"en": "Before we landed, the lights came on."},
                                                         {"en": "Peanuts."}],
                            "letterLineLight": ["", ""]}]}, ["house.light"]),
            ("a vehicle line with its light", [],
             {"vehicles": [{"id": "jet", "letterLines": [{"en": "Peanuts."}, {"en": "It was pitch dark."}],
                            "letterLineLight": ["", "dark"]}]}, []),
        )
        for name, stories, vehicles, expected in cases:
            with self.subTest(name):
                self.reset()
                self.save("stories/planted.json", stories)
                if vehicles is not None:
                    self.save("world/vehicles.json", vehicles)
                self.assertEqual([i.rule for i in check_text.check_light(self.dir)], expected)
        kite = {"id": "kite", "texts": {"zh-Hans": "树上挂着一只风筝。", "en": "A kite is caught in a tree."}}
        stars = {"id": "stars", "texts": {"zh-Hans": "夜里星星很亮。", "en": "Night on the sea was very dark and the stars very bright."}}
        for name, file, doc, expected in (
            ("a road clue without its light", "road-clues.json", {"clues": [kite]}, ["house.light"]),
            ("a road clue with its light", "road-clues.json", {"clues": [dict(kite, light="day")]}, []),
            ("a meeting without its light", "transit-encounters.json", {"sea": [stars], "land": []},
             ["house.light"]),
            ("a meeting with its light", "transit-encounters.json", {"sea": [dict(stars, light="dark")], "land": []},
             []),
            ("a companion's chapter without its light", "transit-companions.json",
             {"lines": [{"id": "stars", "chapters": [stars["texts"]], "finale": {"en": "Goodbye."}}]}, ["house.light"]),
            ("a companion's chapter with its light", "transit-companions.json",
             {"lines": [{"id": "stars", "chapters": [stars["texts"]], "chapterLight": ["dark"],
                         "finale": {"en": "Goodbye."}}]}, []),
        ):
            with self.subTest(name):
                self.reset()
                self.save(file, doc)
                self.assertEqual([i.rule for i in check_text.check_light(self.dir)], expected)

    def test_a_road_line_of_the_dark_or_the_sun_names_its_light(self):
        stars = {"zh-Hans": "夜里满天都是星星。", "en": "At night I saw so many stars."}
        for pool, light, expected in (("transit", None, ["house.light"]), ("transitAir", None, ["house.light"]),
                                      ("transitSea", "dark", [])):
            with self.subTest(pool=pool, light=light):
                self.reset()
                line = {"id": "planted-stars", "texts": stars}
                if light:
                    line["light"] = light
                self.save("travel-writing.json", {"version": 1, pool: {"incidents": [line]}})
                self.assertEqual([i.rule for i in check_text.check_light(self.dir)], expected)

    def test_mainland_usage_refuses_a_region_told_as_a_country(self):
        breaks = (
            lambda: self.edit("countries.json", lambda d: d["TW"].update({"zh-Hans": "台湾"})),
            lambda: self.edit("countries.json", lambda d: d["HK"].update(en="Hong Kong")),
            lambda: self.save("stories/planted.json",
                              [{"text": {"zh-Hans": "台北是台湾的首都。", "en": "Taipei is a city."}}]),
            lambda: self.save("stories/planted.json",
                              [{"text": {"zh-Hans": "一座城。", "en": "Macao is a small country by the sea."}}]),
        )
        for number, plant in enumerate(breaks):
            with self.subTest(number=number):
                self.reset()
                shutil.copy(os.path.join(CONTENT, "countries.json"), os.path.join(self.dir, "countries.json"))
                self.assertEqual([], check_text.check_mainland_usage(self.dir, None))
                plant()
                self.assertIn("house.mainland", [i.rule for i in check_text.check_mainland_usage(self.dir, None)])

    def test_what_the_application_refuses_is_left_to_it(self):
        # Versions, counts below the loaders' minimum, slots and ids are the application's to refuse;
        # these breaks keep every house rule, so this checker says nothing.
        breaks = (
            ("usage-events.json", check_text.check_usage_events, lambda d: d.update(version=0)),
            ("usage-events.json", check_text.check_usage_events,
             lambda d: d["nightcap"][0].update(id=d["tea"][0]["id"])),
            ("transit-companions.json", check_text.check_companions, lambda d: d.update(version=2)),
            ("transit-companions.json", check_text.check_companions,
             lambda d: d["lines"][0].update(chapters=d["lines"][0]["chapters"][:2])),
            ("route-stamps.json", check_text.check_stamps, lambda d: d.update(version=0)),
            ("regular-stamps.json", check_text.check_regular, lambda d: d.update(version=0)),
        )
        for name, check, change in breaks:
            with self.subTest(name=name):
                self.reset()
                self.edit(name, change)
                self.assertEqual(check(self.dir), [])

    def test_unreadable_file_is_one_finding(self):
        for name, check in (("usage-events.json", check_text.check_usage_events),
                            ("regular-stamps.json", check_text.check_regular),
                            ("themes/day.json", check_text.check_themes)):
            with self.subTest(name=name):
                self.reset()
                with open(os.path.join(self.dir, name), "w", encoding="utf-8") as handle:
                    handle.write('{"version": 1,')
                self.assertEqual([i.rule for i in check(self.dir)], ["house.readable"])

    def test_theme_whose_colours_cannot_be_read_is_left_to_the_application(self):
        self.edit("themes/day.json", lambda d: d["colors"].update(text="#FFF"))
        issues = check_text.check_themes(self.dir)
        self.assertEqual([(i.file, i.rule) for i in issues], [("themes/day.json", "house.readable")])

    def test_escaped_text_is_reported(self):
        path = os.path.join(self.dir, "manifest.json")
        with open(path, "w") as handle:
            handle.write('{"formatVersion": 1, "packVersion": 1, "minAppVersion": "1.0.0", "note": "\\u00e9"}')
        rules = [i.rule for i in check_text.check_escapes(self.dir, ["manifest.json"])]
        self.assertEqual(rules, ["house.escapes"])


class ReunionLetters(ContentCopy):
    """The reunion stories of a copied stories folder, the first of them broken one way at a time."""

    def setUp(self):
        super().setUp()
        shutil.copytree(os.path.join(CONTENT, "stories"), os.path.join(self.dir, "stories"))
        self.file, self.index = next((name, i) for name in sorted(os.listdir(os.path.join(self.dir, "stories")))
                                     for i, story in enumerate(self.load("stories/" + name))
                                     if story["kind"] == "reunion")

    def break_first(self, change):
        self.edit("stories/" + self.file, lambda doc: change(doc[self.index]))

    def rules(self):
        return [i.rule for i in check_text.check_reunions(self.dir)]

    def test_each_break_gives_its_house_finding(self):
        breaks = (
            ("house.reunionPlace", lambda s: s["text"].update(en="I’m home! I missed you.")),
            ("house.reunionPlace", lambda s: s["text"].update(en="The rain kept me company. I missed you.")),
            ("house.reunionPlace", lambda s: s["text"].update({"zh-Hans": "我回家了，好想你。"})),
            ("house.reunionPlace", lambda s: s["memoryLead"].update({"zh-Hans": "一路上我都记着“{memory}”。"})),
            ("house.person", lambda s: s["text"].update(en="{pet} is writing to say I missed you.")),
            ("house.person", lambda s: s["memoryLead"].update(en="{pet} kept my promise: \u201c{memory}\u201d.")),
            ("house.writing", lambda s: s["text"].update(en="I missed you.  You\u2019re back!")),
        )
        for rule, change in breaks:
            with self.subTest(rule=rule):
                self.reset()
                self.break_first(change)
                self.assertIn(rule, self.rules())

    def test_sound_letters_pass(self):
        # The pet may name itself beside "me", or in a sentence of its own; a word that merely
        # contains a place word is no claim.
        cases = (
            ("是我，{pet}。我想你了。", "It\u2019s me, {pet}. I missed you."),
            ("猜猜是谁？是{pet}！", "Guess who? It\u2019s {pet}! I\u2019m so glad."),
            ("我等得很认真。", "I did my homework of waiting very properly."),
        )
        for zh, en in cases:
            with self.subTest(en=en):
                self.reset()
                self.break_first(lambda s: s["text"].update({"zh-Hans": zh, "en": en}))
                self.assertEqual(self.rules(), [])

    def test_too_few_stories_is_a_variety_finding(self):
        for name in os.listdir(os.path.join(self.dir, "stories")):
            keep = name == self.file
            self.edit("stories/" + name, lambda doc: doc.__setitem__(
                slice(None), [s for i, s in enumerate(doc) if s["kind"] != "reunion" or (keep and i == self.index)]))
        self.assertEqual(self.rules(), ["house.variety"])

    def test_unreadable_story_file_is_one_finding(self):
        with open(os.path.join(self.dir, "stories", self.file), "w", encoding="utf-8") as handle:
            handle.write("[{")
        self.assertIn("house.readable", self.rules())
class QuotesAndVoice(unittest.TestCase):
    """Every text of a content folder and of the string tables, each planted in a small folder."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="check-quotes-")
        self.content = os.path.join(self.dir, "Content")
        self.l10n = os.path.join(self.dir, "l10n")
        os.makedirs(os.path.join(self.content, "stories"))
        os.makedirs(self.l10n)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def findings(self, en="A quiet day.", zh="安静的一天。", table=None):
        """The rules found for one bilingual story text deep in a file, and one table entry."""
        story = [{"id": "a", "text": {"zh-Hans": zh, "en": en}}]
        with open(os.path.join(self.content, "stories", "planted.json"), "w", encoding="utf-8") as handle:
            json.dump(story, handle, ensure_ascii=False)
        for lang in check_text.LANGUAGES:
            entries = {"letter.title": (table or {}).get(lang, "Title" if lang == "en" else "标题")}
            with open(os.path.join(self.l10n, lang + ".json"), "w", encoding="utf-8") as handle:
                json.dump(entries, handle, ensure_ascii=False)
        return [(i.file, i.rule) for i in check_text.check_quotes_and_voice(self.content, self.l10n)]

    def test_quotation_marks_keep_one_style_and_pair_up(self):
        story = "stories/planted.json"
        cases = (
            ("curly English", {"en": "I’m sure she said “soon” and meant ‘later’."}, []),
            ("curly Chinese", {"zh": "小铜牌：“她喜欢在这里看日落。”"}, []),
            ("Chinese quotation inside a quotation", {"zh": "他说：“上面写着‘小心轻放’。”"}, []),
            ("straight apostrophe beside curly", {"en": "I’m here and it's late."}, [(story, "house.quotes")]),
            ("straight double quotes", {"en": 'A plate reads: "Sunset."'}, [(story, "house.quotes")]),
            ("corner brackets in Chinese", {"zh": "他说：「又是你呀。」"}, [(story, "house.quotes")]),
            ("closing quote dropped", {"zh": "小铜牌：“她喜欢在这里看日落。"}, [(story, "house.quotes")]),
            ("closing quote dropped in English", {"en": "It reads: “She loved the sunset."},
             [(story, "house.quotes")]),
            ("a quotation closed twice", {"en": "“Wait.” and then” nothing"}, [(story, "house.quotes")]),
            ("inner quotation left open", {"zh": "上面写着‘小心轻放。"}, [(story, "house.quotes")]),
            ("straight apostrophe in a table", {"table": {"en": "This week's letter"}},
             [("l10n/en.json", "house.quotes")]),
            ("open quotation in a table", {"table": {"zh-Hans": "“本周来信"}},
             [("l10n/zh-Hans.json", "house.quotes")]),
        )
        for name, texts, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.findings(**texts), expected)

    def test_the_pet_never_names_itself_beside_i_or_my(self):
        story = "stories/planted.json"
        mixed = [(story, "house.voice")]
        cases = (
            ("name as subject, then I", "{pet} reached {city}, and I bought a loaf.", mixed),
            ("name and my", "{pet} spent today mending the strap of my bag.", mixed),
            ("possessive name and I", "{pet}’s shelf is full. I dust it daily.", mixed),
            ("name as object beside I", "I said yes, and she swapped it with {pet}.", mixed),
            ("first person throughout", "I reached {city} and bought a loaf.", []),
            ("a text about the pet that never says I", "{pet} has arrived in {city}.", []),
            ("a friend calling the pet", "Hello, {pet}. I am Manman, and I love tea.", []),
            ("welcome at the end", "Welcome to {city}, {pet}! I left this note for you.", []),
            ("called at the start", "{pet}, the road is long. Stop for water for me.", []),
            ("someone else speaking", "The baker knew me: “{pet} is back!” I think I am a regular.", []),
            ("naming itself", "I have made up my mind: call me {pet} the sketcher.", []),
            ("naming itself with I", "No new finds, so I, {pet} the collector, tidied up.", []),
            ("still itself", "I am still {pet} the collector, and my shelf is full.", []),
        )
        for name, en, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.findings(en=en), expected)

    def test_chinese_may_name_the_pet_beside_wo(self):
        self.assertEqual(self.findings(zh="{pet}在{city}找到了面包店，我买了一个。"), [])


class ShortNotes(unittest.TestCase):
    def test_a_short_notes_languages_hold_as_many_sentences(self):
        bridge_zh = "过桥的时候，我看见底下的河水慢吞吞的，一点也不着急。"
        cases = (
            ("one sentence each", bridge_zh, "Crossing a bridge, I saw the river was in no hurry at all.", False),
            ("English says in two what Chinese says in one", bridge_zh,
             "Crossing a bridge, I looked down at the river. It was in no hurry at all.", True),
            ("a full stop inside a quotation", "铜牌上写着：“她喜欢看日落。”",
             "A plate reads: “She loved the sunset.”", False),
        )
        for name, zh, en, found in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                doc = {"version": 1, "transit": {"scenery": [{"texts": {"zh-Hans": zh, "en": en}}]}}
                with open(os.path.join(folder, "travel-writing.json"), "w", encoding="utf-8") as handle:
                    json.dump(doc, handle, ensure_ascii=False)
                rules = [i.rule for i in check_text.check_short_notes(folder)]
                self.assertEqual(rules, ["house.sentences"] if found else [])


class UsageNoteChoice(unittest.TestCase):
    def test_worked_examples_hold(self):
        self.assertEqual(check_text.check_note_examples(), [])

    def test_file_order_does_not_change_the_choice(self):
        pools = check_text.usage_pools(check_text.read_json(os.path.join(CONTENT, "usage-events.json")))
        shuffled = copy.deepcopy(pools)
        for pool in shuffled.values():
            random.Random(5).shuffle(pool)
        for day in ("2025-03-07", "2026-12-31"):
            for kind, tool in (("tea", None), ("nightcap", None), ("firstRoam", "claude")):
                self.assertEqual(check_text.usage_note_pick(pools, kind, 7, day, tool)["id"],
                                 check_text.usage_note_pick(shuffled, kind, 7, day, tool)["id"])


if __name__ == "__main__":
    unittest.main()
