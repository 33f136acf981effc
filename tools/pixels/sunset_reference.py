#!/usr/bin/python3
"""Reference sunset instants for the window-sunset tests, from an independent ephemeris.

Uses PyEphem (Debian package python3-ephem, LGPL-3; its astronomy comes from XEphem's libastro),
which is needed only to run this script, not to build or test. Coordinates come from the public
domain gazetteer of populated places (/work/shared/data/populated-places.tsv, Natural Earth with
Wikidata ids). The sunset is defined as in the room window: the sun's centre 0.833 degrees below
a flat horizon, no extra refraction (pressure 0), on the local mean solar day of the given date.

Prints one C++ table row per case: {"city", lat, lon, "YYYY-MM-DD", unix seconds or -1}.
"""

import datetime as dt
import math

import ephem

# Wikidata id, name, latitude, longitude as the gazetteer gives them.
CITIES = [
    ("Q8686", "Shanghai", 31.21840, 121.43456),
    ("Q84", "London", 51.50194, -0.11867),
    ("Q1764", "Reykjavik", 64.15002, -21.95001),
    ("Q3130", "Sydney", -33.91807, 151.18323),
    ("Q2900", "Quito", -0.21304, -78.50200),
    ("Q26087", "Tromso", 69.63508, 18.99203),
]
DATES = ["2025-03-20", "2025-06-21", "2025-12-21", "2026-09-22"]


def local_mean_midnight(date, lon):
    midnight = dt.datetime.fromisoformat(date).replace(tzinfo=dt.timezone.utc)
    return midnight - dt.timedelta(seconds=lon * 240)


def sunset(date, lat, lon):
    observer = ephem.Observer()
    observer.lat, observer.lon = str(lat), str(lon)
    observer.pressure = 0
    observer.horizon = "-0:49.98"  # -0.833 degrees
    start = local_mean_midnight(date, lon)
    # The sunset falls after local noon of that day; look from local noon on and keep it within the day.
    noon = start + dt.timedelta(hours=12)
    observer.date = ephem.Date(noon.replace(tzinfo=None))
    try:
        found = observer.next_setting(ephem.Sun(), use_center=True).datetime().replace(tzinfo=dt.timezone.utc)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    if found - start > dt.timedelta(hours=30):
        return None
    return found


for _, name, lat, lon in CITIES:
    for date in DATES:
        found = sunset(date, lat, lon)
        seconds = -1 if found is None else round(found.timestamp())
        print(f'{{"{name}", {lat}, {lon}, "{date}", {seconds}}},  // {found.isoformat() if found else "no sunset"}')
