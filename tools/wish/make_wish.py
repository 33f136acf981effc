#!/usr/bin/env python3
"""Writes Resources/Content/tags.json and wish.json: the wish vocabulary.

The keywords and lines below are written by hand. The cities of the narrowing rules are named here
by English name and country code and resolved to the catalog's own ids from the shipped city table
(world/cities.tsv, generated from the public-domain gazetteer) and the authored city files, so a
rule can never point at a city the catalog does not hold. Run from the repository root:

    python3 tools/wish/make_wish.py
"""
import glob
import json
import os
import sys

CONTENT = "Resources/Content"

# The tags the cities carry: a wish for one of them matches every city with it.
GEOGRAPHIC = {
    "coast": (["海边", "海滩", "沙滩", "海岸", "大海", "看海", "海浪", "赶海", "冲浪"],
              ["beach", "beaches", "sea", "seaside", "ocean", "coast", "coastal", "shore", "seashore",
               "waves", "surf", "surfing"]),
    "island": (["海岛", "小岛", "岛屿", "岛上", "离岛", "跳岛"],
               ["island", "islands", "isle", "island hopping"]),
    "mountain": (["爬山", "登山", "雪山", "高山", "山顶", "山里", "山上", "看山", "徒步", "群山", "山峰", "山谷"],
                 ["mountain", "mountains", "hike", "hiking", "peak", "peaks", "summit", "trek", "trekking",
                  "alps"]),
    "river": (["河边", "江边", "河流", "大河", "江畔", "河畔", "游船", "坐船"],
              ["river", "rivers", "riverside", "riverbank", "river cruise", "boat ride"]),
    "lake": (["湖边", "湖畔", "湖泊", "湖上", "湖光", "看湖", "西湖"],
             ["lake", "lakes", "lakeside", "lakeshore", "west lake"]),
    "desert": (["沙漠", "荒漠", "戈壁", "沙丘", "骆驼", "金字塔"],
               ["desert", "deserts", "dunes", "sand dunes", "camel", "camels", "pyramids"]),
    "capital": (["首都", "首府", "都城", "埃菲尔铁塔", "长城"],
                ["capital", "capital city", "capitals", "eiffel tower", "great wall"]),
}

# Tags no city carries: each keyword of these also fires a narrowing rule below, so a wish naming
# one always comes with cities that can fulfil it.
SIGHTS = {
    "aurora": (["极光", "北极光"], ["northern lights", "aurora", "aurora borealis", "polar lights"]),
    "cherry-blossom": (["樱花", "赏樱", "看樱", "花见", "春天赏花"],
                       ["cherry blossom", "cherry blossoms", "sakura", "hanami", "spring blossoms"]),
    "snow": (["下雪", "看雪", "雪景", "滑雪", "冰雪", "雪人", "雪地", "大雪", "初雪", "冰灯", "冰雕"],
             ["snow", "snowy", "ski", "skiing", "snowman", "ice festival", "winter wonderland"]),
    "autumn-leaves": (["红叶", "枫叶", "赏枫", "秋叶", "银杏", "秋天", "秋色"],
                      ["autumn leaves", "fall foliage", "foliage", "autumn colours", "autumn colors",
                       "maple leaves", "red leaves", "autumn"]),
    "hot-spring": (["温泉", "泡汤"], ["hot spring", "hot springs", "onsen", "thermal baths", "thermal bath"]),
    "wildlife": (["野生动物", "动物大迁徙", "看狮子", "大草原", "熊猫", "袋鼠"],
                 ["safari", "wildlife", "savanna", "savannah", "panda", "pandas", "kangaroo", "kangaroos"]),
    "heritage": (["古城", "古镇", "遗址", "古迹", "寺庙", "古寺", "老城", "水乡", "吴哥窟", "马丘比丘"],
                 ["old town", "ancient", "ruins", "temple", "temples", "historic", "heritage", "castle",
                  "castles", "angkor wat", "machu picchu", "water town", "canals"]),
    "food": (["美食", "好吃", "吃货", "小吃", "夜市", "火锅", "寿司", "拉面", "披萨", "意面", "早茶", "点心",
              "烤鸭", "塔可"],
             ["food", "foodie", "eat", "eating", "cuisine", "street food", "night market", "night markets",
              "hotpot", "hot pot", "sushi", "ramen", "pizza", "pasta", "dim sum", "yum cha", "peking duck",
              "roast duck", "tacos"]),
}

