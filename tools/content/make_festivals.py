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
- Losar from the Phugpa Tibetan calendar's own arithmetic (mean lunations, the sun and the moon's anomaly in
  exact fractions, the 65-in-67 month intercalation, lunar days skipped or doubled by their true ends);
  Tsagaan Sar from the same arithmetic with the epoch values of Mongolia's calendar of 1747 and its own
  leap months.
- Vijaya Dashami from the true longitudes of the sun (Meeus ch. 25) and the moon (Meeus ch. 47) at sunrise
  and in the afternoon in Kathmandu, in the lunar month that holds the sun's entry into sidereal Libra.

Run with Debian's python3 (python3-lunardate and python3-icu installed): /usr/bin/python3 tools/content/make_festivals.py
"""
import collections
import datetime as dt
import fractions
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
        moment = moment_of(jde, offset_hours)
        if moment.year == year:
            dates.append(moment.date())
    return dates


# The Phugpa Tibetan calendar. Its months and days are exact fractions of the mean motions it was built on:
# a lunation is 167025/5656 days, the sun moves 65/804 of a circle and the moon's anomaly 253/3528 of one
# per lunation; a lunar day ends at its mean moment corrected by the moon's and the sun's equations, read
# from their tables by linear interpolation, and the civil day is named by the lunar day that ends in it.
# Mongolia's calendar of 1747 keeps these motions and tables but starts from its own epoch, with values of
# its own (halved denominators), so its days can end a day apart from Phugpa's (2008, 2025); its leap
# months fall on an index of its own.
TIBETAN_MONTH = fractions.Fraction(167025, 5656)
TIBETAN_SUN_MONTH = fractions.Fraction(65, 804)
TIBETAN_ANOMALY_MONTH = fractions.Fraction(253, 3528)
TIBETAN_MOON_TABLE = (0, 5, 10, 15, 19, 22, 24, 25)  # a quarter of the moon's equation, in 1/60 day
TIBETAN_SUN_TABLE = (0, 6, 10, 11)  # a quarter of the sun's equation
# A calendar's epoch: regular months count from `month` of `year`, which falls in true month `first`; the
# mean Julian Day on which lunar day 0 of true month 0 ends, and the sun's and the anomaly's places then,
# in circles. A leap month comes before regular month m when (67 m + phase) mod 65 < 2; `phases` are the
# values the known dates leave open, and a year whose new year they set apart is left out.
TibetanCalendar = collections.namedtuple("TibetanCalendar", "year month first mean sun anomaly phases")
# Phugpa counts from the third month of 806. The Losar, Saga Dawa Düchen and Lhabab Düchen dates known for
# 2003-2026 hold its phase to 11 or 12.
PHUGPA = TibetanCalendar(806, 3, 1, 2015501 + fractions.Fraction(4783, 5656), fractions.Fraction(743, 804),
                         fractions.Fraction(475, 3528), (11, 12))
# Mongolia's counts from the third month of 1747, its epoch. The Tsagaan Sar dates of 2008-2026 hold its
# phase to 29-32: 2025's new year, a month after the Chinese one, needs at least 29, and 2014's, on the
# Chinese one's day, at most 32.
MONGOLIAN = TibetanCalendar(1747, 3, 0, 2359237 + fractions.Fraction(2603, 2828), fractions.Fraction(397, 402),
                            fractions.Fraction(1523, 1764), (29, 30, 31, 32))
TIBETAN_CALENDARS = {"phugpa": PHUGPA, "mongolian": MONGOLIAN}
TIBETAN_PHASES = PHUGPA.phases


def tibetan_equation(table, steps, fraction):
    quarter = len(table) - 1

    def at(i):
        i %= steps
        half = steps // 2
        sign = 1 if i <= half else -1
        i = i if i <= half else i - half
        return sign * table[i if i <= quarter else half - i]

    position = (fraction - math.floor(fraction)) * steps
    i = math.floor(position)
    return at(i) + (position - i) * (at(i + 1) - at(i))


def tibetan_day_end(lunar_day, month, calendar=PHUGPA):
    """The Julian Day of the civil day in which lunar day 1-30 of true month `month` ends."""
    mean = calendar.mean + month * TIBETAN_MONTH + lunar_day * TIBETAN_MONTH / 30
    sun = calendar.sun + month * TIBETAN_SUN_MONTH + lunar_day * TIBETAN_SUN_MONTH / 30
    anomaly = calendar.anomaly + month * TIBETAN_ANOMALY_MONTH + lunar_day * fractions.Fraction(1, 28)
    moon_equation = tibetan_equation(TIBETAN_MOON_TABLE, 28, anomaly)
    sun_equation = tibetan_equation(TIBETAN_SUN_TABLE, 12, sun - fractions.Fraction(1, 4))
    return math.floor(mean + (moon_equation - sun_equation) / 60)


def tibetan_month(year, month, phase, calendar=PHUGPA):
    """The true month (counted from the epoch) of regular month 1-12 of the Tibetan year that begins in
    Gregorian `year`; a leap month before it is the true month one less."""
    regular = 12 * (year - calendar.year) + month - calendar.month
    return (67 * regular + phase) // 65 + calendar.first


def tibetan_date(year, month, lunar_day, phase, calendar=PHUGPA):
    """The civil date that lunar day 1-30 of a regular month ends in (a skipped lunar day shares the date
    of the next one)."""
    return julian_day_date(tibetan_day_end(lunar_day, tibetan_month(year, month, phase, calendar), calendar))


def tibetan_new_year(year, phase, calendar=PHUGPA):
    """The first day of the year that begins in Gregorian `year`: the day after the last day of the twelfth
    month before it, so a year that opens with a leap first month opens with it. (Naming that leap month
    a second twelfth and opening the year with the regular first month is the same rule with the phase
    two less, so the known dates pin the same new years either way.)"""
    return tibetan_date(year - 1, 12, 30, phase, calendar) + dt.timedelta(days=1)


def julian_day_date(day):
    return dt.date.fromordinal(day - 1721425)


# The moon's longitude: the periodic terms of Meeus, Astronomical Algorithms, table 47.A, as multiples of
# the mean elongation D, the sun's anomaly M, the moon's anomaly M' and its argument of latitude F, in
# millionths of a degree; terms with M are scaled by E for each multiple of it. Good to about 10".
MOON_LONGITUDE_TERMS = (
    (0, 0, 1, 0, 6288774), (2, 0, -1, 0, 1274027), (2, 0, 0, 0, 658314), (0, 0, 2, 0, 213618),
    (0, 1, 0, 0, -185116), (0, 0, 0, 2, -114332), (2, 0, -2, 0, 58793), (2, -1, -1, 0, 57066),
    (2, 0, 1, 0, 53322), (2, -1, 0, 0, 45758), (0, 1, -1, 0, -40923), (1, 0, 0, 0, -34720),
    (0, 1, 1, 0, -30383), (2, 0, 0, -2, 15327), (0, 0, 1, 2, -12528), (0, 0, 1, -2, 10980),
    (4, 0, -1, 0, 10675), (0, 0, 3, 0, 10034), (4, 0, -2, 0, 8548), (2, 1, -1, 0, -7888),
    (2, 1, 0, 0, -6766), (1, 0, -1, 0, -5163), (1, 1, 0, 0, 4987), (2, -1, 1, 0, 4036),
    (2, 0, 2, 0, 3994), (4, 0, 0, 0, 3861), (2, 0, -3, 0, 3665), (0, 1, -2, 0, -2689),
    (2, 0, -1, 2, -2602), (2, -1, -2, 0, 2390), (1, 0, 1, 0, -2348), (2, -2, 0, 0, 2236),
    (0, 1, 2, 0, -2120), (0, 2, 0, 0, -2069), (2, -2, -1, 0, 2048), (2, 0, 1, -2, -1773),
    (2, 0, 0, 2, -1595), (4, -1, -1, 0, 1215), (0, 0, 2, 2, -1110), (3, 0, -1, 0, -892),
    (2, 1, 1, 0, -810), (4, -1, -2, 0, 759), (0, 2, -1, 0, -713), (2, 2, -1, 0, -700),
    (2, 1, -2, 0, 691), (2, -1, 0, -2, 596), (4, 0, 1, 0, 549), (0, 0, 4, 0, 537),
    (4, -1, 0, 0, 520), (1, 0, -2, 0, -487), (2, 1, 0, -2, -399), (0, 0, 2, -2, -381),
    (1, 1, 1, 0, 351), (3, 0, -2, 0, -340), (4, 0, -3, 0, 330), (2, -1, 2, 0, 327),
    (0, 2, 1, 0, -323), (1, 1, -1, 0, 299), (2, 0, 3, 0, 294),
)
J2000 = 2451545.0


def julian_centuries(jde):
    return (jde - J2000) / 36525


def moon_longitude(jde):
    """The moon's geocentric longitude in degrees, mean equinox of date (Meeus ch. 47)."""
    T = julian_centuries(jde)
    Lp = 218.3164477 + 481267.88123421 * T - 0.0015786 * T ** 2 + T ** 3 / 538841 - T ** 4 / 65194000
    D = 297.8501921 + 445267.1114034 * T - 0.0018819 * T ** 2 + T ** 3 / 545868 - T ** 4 / 113065000
    M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T ** 2 + T ** 3 / 24490000
    Mp = 134.9633964 + 477198.8675055 * T + 0.0087414 * T ** 2 + T ** 3 / 69699 - T ** 4 / 14712000
    F = 93.2720950 + 483202.0175233 * T - 0.0036539 * T ** 2 - T ** 3 / 3526000 + T ** 4 / 863310000
    E = 1 - 0.002516 * T - 0.0000074 * T ** 2
    total = sum(c * E ** abs(m) * math.sin(math.radians(d * D + m * M + mp * Mp + f * F))
                for d, m, mp, f, c in MOON_LONGITUDE_TERMS)
    # Venus, Jupiter and the flattening of the Earth
    total += (3958 * math.sin(math.radians(119.75 + 131.849 * T)) + 1962 * math.sin(math.radians(Lp - F))
              + 318 * math.sin(math.radians(53.09 + 479264.290 * T)))
    return (Lp + total / 1e6) % 360


