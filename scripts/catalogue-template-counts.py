#!/usr/bin/env python3
"""Counts the stock formulas of the year and month-quarter readings.

A review aid for whoever edits the catalogue prose, not a test: it shows how
often the readings fall back on the same sentence shapes (an opening "Рожденные",
a closing "Пусть", the same moral down a column of the circle), so that an edit
can be judged by more than a feeling. It reads the catalogue sources as they
stand; pass other source files to count a draft instead.

    scripts/catalogue-template-counts.py [--year FILE] [--quarter FILE] [--columns]
"""

import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

YEAR_ROW = re.compile(r'\{(\d+),\s*"((?:[^"\\]|\\.)*)",\s*\n\s*"((?:[^"\\]|\\.)*)"\}', re.M)
QUARTER_ROW = re.compile(r'\{(\d+),\s*QuarterSelector::(\w+),\s*\n\s*"((?:[^"\\]|\\.)*)"\}', re.M)


def unescape(literal):
    return literal.replace('\\"', '"').replace("\\\\", "\\")


def year_entries(path):
    rows = [(int(n), unescape(t), unescape(p)) for n, t, p in YEAR_ROW.findall(path.read_text(encoding="utf-8"))]
    if len(rows) != 144:
        sys.exit(f"{path}: found {len(rows)} year rows, expected 144")
    return rows


def quarter_entries(path):
    rows = [(int(m), s, unescape(p)) for m, s, p in QUARTER_ROW.findall(path.read_text(encoding="utf-8"))]
    if len(rows) != 45:
        sys.exit(f"{path}: found {len(rows)} month-quarter rows, expected 45")
    return rows


def sentences(prose):
    # A full stop, "!" or "?" followed by a space and a capital letter ends a sentence.
    return [s.strip() for s in re.split(r"(?<=[.!?])\s+(?=[А-ЯЁA-Z«\"])", prose) if s.strip()]


def words(text):
    return re.findall(r"[а-яё]+", text.lower())


BORN = re.compile(r"\b(рожденн|родивш)", re.I)
WEAKNESS = re.compile(r"\b(слабость их|их слабость)\b", re.I)
CLOSE_LET = re.compile(r"^Пусть\b")
CLOSE_SHOULD = re.compile(r"^(Им|Стоит им|Полезно им|Следует им|Важно им)\s+(стоит|полезно|следует|важно)\b|^(Стоит|Полезно|Следует|Важно) им\b")
KNOW_HOW = re.compile(r"\bумеют\b", re.I)
ADVICE = re.compile(r"\bСовет им\b")
GIVES_PEOPLE = re.compile(r"\b(дает|дарит|рождает)\b[^.]*\bлюдей\b", re.I)
CLOSE_QUARTER = re.compile(r"^(Им стоит|Стоит|Им полезно)\b")

# Figures of the sixteen columns of the circle (entry n, n+16, ...), with the
# stems of the images and morals that have tended to recur down a column.
COLUMN_IMAGES = {
    1: ("путь", ["дорог", "троп", "шаг"]),
    2: ("жрец", ["служ", "тайн", "гордын"]),
    3: ("дева", ["мечт", "чист", "забот"]),
    4: ("мир", ["порядок", "поряд", "устро"]),
    5: ("свиток", ["знан", "слов", "книг"]),
    6: ("феникс", ["пепл", "возрожд", "сгора"]),
    7: ("лис", ["хитр", "во благо", "лукав"]),
    8: ("дракон", ["сокровищ", "мощ", "власт"]),
    9: ("змей", ["кож", "мудр", "сбрас"]),
    10: ("орел", ["гнезд", "высот", "внизу"]),
    11: ("дельфин", ["волн", "легк", "игр"]),
    12: ("конь", ["отдых", "скач", "загнать"]),
    13: ("пес", ["верн", "предан", "охран"]),
    14: ("тур", ["уступ", "упрям", "упорн"]),
    15: ("дом", ["очаг", "кров", "уют"]),
    16: ("храм", ["молитв", "свят", "покой"]),
}


def count_years(rows):
    closing = [sentences(p)[-1] for _, _, p in rows]
    return {
        "a «Рожденные / Родившиеся» sentence": sum(1 for _, _, p in rows if BORN.search(p)),
        "the «Слабость их / Их слабость» formula": sum(1 for _, _, p in rows if WEAKNESS.search(p)),
        "a closing «Пусть…»": sum(1 for s in closing if CLOSE_LET.search(s)),
        "a closing «Им стоит / полезно / следует / важно»": sum(1 for s in closing if CLOSE_SHOULD.search(s)),
        "«умеют»": sum(1 for _, _, p in rows if KNOW_HOW.search(p)),
        "«Совет им»": sum(1 for _, _, p in rows if ADVICE.search(p)),
    }


def count_quarters(rows):
    return {
        "an opening «дает / дарит / рождает людей»": sum(1 for _, _, p in rows if GIVES_PEOPLE.search(sentences(p)[0])),
        "a closing «Им стоит / Стоит / Им полезно»": sum(1 for _, _, p in rows if CLOSE_QUARTER.search(sentences(p)[-1])),
    }


def column_report(rows):
    lines = []
    for column, (figure, stems) in COLUMN_IMAGES.items():
        members = [r for r in rows if (r[0] - 1) % 16 + 1 == column]
        found = []
        for stem in stems:
            hits = [n for n, _, p in members if stem in p.lower()]
            found.append(f"{stem} {len(hits)}/9")
        lines.append(f"  column {column:2} ({figure}): " + ", ".join(found))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--year", type=Path, default=ROOT / "catalogues/year_catalogue.cpp")
    parser.add_argument("--quarter", type=Path, default=ROOT / "catalogues/quarter_catalogue.cpp")
    parser.add_argument("--columns", action="store_true", help="also list recurring images down each column")
    args = parser.parse_args()

    years = year_entries(args.year)
    print("Year readings (144), entries with:")
    for what, n in count_years(years).items():
        print(f"  {n:3}  {what}")
    print("Month-quarter readings (45), entries with:")
    for what, n in count_quarters(quarter_entries(args.quarter)).items():
        print(f"  {n:3}  {what}")
    if args.columns:
        print("Images down the columns of the circle (entries of the column that hold the stem):")
        print("\n".join(column_report(years)))


if __name__ == "__main__":
    main()