# (zh keywords, en keywords, tag, cities as (English name, country code))
NARROW = [
    (["极光", "北极光"], ["northern lights", "aurora", "aurora borealis", "polar lights"], "aurora",
     [("Tromsø", "NO"), ("Reykjavík", "IS"), ("Fairbanks", "US"), ("Rovaniemi", "FI"), ("Kiruna", "SE")]),
    (["樱花", "赏樱", "看樱", "花见", "春天赏花"],
     ["cherry blossom", "cherry blossoms", "sakura", "hanami", "spring blossoms"], "cherry-blossom",
     [("Kyoto", "JP"), ("Tokyo", "JP"), ("Osaka", "JP"), ("Fukuoka", "JP"), ("Seoul", "KR"), ("Wuhan", "CN"),
      ("Washington, D.C.", "US")]),
    (["下雪", "看雪", "雪景", "滑雪", "冰雪", "雪人", "雪地", "大雪", "初雪", "冰灯", "冰雕"],
     ["snow", "snowy", "ski", "skiing", "snowman", "ice festival", "winter wonderland"], "snow",
     [("Harbin", "CN"), ("Sapporo", "JP"), ("Rovaniemi", "FI"), ("Tromsø", "NO"), ("Innsbruck", "AT"),
      ("Banff", "CA"), ("Quebec City", "CA")]),
    (["红叶", "枫叶", "赏枫", "秋叶", "银杏", "秋天", "秋色"],
     ["autumn leaves", "fall foliage", "foliage", "autumn colours", "autumn colors", "maple leaves",
      "red leaves", "autumn"], "autumn-leaves",
     [("Kyoto", "JP"), ("Montreal", "CA"), ("Quebec City", "CA"), ("Boston", "US"), ("Beijing", "CN")]),
    (["温泉", "泡汤"], ["hot spring", "hot springs", "onsen", "thermal baths", "thermal bath"], "hot-spring",
     [("Reykjavík", "IS"), ("Budapest", "HU"), ("Taipei", "TW"), ("Sapporo", "JP"), ("Hakodate", "JP")]),
    (["野生动物", "动物大迁徙", "看狮子", "大草原"], ["safari", "wildlife", "savanna", "savannah"], "wildlife",
     [("Nairobi", "KE"), ("Arusha", "TZ"), ("Windhoek", "NA")]),
    (["熊猫"], ["panda", "pandas"], "wildlife", [("Chengdu", "CN")]),
    (["袋鼠"], ["kangaroo", "kangaroos"], "wildlife", [("Sydney", "AU")]),
    (["古城", "古镇", "遗址", "古迹", "寺庙", "古寺", "老城"],
     ["old town", "ancient", "ruins", "temple", "temples", "historic", "heritage", "castle", "castles"],
     "heritage",
     [("Kyoto", "JP"), ("Xi'an", "CN"), ("Rome", "IT"), ("Prague", "CZ"), ("Cusco", "PE"), ("Luxor", "EG"),
      ("Dubrovnik", "HR"), ("Suzhou", "CN"), ("Lijiang", "CN"), ("Siem Reap", "KH")]),
    (["吴哥窟"], ["angkor wat"], "heritage", [("Siem Reap", "KH")]),
    (["马丘比丘"], ["machu picchu"], "heritage", [("Cusco", "PE")]),
    (["水乡"], ["water town", "canals"], "heritage", [("Suzhou", "CN"), ("Hangzhou", "CN"), ("Venice", "IT"),
                                                     ("Amsterdam", "NL")]),
    (["西湖"], ["west lake"], "lake", [("Hangzhou", "CN")]),
    (["金字塔"], ["pyramids"], "desert", [("Cairo", "EG")]),
    (["埃菲尔铁塔"], ["eiffel tower"], "capital", [("Paris", "FR")]),
    (["长城"], ["great wall"], "capital", [("Beijing", "CN")]),
    (["美食", "好吃", "吃货", "小吃"], ["food", "foodie", "eat", "eating", "cuisine", "street food"], "food",
     [("Chengdu", "CN"), ("Osaka", "JP"), ("Bangkok", "TH"), ("Lyon", "FR"), ("Bologna", "IT"), ("Tainan", "TW"),
      ("Oaxaca", "MX"), ("Lima", "PE")]),
    (["夜市"], ["night market", "night markets"], "food", [("Taipei", "TW"), ("Tainan", "TW"), ("Bangkok", "TH")]),
    (["火锅"], ["hotpot", "hot pot"], "food", [("Chengdu", "CN"), ("Chongqing", "CN")]),
    (["寿司"], ["sushi"], "food", [("Tokyo", "JP"), ("Osaka", "JP"), ("Fukuoka", "JP")]),
    (["拉面"], ["ramen"], "food", [("Fukuoka", "JP"), ("Sapporo", "JP"), ("Tokyo", "JP"), ("Lanzhou", "CN")]),
    (["披萨", "意面"], ["pizza", "pasta"], "food", [("Naples", "IT"), ("Rome", "IT"), ("Bologna", "IT")]),
    (["早茶", "点心"], ["dim sum", "yum cha"], "food", [("Guangzhou", "CN"), ("Hong Kong", "HK")]),
    (["烤鸭"], ["peking duck", "roast duck"], "food", [("Beijing", "CN")]),
    (["塔可"], ["tacos"], "food", [("Mexico City", "MX"), ("Oaxaca", "MX")]),
]

