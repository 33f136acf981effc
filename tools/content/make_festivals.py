#!/usr/bin/python3
"""Writes Resources/Content/festivals.json from tools/content/festivals/festivals-source.json.

Every festival's dated windows for the years 2000 to 2100 are computed here, never typed:
- Chinese lunisolar dates from python3-lunardate, which carries the observatory's official table for
  1900-2099. ICU's astronomical Chinese calendar is a day off in some years (Spring Festival 2027 and
  2030), so it is used only for a year the table lacks, and such a year is listed as flagged for
  checking in tools/content/festivals/flagged.txt.
- Hebrew and Islamic dates from ICU's calendars (python3-icu): "hebrew" and the tabular "islamic-civil",
  which can differ by a day from a local sighting of the moon.
- Nowruz from ICU's "persian" calendar (1 Farvardin, the day of the March equinox by Tehran's noon);
  Matariki from the table of dates its public holiday act sets for 2022 to 2052.
- Western Easter by the Gregorian computus; Diwali from the new moon (Meeus's algorithm) in India's time;
  weekday rules and fixed dates directly.

Run with Debian's python3 (python3-lunardate and python3-icu installed): /usr/bin/python3 tools/content/make_festivals.py
"""
import datetime as dt
import json
import math
import os
import re
import sys

import icu
import lunardate

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "tools", "content", "festivals", "festivals-source.json")
OUTPUT = os.path.join(ROOT, "Resources", "Content", "festivals.json")
FLAGGED = os.path.join(ROOT, "tools", "content", "festivals", "flagged.txt")
YEARS = range(2000, 2101)
UCAL_EXTENDED_YEAR = 19
UCAL_IS_LEAP_MONTH = 22

flagged = []


def day_key(date):
    return date.strftime("%Y-%m-%d")


def icu_to_date(calendar):
    gregorian = icu.GregorianCalendar(icu.TimeZone.getGMT())
    gregorian.setTime(calendar.getTime())
    F = icu.UCalendarDateFields
    return dt.date(gregorian.get(F.YEAR), gregorian.get(F.MONTH) + 1, gregorian.get(F.DATE))


def icu_calendar(name):
    return icu.Calendar.createInstance(icu.TimeZone.getGMT(), icu.Locale("en@calendar=" + name))


def chinese_date(year, month, day, festival_id):
    """The Gregorian date of a day of the Chinese year that starts in Gregorian `year`."""
    try:
        return lunardate.LunarDate(year, month, day).toSolarDate()
    except ValueError:
        calendar = icu_calendar("chinese")
        calendar.clear()
        calendar.set(UCAL_EXTENDED_YEAR, year + 2637)
        calendar.set(icu.UCalendarDateFields.MONTH, month - 1)
        calendar.set(UCAL_IS_LEAP_MONTH, 0)
        calendar.set(icu.UCalendarDateFields.DATE, day)
        date = icu_to_date(calendar)
        flagged.append(f"{festival_id} {year}: {day_key(date)} from ICU's astronomical Chinese calendar")
        return date


def hebrew_dates(month, day):
    """Every Gregorian date of Hebrew `month`/`day` (Tishri = 1, ... Kislev = 3, ...) from 5759 to 5862."""
    calendar = icu_calendar("hebrew")
    F = icu.UCalendarDateFields
    dates = []
    for year in range(5759, 5863):
        calendar.clear()
        calendar.set(F.YEAR, year)
        calendar.set(F.MONTH, month - 1)
        calendar.set(F.DATE, day)
        dates.append(icu_to_date(calendar))
    return dates


def islamic_dates(month, day):
    """Every Gregorian date of Islamic `month`/`day` of the tabular calendar from 1419 to 1530 AH."""
    calendar = icu_calendar("islamic-civil")
    F = icu.UCalendarDateFields
    dates = []
    for year in range(1419, 1531):
        calendar.clear()
        calendar.set(F.YEAR, year)
        calendar.set(F.MONTH, month - 1)
        calendar.set(F.DATE, day)
        dates.append(icu_to_date(calendar))
    return dates


def persian_date(year, month, day):
    """The Gregorian date of `month`/`day` of the Solar Hijri year that begins in Gregorian `year`."""
    calendar = icu_calendar("persian")
    F = icu.UCalendarDateFields
    calendar.clear()
    calendar.set(F.YEAR, year - 621)
    calendar.set(F.MONTH, month - 1)
    calendar.set(F.DATE, day)
    return icu_to_date(calendar)


def easter(year):
    """Western Easter Sunday: the anonymous Gregorian computus."""
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return dt.date(year, month, day + 1)


