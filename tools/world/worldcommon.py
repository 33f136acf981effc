"""Shared rules of the world-content tools: continents and distances."""

import math

_CONTINENTS = {
    "asia": "AE AF AM AZ BD BH BN BT CN CY_ GE HK ID IL IN IQ IR JO JP KG KH KP KR KW KZ LA LB LK MM MN MO MV MY "
            "NP OM PH PK PS QA SA SG SY TH TJ TL TM TR TW UZ VN YE IO CC CX",
    "europe": "AD AL AT AX BA BE BG BY CH CY CZ DE DK EE ES FI FO FR GB GG GI GR HR HU IE IM IS IT JE LI LT LU LV "
              "MC MD ME MK MT NL NO PL PT RO RS RU SE SI SJ SK SM UA VA XK",
    "africa": "AO BF BI BJ BW CD CF CG CI CM CV DJ DZ EG EH ER ET GA GH GM GN GQ GW KE KM LR LS LY MA MG ML MR MU "
              "MW MZ NA NE NG RE RW SC SD SH SL SN SO SS ST SZ TD TG TN TZ UG YT ZA ZM ZW",
    "north-america": "AG AI AW BB BL BM BQ BS BZ CA CR CU CW DM DO GD GL GP GT HN HT JM KN KY LC MF MQ MS MX NI PA "
                     "PM PR SV SX TC TT US VC VG VI",
    "south-america": "AR BO BR CL CO EC FK GF GY PE PY SR UY VE GS",
    "oceania": "AS AU CK FJ FM GU KI MH MP NC NF NR NU NZ PF PG PN PW SB TK TO TV UM VU WF WS",
}

CONTINENT_OF_COUNTRY = {code: name for name, codes in _CONTINENTS.items() for code in codes.split()
                        if not code.endswith("_")}

CONTINENT_IDS = ("asia", "europe", "africa", "north-america", "south-america", "oceania")


def continent_for(country, lat, lon):
    """The continent of a place; Russia east of the Urals and Hawaii are split off."""
    if country == "RU" and lon >= 60.0:
        return "asia"
    if country == "US" and lon < -150.0 and lat < 30.0:
        return "oceania"
    return CONTINENT_OF_COUNTRY[country]


def distance_km(lat1, lon1, lat2, lon2):
    """Great-circle distance in the app's own haversine form (diameter 12742 km)."""
    p = 3.141592653589793
    s1 = math.sin(((lat1 - lat2) * p / 180) * 0.5)
    s2 = math.sin(((lon1 - lon2) * p / 180) * 0.5)
    h = s1 * s1 + s2 * ((math.cos(lat1 * p / 180) * math.cos(lat2 * p / 180)) * s2)
    return math.atan2(math.sqrt(h), math.sqrt(max(0.0, 1 - h))) * 12742
