#!/usr/bin/env python3
"""Sums up where the pet arrives, from the output of build/tools/city-arrivals/city-arrivals.

Each file given is one simulated run (one line per city reached: date, letter, city, story, owner,
revisit, fact). Prints the cities that together make up the share of all arrivals asked for (80 % by
default), with their names, shares and whether an authored city file exists for them; then, per run,
the share of arrivals told with a story of the city's own, and with a story or fact of the city's own.

    arrival_shares.py [--share 0.8] [--content DIR] RUN.arr ...
"""
import argparse
import collections
import csv
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load_names(content):
    names = {}
    with open(os.path.join(content, "world", "cities.tsv"), encoding="utf-8") as handle:
        for row in csv.DictReader(handle, delimiter="\t"):
            names[row["id"]] = (row["en"], row["zh"], row["countryCode"])
    authored = set()
    for name in os.listdir(os.path.join(content, "cities")):
        if name.endswith(".json"):
            with open(os.path.join(content, "cities", name), encoding="utf-8") as handle:
                city = json.load(handle)
            if city.get("level") != "basic":
                authored.add(city["id"])
            names.setdefault(city["id"], (city["names"]["en"], city["names"]["zh-Hans"], city["countryCode"]))
    return names, authored


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--share", type=float, default=0.8)
    parser.add_argument("--content", default=os.path.join(HERE, "..", "..", "Resources", "Content"))
    parser.add_argument("runs", nargs="+")
    args = parser.parse_args()
    names, authored = load_names(args.content)
    total = collections.Counter()
    print("run\tarrivals\town story\tstory or fact\trevisits")
    for path in args.runs:
        count = own = detail = revisits = 0
        with open(path, encoding="utf-8") as handle:
            for line in handle:
                fields = line.rstrip("\n").split("\t") + [""]
                city, owner, revisit, fact = fields[2], fields[4], fields[5], fields[6]
                total[city] += 1
                count += 1
                own += owner == "city"
                detail += owner == "city" or fact == "fact"
                revisits += revisit == "revisit"
        print(f"{os.path.basename(path)}\t{count}\t{own / max(count, 1):.1%}\t{detail / max(count, 1):.1%}\t{revisits}")
    print()
    whole = sum(total.values())
    running = 0
    for rank, (city, count) in enumerate(total.most_common(), 1):
        if running >= args.share * whole:
            break
        running += count
        en, zh, country = names.get(city, (city, city, "?"))
        mark = "authored" if city in authored else "-"
        print(f"{rank}\t{city}\t{en}\t{zh}\t{country}\t{count / whole:.2%}\t{running / whole:.1%}\t{mark}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