def new_moon_jde(k):
    """Julian Ephemeris Day of the mean-corrected new moon number k (Meeus, Astronomical Algorithms, ch. 49)."""
    T = k / 1236.85
    jde = (2451550.09766 + 29.530588861 * k + 0.00015437 * T ** 2 - 0.000000150 * T ** 3
           + 0.00000000073 * T ** 4)
    E = 1 - 0.002516 * T - 0.0000074 * T ** 2
    M = math.radians(2.5534 + 29.10535670 * k - 0.0000014 * T ** 2 - 0.00000011 * T ** 3)
    Mp = math.radians(201.5643 + 385.81693528 * k + 0.0107582 * T ** 2 + 0.00001238 * T ** 3
                      - 0.000000058 * T ** 4)
    F = math.radians(160.7108 + 390.67050284 * k - 0.0016118 * T ** 2 - 0.00000227 * T ** 3
                     + 0.000000011 * T ** 4)
    Om = math.radians(124.7746 - 1.56375588 * k + 0.0020672 * T ** 2 + 0.00000215 * T ** 3)
    jde += (-0.40720 * math.sin(Mp) + 0.17241 * E * math.sin(M) + 0.01608 * math.sin(2 * Mp)
            + 0.01039 * math.sin(2 * F) + 0.00739 * E * math.sin(Mp - M) - 0.00514 * E * math.sin(Mp + M)
            + 0.00208 * E * E * math.sin(2 * M) - 0.00111 * math.sin(Mp - 2 * F)
            - 0.00057 * math.sin(Mp + 2 * F) + 0.00056 * E * math.sin(2 * Mp + M)
            - 0.00042 * math.sin(3 * Mp) + 0.00042 * E * math.sin(M + 2 * F)
            + 0.00038 * E * math.sin(M - 2 * F) - 0.00024 * E * math.sin(2 * Mp - M)
            - 0.00017 * math.sin(Om) - 0.00007 * math.sin(Mp + 2 * M) + 0.00004 * math.sin(2 * Mp - 2 * F)
            + 0.00004 * math.sin(3 * M) + 0.00003 * math.sin(Mp + M - 2 * F) + 0.00003 * math.sin(2 * Mp + 2 * F)
            - 0.00003 * math.sin(Mp + M + 2 * F) + 0.00003 * math.sin(Mp - M + 2 * F)
            - 0.00002 * math.sin(Mp - M - 2 * F) - 0.00002 * math.sin(3 * Mp + M) + 0.00002 * math.sin(4 * Mp))
    return jde


def new_moons(year, offset_hours):
    """Local calendar dates of the new moons of a year, at a fixed offset from UTC."""
    dates = []
    k0 = math.floor((year - 2000) * 12.3685) - 1
    for k in range(k0, k0 + 15):
        jde = new_moon_jde(k)
        # Terrestrial time runs about a minute ahead of UTC in this century; a minute cannot move a day
        # at the precision used here, so it is left out.
        moment = dt.datetime(2000, 1, 1, 12) + dt.timedelta(days=jde - 2451545.0, hours=offset_hours)
        if moment.year == year:
            dates.append(moment.date())
    return dates


def window(start, end):
    return {"start": day_key(start), "end": day_key(end)}


def parse_month_day(text, year):
    month, day = (int(part) for part in text.split("-"))
    return dt.date(year, month, day)