UNMATCHED = {
    "zh-Hans": "你写下的愿望我读了好几遍，可地图上还找不到它指向的地方。换个说法告诉我，比如一座城市、一片海，或者想吃的一样东西吧。",
    "en": "I read your wish again and again, but I could not find where on the map it points. Tell me another way: a city, a sea, or something you would like to eat.",
}
FULFILLED = {
    "zh-Hans": "还记得你许下的愿望吗？今天，它在这里实现了。",
    "en": "Do you remember the wish you made? Today, it came true here.",
}
FULFILLED_QUOTED = {
    "zh-Hans": "还记得你许下的愿望“{wish}”吗？今天，它在这里实现了。",
    "en": "Do you remember your wish, \u201c{wish}\u201d? Today, it came true here.",
}


def city_ids():
    """(English name, country code) -> catalog id: an authored city by its Wikidata id, else the row."""
    authored = {}
    for path in glob.glob(os.path.join(CONTENT, "cities", "*.json")):
        city = json.load(open(path, encoding="utf-8"))
        if city.get("status") == "active" and city.get("wikidata"):
            authored[city["wikidata"].lower()] = city["id"]
    ids = {}
    with open(os.path.join(CONTENT, "world", "cities.tsv"), encoding="utf-8") as table:
        header = table.readline().rstrip("\n").split("\t")
        for line in table:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            key = (row["en"], row["countryCode"])
            ids.setdefault(key, authored.get(row["id"], row["id"]))
    return ids


def main():
    ids = city_ids()
    missing = []
    narrow = []
    for zh, en, tag, cities in NARROW:
        resolved = []
        for city in cities:
            if city not in ids:
                missing.append(city)
            else:
                resolved.append(ids[city])
        narrow.append({"keywords": {"zh-Hans": zh, "en": en}, "tag": tag, "cityIds": resolved})
    if missing:
        sys.exit("cities not in the table: %s" % missing)
    words = {**GEOGRAPHIC, **SIGHTS}
    tags = sorted(words)
    wish = {
        "keywords": {
            "zh-Hans": {tag: words[tag][0] for tag in tags},
            "en": {tag: words[tag][1] for tag in tags},
        },
        "unmatched": UNMATCHED,
        "fulfilled": FULFILLED,
        "fulfilledQuoted": FULFILLED_QUOTED,
        "narrow": narrow,
    }
    with open(os.path.join(CONTENT, "tags.json"), "w", encoding="utf-8") as out:
        json.dump(tags, out, ensure_ascii=False, indent=2)
        out.write("\n")
    with open(os.path.join(CONTENT, "wish.json"), "w", encoding="utf-8") as out:
        json.dump(wish, out, ensure_ascii=False, indent=2)
        out.write("\n")


if __name__ == "__main__":
    main()
