#!/usr/bin/python3
"""Tests for the festival generator: its check that a letter speaking of "today" or "tonight" is never
dated before its festival, and the dates its calendars give. Run with Debian's python3: /usr/bin/python3 tools/content/test_make_festivals.py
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


    def test_losar_from_the_tibetan_calendar(self):
        # Losar as Tibet kept it: a month after the Chinese new year in 2003, 2009, 2011, 2012, 2014, 2017,
        # 2020, 2022, 2023 and 2025 (the leap months fall differently), a day after it in 2013, 2016 and
        # 2026 (so do the days), on the same day in the other years.
        known = ["2003-03-03", "2008-02-07", "2009-02-25", "2010-02-14", "2011-03-05", "2012-02-22",
                 "2013-02-11", "2014-03-02", "2015-02-19", "2016-02-09", "2017-02-27", "2018-02-16",
                 "2019-02-05", "2020-02-24", "2021-02-12", "2022-03-03", "2023-02-21", "2024-02-10",
                 "2025-02-28", "2026-02-18"]
        windows = generator.windows_for({"id": "l", "rule": {"type": "tibetan", "length": 3}})
        for day in known:
            with self.subTest(day):
                self.assertEqual(windows[day[:4]]["start"], day)
        self.assertEqual(windows["2022"]["end"], "2022-03-05")
        # Saga Dawa Düchen (the fourth month's 15th day) and Lhabab Düchen (the ninth month's 22nd) check
        # the days and the leap months in the rest of the year.
        days_of_the_year = [(4, 15, day) for day in ("2019-06-17", "2020-06-05", "2021-05-26", "2022-06-14",
                                                     "2023-06-04", "2024-05-23", "2025-06-11")]
        days_of_the_year += [(9, 22, day) for day in ("2021-10-27", "2022-11-15", "2023-11-04", "2024-11-22")]
        for month, lunar_day, day in days_of_the_year:
            for phase in generator.TIBETAN_PHASES:
                with self.subTest(day, phase=phase):
                    date = generator.tibetan_date(int(day[:4]), month, lunar_day, phase)
                    self.assertEqual(generator.day_key(date), day)
        # The one year of the century whose new year the known dates cannot settle ships no window.
        self.assertNotIn("2057", windows)
        self.assertEqual(len(windows), len(generator.YEARS) - 1)

    def test_tsagaan_sar_from_the_mongolian_calendar(self):
        # Tsagaan Sar as Mongolia kept it: a day after Losar in 2008 and 2025 (its own epoch values), a month
        # before it in 2011, 2014 and 2022 (its own leap months), on Losar's day in the other years.
        known = ["2008-02-08", "2009-02-25", "2010-02-14", "2011-02-03", "2012-02-22", "2013-02-11",
                 "2014-01-31", "2015-02-19", "2016-02-09", "2017-02-27", "2018-02-16", "2019-02-05",
                 "2020-02-24", "2021-02-12", "2022-02-02", "2023-02-21", "2024-02-10", "2025-03-01",
                 "2026-02-18"]
        mongolian = generator.MONGOLIAN
        windows = generator.windows_for({"id": "t", "rule": {"type": "tibetan", "calendar": "mongolian",
                                                             "length": 3}})
        for day in known:
            with self.subTest(day):
                self.assertEqual(windows[day[:4]]["start"], day)
        self.assertEqual(windows["2022"]["end"], "2022-02-04")
        # The known dates pin the leap months' phase and no more: each open phase gives every one of them,
        # the phases either side miss one.
        def misses(phase, calendar=mongolian):
            return [day for day in known
                    if generator.day_key(generator.tibetan_new_year(int(day[:4]), phase, calendar)) != day]
        for phase in mongolian.phases:
            self.assertEqual(misses(phase), [], phase)
        self.assertEqual(misses(min(mongolian.phases) - 1), ["2025-03-01"])
        self.assertEqual(misses(max(mongolian.phases) + 1), ["2014-01-31"])
        # Phugpa's own values for the same epoch month end the lunar days a day early in 2008 and 2025.
        month = generator.tibetan_month(mongolian.year, mongolian.month, generator.PHUGPA.phases[0])
        phugpa = generator.PHUGPA
        phugpa_epoch = mongolian._replace(mean=phugpa.mean + month * generator.TIBETAN_MONTH,
                                          sun=(phugpa.sun + month * generator.TIBETAN_SUN_MONTH) % 1,
                                          anomaly=(phugpa.anomaly + month * generator.TIBETAN_ANOMALY_MONTH) % 1)
        self.assertEqual(misses(29, phugpa_epoch), ["2008-02-08", "2025-03-01"])
        # The years whose new year the open phases set a month apart ship no window.
        left_out = ["2006", "2033", "2052", "2071", "2098"]
        self.assertEqual([year for year in map(str, generator.YEARS) if year not in windows], left_out)

    def test_vijaya_dashami_from_the_sun_and_moon(self):
        # Dashain's tika day as Nepal kept it. Where the tenth lunar day begins in the morning and ends
        # the next morning, the afternoon and the sunrise give two days: the window opens on the second,
        # so a letter telling of the tika is never dated before it.
        rule = {"type": "shukla-tithi", "sankranti": 180, "tithi": 10, "latitude": 27.7172, "longitude": 85.324,
                "offsetHours": 5.75, "length": 5}
        windows = generator.windows_for({"id": "d", "rule": rule})
        cases = [
            ("2010-10-17", 0), ("2011-10-06", 0), ("2012-10-24", 0), ("2013-10-14", 0), ("2014-10-03", 1),
            ("2015-10-22", 1), ("2016-10-11", 0), ("2017-09-30", 0), ("2018-10-19", 0), ("2019-10-08", 0),
            # 2020's first Ashvin was a leap month with no ingress of the sun: Dashain came a month later.
            ("2020-10-26", 0), ("2021-10-15", 0), ("2022-10-05", 0), ("2023-10-24", 0), ("2024-10-12", 1),
            ("2025-10-02", 0),
        ]
        for day, late in cases:
            with self.subTest(day):
                start = generator.dt.date.fromisoformat(day) + generator.dt.timedelta(days=late)
                self.assertEqual(windows[day[:4]]["start"], generator.day_key(start))
        self.assertEqual(windows["2023"]["end"], "2023-10-28")
        self.assertEqual(len(windows), len(generator.YEARS))

    def test_the_moon_against_the_new_moons(self):
        # The moon's longitude series and the new-moon series are independent: at every new moon of a
        # decade the elongation they give is within a minute of arc of nothing.
        for k in range(0, 124):
            jde = generator.new_moon_jde(k)
            offset = (generator.elongation(jde - (generator.terrestrial(jde) - jde)) + 180) % 360 - 180
            self.assertLess(abs(offset), 1 / 60, k)


if __name__ == "__main__":
    unittest.main()
