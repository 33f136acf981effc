#!/usr/bin/env python3
"""Measures sameness in the letters printed by build/tools/mail-letters/mail-letters (English side).

For each run file given (the output of one two-year simulation) prints: the share of road letters
whose body opens "On my way to", the distinct openings and closings of the weekly letters, the
distinct stamp lines ("Stamped at …") and the most used one, and the share of story paragraphs of
daily letters repeated word for word within 60 days of an earlier telling.

    letter_variety.py RUN.txt ...
"""
import collections
import datetime
import os
import re
import sys

HEADER = re.compile(r"^==== (\d{4}-\d{2}-\d{2})  #(\d+)  (\w+)  (\S+)")


def letters(path):
    """Yields (date, kind, english lines) per letter."""
    current = None
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            match = HEADER.match(line)
            if match:
                if current:
                    yield current
                current = [match.group(1), match.group(3), None, []]
                continue
            if current is None:
                continue
            if line == "-- en":
                current[2] = "en"
                continue
            if line.startswith("-- "):
                current[2] = None
                continue
            if current[2] == "en":
                current[3].append(line)
    if current:
        yield current


def paragraphs(lines):
    """The title, the body paragraphs before the signature, and the footer lines."""
    title = lines[0] if lines else ""
    body, block, signed = [], [], False
    footer = []
    for line in lines[1:]:
        if line.startswith("— "):
            signed = True
            if block:
                body.append(" ".join(block))
            block = []
            continue
        if signed:
            if line:
                footer.append(line)
            continue
        if line:
            block.append(line)
        elif block:
            body.append(" ".join(block))
            block = []
    if block and not signed:
        body.append(" ".join(block))
    return title, body, footer


def main():
    print("run\troad opens 'On my way to'\tweekly openings/closings/letters\tstamp lines/stamps (top)\t"
          "paragraphs repeated within 60 days")
    for path in sys.argv[1:]:
        road = road_opening = 0
        openings, closings, weeklies = set(), set(), 0
        stamps = collections.Counter()
        seen = {}
        told = repeated = 0
        for date, kind, _language, lines in letters(path):
            title, body, footer = paragraphs(lines)
            day = datetime.date.fromisoformat(date)
            for line in footer:
                if line.startswith("Stamped at "):
                    stamps[line] += 1
            if kind == "weekly" and body:
                weeklies += 1
                openings.add(body[0])
                closings.add(body[-1])
            if kind != "daily":
                continue
            if " on the way to " in title and body:
                road += 1
                road_opening += body[0].startswith("On my way to")
            for paragraph in body:
                if len(paragraph) < 40:
                    continue
                told += 1
                last = seen.get(paragraph)
                if last and (day - last).days <= 60:
                    repeated += 1
                seen[paragraph] = day
        top = stamps.most_common(1)[0] if stamps else ("-", 0)
        print(f"{os.path.basename(path)}\t{road_opening / max(road, 1):.0%} of {road}\t"
              f"{len(openings)}/{len(closings)}/{weeklies}\t{len(stamps)}/{sum(stamps.values())} "
              f"({top[1]}× {top[0][11:]})\t{repeated / max(told, 1):.1%}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
