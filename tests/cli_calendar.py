"""vurizazo-cli calendar: every day agrees with the reading of that day alone,
and the spans of months and halls cover each day of the year exactly once.
"""

import datetime
import re
import unittest

from cli_common import days, dotted, run

DAY_KEYS = ["date", "month", "month_name", "day", "quarter", "quarter_day", "hall", "hall_name"]


def calendar(year, *options):
    result = run("calendar", str(year), "--json", *options)
    assert result.code == 0 and result.stderr == "", result.stderr
    return result.json()


def day_from_reading(reading):
    """What a calendar day must hold, taken from the reading of that date."""
    hall = reading["hall"]
    return {
        "date": reading["date"], "month": reading["month"], "month_name": reading["month_name"],
        "day": reading["day"], "quarter": reading["quarter"], "quarter_day": reading["quarter_day"],
        "hall": hall["number"] if hall else None, "hall_name": hall["name"] if hall else None,
    }


class Days(unittest.TestCase):
    def test_each_day_of_2026_agrees_with_the_date_read_alone(self):
        cal = calendar(2026)
        self.assertEqual(cal.written_keys, ["year", "days", "months", "halls"])
        self.assertEqual(cal["year"], 2026)
        self.assertEqual(len(cal["days"]), 365)
        for day in cal["days"]:
            self.assertEqual(day.written_keys, DAY_KEYS)
            self.assertEqual(day, day_from_reading(run("--json", day["date"]).json()))

    def test_days_agree_with_a_batch_of_the_same_year(self):
        # Leap and common years, the edges of the circle and of the supported range.
        for year in (1, 1868, 2000, 2012, 9999):
            with self.subTest(year):
                dates = list(days(datetime.date(year, 1, 1), datetime.date(year, 12, 31)))
                readings = run("--batch", "--json", stdin="".join(dotted(d) + "\n" for d in dates)).json_lines()
                self.assertEqual(calendar(year)["days"], [day_from_reading(r) for r in readings])

    def test_this_year_when_no_year_is_given(self):
        before = datetime.date.today().year
        cal = run("calendar", "--json").json()
        self.assertIn(cal["year"], (before, datetime.date.today().year))


class Spans(unittest.TestCase):
    def check(self, cal, spans_key, value_key, name_key, day_value, day_name):
        spans = cal[spans_key]
        covered = []
        for span in spans:
            first = datetime.date.fromisoformat(span["from"])
            last = datetime.date.fromisoformat(span["to"])
            self.assertLessEqual(first, last, span)
            covered += [(d.isoformat(), span[value_key], span[name_key]) for d in days(first, last)]
        # Every day once, in date order, in a span of its own month (hall).
        self.assertEqual([date for date, _, _ in covered], [day["date"] for day in cal["days"]])
        for (date, value, name), day in zip(covered, cal["days"]):
            self.assertEqual((value, name), (day[day_value], day[day_name]), date)
        # Maximal: two neighbouring spans never share a value.
        for left, right in zip(spans, spans[1:]):
            self.assertNotEqual(left[value_key], right[value_key], (left, right))

    def test_months_and_halls_cover_every_day_once(self):
        for year in (1, 1868, 2000, 2012, 2026, 9999):
            with self.subTest(year):
                cal = calendar(year)
                self.check(cal, "months", "month", "month_name", "month", "month_name")
                self.check(cal, "halls", "hall", "name", "hall", "hall_name")
                self.assertEqual([s.written_keys for s in cal["months"][:1]], [["month", "month_name", "from", "to"]])
                self.assertEqual([s.written_keys for s in cal["halls"][:1]], [["hall", "name", "from", "to"]])

    def test_a_month_may_come_twice_in_a_year(self):
        months = [span["month"] for span in calendar(2026)["months"]]
        self.assertGreater(len(months), len(set(months)))


class Formats(unittest.TestCase):
    def test_csv_holds_the_days_and_the_spans(self):
        cal = calendar(2000)
        result = run("calendar", "2000", "--csv")
        self.assertEqual((result.code, result.stderr), (0, ""))
        header, rows = result.csv_rows()
        self.assertEqual(header, ["kind", "from", "to", "month", "month_name", "day", "quarter", "quarter_day",
                                  "hall", "hall_name"])
        def text(value):
            return "" if value is None else str(value)
        expected = [["day", d["date"], d["date"], text(d["month"]), text(d["month_name"]), text(d["day"]),
                     text(d["quarter"]), text(d["quarter_day"]), text(d["hall"]), text(d["hall_name"])]
                    for d in cal["days"]]
        expected += [["month", s["from"], s["to"], text(s["month"]), text(s["month_name"]), "", "", "", "", ""]
                     for s in cal["months"]]
        expected += [["hall", s["from"], s["to"], "", "", "", "", "", text(s["hall"]), text(s["name"])]
                     for s in cal["halls"]]
        self.assertEqual(rows, expected)

    def test_text_has_a_row_for_every_day_and_every_span(self):
        cal = calendar(2024)
        result = run("calendar", "2024")
        self.assertEqual((result.code, result.stderr), (0, ""))
        lines = result.text.split("\n")
        rows = [line for line in lines if re.match(r"\d\d\.\d\d\.\d{4}  ", line)]
        self.assertEqual([row[:10] for row in rows],
                         [datetime.date.fromisoformat(d["date"]).strftime("%d.%m.%Y") for d in cal["days"]])
        spans = [line for line in lines if re.match(r"  .*\d\d\.\d\d\.\d{4} – \d\d\.\d\d\.\d{4}$", line)]
        self.assertEqual(len(spans), len(cal["months"]) + len(cal["halls"]))


if __name__ == "__main__":
    unittest.main()