def sun_longitude(jde):
    """The sun's apparent longitude in degrees (Meeus ch. 25), good to about 0.01°."""
    T = julian_centuries(jde)
    L0 = 280.46646 + 36000.76983 * T + 0.0003032 * T ** 2
    M = math.radians(357.52911 + 35999.05029 * T - 0.0001537 * T ** 2)
    C = ((1.914602 - 0.004817 * T - 0.000014 * T ** 2) * math.sin(M) + (0.019993 - 0.000101 * T) * math.sin(2 * M)
         + 0.000289 * math.sin(3 * M))
    omega = math.radians(125.04 - 1934.136 * T)
    return (L0 + C - 0.00569 - 0.00478 * math.sin(omega)) % 360


def terrestrial(jd):
    """Julian Ephemeris Day of a UT Julian Day: Espenak and Meeus's fit of Delta T."""
    year = 2000 + (jd - J2000) / 365.25
    t = year - 2000
    if year < 2050:
        seconds = 62.92 + 0.32217 * t + 0.005589 * t * t
    else:
        seconds = -20 + 32 * ((year - 1820) / 100) ** 2 - 0.5628 * (2150 - year)
    return jd + seconds / 86400


def elongation(jd):
    """How far the moon is ahead of the sun, in degrees; every 12° of it is one lunar day (tithi)."""
    jde = terrestrial(jd)
    return (moon_longitude(jde) - sun_longitude(jde)) % 360


