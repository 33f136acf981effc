#!/usr/bin/python3
"""Tests for the festival generator's check that a letter speaking of "today" or "tonight" is never
dated before its festival. Run with Debian's python3: /usr/bin/python3 tools/content/test_make_festivals.py
"""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_festivals as generator  # noqa: E402


def festival(rule, en, zh="节日快乐。"):
    return {"id": "f", "rule": rule, "letter": {"zh-Hans": zh, "en": en}}


class EarlySameDayWindows(unittest.TestCase):
    def early(self, entry):
        days = {}
        windows = generator.windows_for(entry, days)
        return generator.early_same_day_windows(entry, windows, days)

    def test_cases(self):
        lunar_eve = {"type": "lunar", "month": 8, "day": 15, "before": 1, "after": 0}
        lunar_day = {"type": "lunar", "month": 8, "day": 15, "before": 0, "after": 1}
        eve_of_fixed = {"type": "fixed", "start": "12-24", "festival": "12-25", "end": "12-26"}
        cases = [
            ("tonight on the eve", festival(lunar_eve, "The moon is bright tonight."), True),
            ("Today, capitalised", festival(lunar_eve, "Today is the day."), True),
            ("today's in Chinese only", festival(lunar_eve, "A bright moon.", "今天的月亮很圆。"), True),
            ("今晚", festival(lunar_eve, "A bright moon.", "今晚月亮很圆。"), True),
            ("eve text on the eve", festival(lunar_eve, "On the eve, lanterns were hung."), False),
            ("tonight on the day", festival(lunar_day, "The moon is bright tonight."), False),
            ("a fixed window before its festival day", festival(eve_of_fixed, "Merry Christmas, today!"), True),
            ("a word that only contains today", festival(lunar_eve, "Todays-ville."), False),
            ("tonight in the letter from the road",
             dict(festival(lunar_eve, "A bright moon."), road={"zh-Hans": "月亮很圆。", "en": "On the road tonight."}),
             True),
        ]
        for name, entry, early in cases:
            with self.subTest(name):
                self.assertEqual(bool(self.early(entry)), early)

    def test_the_source_passes(self):
        with open(generator.SOURCE, encoding="utf-8") as handle:
            source = json.load(handle)
        for entry in source["festivals"]:
            with self.subTest(entry["id"]):
                self.assertEqual(self.early(entry), [])


class CalendarRules(unittest.TestCase):
    def test_persian_and_dated_windows(self):
        nowruz = {"id": "n", "rule": {"type": "persian", "month": 1, "day": 1, "length": 4}}
        matariki = {"id": "m", "rule": {"type": "dates", "length": 1, "dates": ["2026-07-10", "2027-06-25"]}}
        persian = generator.windows_for(nowruz)
        dated = generator.windows_for(matariki)
        cases = [
            # 1 Farvardin follows the March equinox: 20 March in 2024 and 2028, 21 March in 2025 and 2026.
            (persian, "2024", {"start": "2024-03-20", "end": "2024-03-23"}),
            (persian, "2025", {"start": "2025-03-21", "end": "2025-03-24"}),
            (persian, "2026", {"start": "2026-03-21", "end": "2026-03-24"}),
            (persian, "2028", {"start": "2028-03-20", "end": "2028-03-23"}),
            (dated, "2026", {"start": "2026-07-10", "end": "2026-07-10"}),
            (dated, "2027", {"start": "2027-06-25", "end": "2027-06-25"}),
        ]
        for windows, year, expected in cases:
            with self.subTest(year=year):
                self.assertEqual(windows[year], expected)
        self.assertEqual(len(persian), len(generator.YEARS))
        # A year the act sets no date for has no window.
        self.assertEqual(sorted(dated), ["2026", "2027"])


if __name__ == "__main__":
    unittest.main()