def windows_for(festival, days=None):
    """The festival's window for each year; `days`, when given, receives the festival's own day of each
    year (the day its letter may speak of as today), which a window may open before only for a text
    written for the eve."""
    rule = festival["rule"]
    kind = rule["type"]
    out = {}
    days = {} if days is None else days
    if kind == "fixed":
        for year in YEARS:
            start = parse_month_day(rule["start"], year + rule.get("startYear", 0))
            out[year] = window(start, parse_month_day(rule["end"], year))
            days[year] = parse_month_day(rule["festival"], year) if "festival" in rule else start
    elif kind == "lunar":
        for year in YEARS:
            date = chinese_date(year, rule["month"], rule["day"], festival["id"])
            out[year] = window(date - dt.timedelta(days=rule["before"]), date + dt.timedelta(days=rule["after"]))
            days[year] = date
    elif kind == "easter":
        for year in YEARS:
            sunday = easter(year)
            out[year] = window(sunday + dt.timedelta(days=rule["from"]), sunday + dt.timedelta(days=rule["to"]))
            days[year] = sunday + dt.timedelta(days=rule.get("festival", rule["from"]))
    elif kind == "nth-weekday":
        for year in YEARS:
            first = dt.date(year, rule["month"], 1)
            date = first + dt.timedelta(days=(rule["weekday"] - first.weekday()) % 7 + 7 * (rule["nth"] - 1))
            out[year] = window(date, date + dt.timedelta(days=rule["length"] - 1))
            days[year] = date
    elif kind == "weekday-from":
        for year in YEARS:
            first = dt.date(year, rule["month"], rule["day"])
            date = first + dt.timedelta(days=(rule["weekday"] - first.weekday()) % 7)
            out[year] = window(date, date + dt.timedelta(days=rule["length"] - 1))
            days[year] = date
    elif kind == "new-moon":
        for year in YEARS:
            # The last new moon before the sun enters sidereal Scorpio (about 16 November): the one
            # that ends the lunar month of Ashvin and opens Kartika.
            low, high = parse_month_day(rule["from"], year), parse_month_day(rule["to"], year)
            moons = [d for d in new_moons(year, rule["offsetHours"]) if low <= d <= high]
            if not moons:
                sys.exit(f"{festival['id']} {year}: no new moon between {low} and {high}")
            moon = moons[-1]
            out[year] = window(moon - dt.timedelta(days=rule["before"]), moon + dt.timedelta(days=rule["after"]))
            days[year] = moon
    elif kind in ("hebrew", "islamic"):
        dates = (hebrew_dates if kind == "hebrew" else islamic_dates)(rule["month"], rule["day"])
        for date in sorted(dates):
            if date.year not in YEARS:
                continue
            if date.year in out:
                # A lunar year is shorter than a solar one: about every 33 years an Islamic date falls
                # twice in one Gregorian year, and a year has room for one window.
                flagged.append(f"{festival['id']} {date.year}: second date {day_key(date)} left out")
                continue
            out[date.year] = window(date, date + dt.timedelta(days=rule["length"] - 1))
            days[date.year] = date
    elif kind == "persian":
        for year in YEARS:
            date = persian_date(year, rule["month"], rule["day"])
            out[year] = window(date, date + dt.timedelta(days=rule["length"] - 1))
            days[year] = date
    elif kind == "dates":
        # Dates set by law year by year (the rule names the act): the table is the source.
        for text in rule["dates"]:
            date = dt.date.fromisoformat(text)
            if date.year in YEARS:
                out[date.year] = window(date, date + dt.timedelta(days=rule["length"] - 1))
                days[date.year] = date
    elif kind == "oktoberfest":
        for year in YEARS:
            if year in rule.get("skip", []):
                continue
            october = dt.date(year, 10, 1)
            first_sunday = october + dt.timedelta(days=(6 - october.weekday()) % 7)
            end = max(first_sunday, dt.date(year, 10, 3))
            out[year] = window(first_sunday - dt.timedelta(days=15), end)
            days[year] = first_sunday - dt.timedelta(days=15)
        # Years the city ran the fair outside its rule (2010: a day added for the 200th anniversary).
        for year, (start, end) in rule.get("overrides", {}).items():
            out[int(year)] = window(parse_month_day(start, int(year)), parse_month_day(end, int(year)))
            days[int(year)] = parse_month_day(start, int(year))
    else:
        sys.exit(f"{festival['id']}: unknown rule {kind}")
    return {str(year): out[year] for year in sorted(out)}


# Words by which a letter speaks of its own day or night as the festival.
SAME_DAY = re.compile(r"\b(?:today|tonight)\b|今天|今晚|今夜", re.IGNORECASE)


def early_same_day_windows(festival, windows, days):
    """The years whose window opens before the festival's own day while its letter (or the one told from
    the road) speaks of "today" or "tonight": such a letter could be dated on the eve and say so of the
    wrong day."""
    letters = [festival.get("letter", {}), festival.get("road", {})] + festival.get("letters", []) + \
        festival.get("roads", []) + [text for own in festival.get("cityLetters", {}).values() for text in own]
    texts = [text for letter in letters for text in letter.values()]
    if not any(SAME_DAY.search(text) for text in texts):
        return []
    return [year for year, dates in windows.items() if dates["start"] < day_key(days[int(year)])]


def main():
    with open(SOURCE, encoding="utf-8") as handle:
        source = json.load(handle)
    festivals = []
    for festival in source["festivals"]:
        entry = {"id": festival["id"], "scope": festival["scope"], "names": festival["names"]}
        for key in ("countries", "cities", "southern"):
            if key in festival:
                entry[key] = festival[key]
        days = {}
        entry["dates"] = windows_for(festival, days)
        early = early_same_day_windows(festival, entry["dates"], days)
        if early:
            sys.exit(f"{festival['id']}: the window opens before the festival in {early[0]} (and "
                     f"{len(early) - 1} more years), but its letter speaks of today or tonight")
        for key in ("letter", "road", "letters", "roads", "cityLetters", "souvenir", "decoration"):
            if key in festival:
                entry[key] = festival[key]
        festivals.append(entry)
    with open(OUTPUT, "w", encoding="utf-8") as handle:
        json.dump({"version": source["version"], "festivals": festivals}, handle, ensure_ascii=False, indent=1)
        handle.write("\n")
    with open(FLAGGED, "w", encoding="utf-8") as handle:
        handle.write("# Dates the generator could not take from an official table, or had to leave out.\n")
        for line in flagged:
            handle.write(line + "\n")
    print(f"{len(festivals)} festivals written to {os.path.relpath(OUTPUT, ROOT)}; {len(flagged)} flagged")


if __name__ == "__main__":
    main()