def sidereal_sun(jd):
    """The sun's longitude from the fixed stars, by the Lahiri ayanamsha (23°51'11" at J2000, drifting with
    the precession of 50.29" a year)."""
    ayanamsha = 23.8531 + 50.29 / 3600 * (jd - J2000) / 365.25
    return (sun_longitude(terrestrial(jd)) - ayanamsha) % 360


def crossing(angle, target, low, high):
    """The moment between `low` and `high` at which `angle`, rising through that span, reaches `target`."""
    for _ in range(50):
        middle = (low + high) / 2
        if (angle(middle) - target + 180) % 360 - 180 < 0:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def julian_day(moment):
    return J2000 + (moment - dt.datetime(2000, 1, 1, 12)).total_seconds() / 86400


def moment_of(jd, offset_hours):
    return dt.datetime(2000, 1, 1, 12) + dt.timedelta(days=jd - J2000, hours=offset_hours)


def sun_on_horizon(date, place, rising):
    """Sunrise or sunset (the sun's centre 0.833° below the horizon) of a local date, as a UT Julian Day."""
    latitude, longitude, offset_hours = place
    guess = dt.datetime(date.year, date.month, date.day, 6 if rising else 18)
    jd = julian_day(guess - dt.timedelta(hours=offset_hours))
    for _ in range(4):
        longitude_sun = math.radians(sun_longitude(terrestrial(jd)))
        obliquity = math.radians(23.439291 - 0.0130042 * julian_centuries(jd))
        declination = math.asin(math.sin(obliquity) * math.sin(longitude_sun))
        right_ascension = math.degrees(
            math.atan2(math.cos(obliquity) * math.sin(longitude_sun), math.cos(longitude_sun)))
        sidereal_time = 280.46061837 + 360.98564736629 * (jd - J2000)
        half_day = math.degrees(math.acos(
            (math.sin(math.radians(-0.833)) - math.sin(math.radians(latitude)) * math.sin(declination))
            / (math.cos(math.radians(latitude)) * math.cos(declination))))
        hour_angle = (sidereal_time + longitude - right_ascension) % 360
        wanted = -half_day if rising else half_day
        jd += ((wanted - hour_angle + 180) % 360 - 180) / 360.98564736629
    return jd


