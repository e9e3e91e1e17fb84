"""Running vurizazo-cli in the command-line tests.

CTest hands the program's path in VURIZAZO_CLI. Output is read back with the
standard library's json and csv readers, never by matching text.
"""

import csv
import datetime
import io
import json
import os
import subprocess

CLI = os.environ.get("VURIZAZO_CLI", "vurizazo-cli")

# Every real date of the 144-year circle.
CIRCLE_FIRST = datetime.date(1868, 9, 22)
CIRCLE_LAST = datetime.date(2012, 9, 21)

# The keys of one reading, in the order the program writes them.
READING_KEYS = [
    "name", "date", "input", "smzh_year", "circle_year", "cycle_year", "month", "month_name",
    "day", "quarter", "quarter_day", "before_new_year", "hall", "texts",
]
TEXT_KEYS = ["year", "hall_pair", "quarter", "hall", "quarter_day"]
CSV_COLUMNS = [
    "line", "name", "date", "day_in", "month_in", "year_in", "smzh_year", "circle_year", "cycle_year",
    "month", "month_name", "day", "quarter", "quarter_day", "before_new_year", "hall", "hall_name",
    "hall_pair", "text_year", "text_hall_pair", "text_quarter", "text_hall", "text_quarter_day",
]


class Result:
    def __init__(self, completed):
        self.code = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr.decode("utf-8", "replace")

    @property
    def text(self):
        return self.stdout.decode("utf-8")

    def stderr_lines(self):
        return self.stderr.splitlines()

    def json(self):
        return json.loads(self.stdout, object_pairs_hook=OrderedPairs)

    def json_lines(self):
        return [json.loads(line, object_pairs_hook=OrderedPairs) for line in self.text.split("\n") if line]

    def csv_rows(self):
        """The CSV as a header and a list of rows; the lines must end in CRLF."""
        text = self.text
        assert text == "" or text.endswith("\r\n"), "CSV lines must end in CRLF"
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
        return rows[0], rows[1:]


class OrderedPairs(dict):
    """A JSON object that remembers its keys in the written order."""

    def __init__(self, pairs):
        super().__init__(pairs)
        self.written_keys = [key for key, _ in pairs]


def run(*args, stdin=b"", env=None, timeout=300):
    if isinstance(stdin, str):
        stdin = stdin.encode("utf-8")
    full_env = dict(os.environ)
    full_env.update(env or {})
    completed = subprocess.run([CLI, *args], input=stdin, capture_output=True, env=full_env, timeout=timeout)
    return Result(completed)


def days(first, last):
    day = first
    while day <= last:
        yield day
        if day == datetime.date.max:
            return
        day += datetime.timedelta(days=1)


def dotted(day):
    return day.strftime("%d.%m.") + "%04d" % day.year


def flatten(reading, line=""):
    """A JSON reading as the CSV row the program writes for it (null: empty)."""
    def text(value):
        if value is None:
            return ""
        if value is True:
            return "true"
        if value is False:
            return "false"
        return str(value)

    hall = reading["hall"] or {}
    values = [
        line, reading["name"], reading["date"], reading["input"]["day"], reading["input"]["month"],
        reading["input"]["year"], reading["smzh_year"], reading["circle_year"], reading["cycle_year"],
        reading["month"], reading["month_name"], reading["day"], reading["quarter"], reading["quarter_day"],
        reading["before_new_year"], hall.get("number"), hall.get("name"), hall.get("pair"),
    ] + [reading["texts"][key] for key in TEXT_KEYS]
    return [text(value) for value in values]