def shukla_tithi_days(year, rule):
    """The candidate days of a bright-half lunar day in the amanta month that holds the sun's entry into a
    sidereal sign: the day whose sunrise falls in the lunar day, and the day whose afternoon (the fourth
    fifth of daylight) it covers most. The two agree in most years; where they part, Nepal's tika day has
    followed the afternoon in some years and the sunrise in others."""
    place = (rule["latitude"], rule["longitude"], rule["offsetHours"])
    # The sun gains a little under a degree a day: start the search five days before the estimate.
    new_year = julian_day(dt.datetime(year, 1, 1))
    low = new_year + (rule["sankranti"] - sidereal_sun(new_year)) % 360 / 0.9856 - 5
    ingress = crossing(sidereal_sun, rule["sankranti"], low, low + 10)
    # The month opens with the last new moon before the ingress, so a leap month without an ingress of
    # its own (2020's leap Ashvin) is passed over.
    k = math.floor((year - 2000) * 12.3685) + 12
    while new_moon_jde(k) - (terrestrial(ingress) - ingress) > ingress:
        k -= 1
    new_moon = new_moon_jde(k) - (terrestrial(ingress) - ingress)
    start = crossing(elongation, (rule["tithi"] - 1) * 12, new_moon, new_moon + 16)
    end = crossing(elongation, rule["tithi"] * 12, new_moon, new_moon + 16)
    at_sunrise, afternoons = [], []
    first = moment_of(new_moon, rule["offsetHours"]).date()
    for i in range(20):
        date = first + dt.timedelta(days=i)
        sunrise, sunset = sun_on_horizon(date, place, True), sun_on_horizon(date, place, False)
        if start <= sunrise < end:
            at_sunrise.append(date)
        afternoon = (sunrise + (sunset - sunrise) * 3 / 5, sunrise + (sunset - sunrise) * 4 / 5)
        covered = min(end, afternoon[1]) - max(start, afternoon[0])
        if covered > 0:
            afternoons.append((covered, date))
    by_afternoon = max(afternoons)[1] if afternoons else None
    return sorted(set(at_sunrise[:1] + ([by_afternoon] if by_afternoon else [])))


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
    elif kind == "tibetan":
        if rule.get("calendar", "phugpa") not in TIBETAN_CALENDARS:
            sys.exit(f"{festival['id']}: unknown Tibetan calendar {rule['calendar']}")
        calendar = TIBETAN_CALENDARS[rule.get("calendar", "phugpa")]
        for year in YEARS:
            dates = {tibetan_new_year(year, phase, calendar) for phase in calendar.phases}
            if len(dates) > 1:
                flagged.append(f"{festival['id']} {year}: left out, the leap month's phase sets "
                               f"{' or '.join(sorted(day_key(d) for d in dates))}")
                continue
            date = dates.pop()
            out[year] = window(date, date + dt.timedelta(days=rule["length"] - 1))
            days[year] = date
    elif kind == "shukla-tithi":
        for year in YEARS:
            candidates = shukla_tithi_days(year, rule)
            # Opening on the later candidate keeps a letter that tells the day as past from being dated
            # before it; the window runs on through the days the festival goes on being kept.
            date = candidates[-1]
            if len(candidates) > 1:
                flagged.append(f"{festival['id']} {year}: {day_key(candidates[0])} by the afternoon, "
                               f"{day_key(date)} by sunrise; the window opens on the later")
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
        festival.get("roads", []) + festival.get("aboard", []) + festival.get("aboardBoat", []) + \
        festival.get("aboardPlane", []) + festival.get("laterLetters", []) + festival.get("laterRoads", []) + \
        [text for own in festival.get("cityLetters", {}).values() for text in own]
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
        if "hour" in festival:
            entry["hour"] = festival["hour"]
        for key in ("letter", "road", "letters", "roads", "aboard", "aboardBoat", "aboardPlane", "laterLetters",
                    "laterRoads", "cityLetters", "souvenir", "decoration"):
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
