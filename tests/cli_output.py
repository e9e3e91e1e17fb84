"""What vurizazo-cli writes: the JSON keys and their order, CSV that a CSV
reader gives back as the same values, the Russian text with the window's
captions and headings, wrapping on a terminal only, --raw, --name and today.
"""

import datetime
import fcntl
import os
import pty
import struct
import subprocess
import termios
import unittest

from cli_common import CLI, CSV_COLUMNS, READING_KEYS, TEXT_KEYS, flatten, run

HEADINGS = [
    "Характеристика года по Круголету",
    "Vurizazo duvo и сущность человека",
    "Характер человека по четвертям месяца",
    "Особенности характера по Небесному Чертогу",
    "Влияние дня четверти",
]
# The six numbers in the window's order (Edit5..Edit10) with their captions.
NUMBERS = [
    ("День четверти", "quarter_day"),
    ("Месяц", "month"),
    ("Лето из 144", "circle_year"),
    ("Лето от С.М.З.Х.", "smzh_year"),
    ("Лето из 16", "cycle_year"),
    ("Четверть", "quarter"),
]

# Dates where a reading is missing or an edge of the circle or of a month lies.
SPECIAL_DATES = {
    "15.03.1988": "an ordinary date",
    "22.09.1868": "the first day of the circle",
    "21.09.1868": "the day before the circle: no year reading",
    "21.09.2012": "the last day of the circle",
    "22.09.2012": "the day after the circle: no year reading",
    "02.11.1965": "the 41st day of a month: no quarter-day reading",
    "22.09.1999": "a 42nd day: no quarter nor quarter-day reading",
    "01.08.1990": "hall pair 8, whose reading holds double quotes",
    "01.01.0001": "the first supported day",
    "31.12.9999": "the last supported day",
}


def text_sections(text):
    """The text output as: the lines before the first heading, and for each
    heading the lines under it up to the next blank line."""
    lines = text.split("\n")
    head = []
    sections = {}
    at = 0
    while at < len(lines) and lines[at] not in HEADINGS:
        head.append(lines[at])
        at += 1
    while at < len(lines):
        heading = lines[at]
        at += 1
        body = []
        while at < len(lines) and lines[at] != "":
            body.append(lines[at])
            at += 1
        sections[heading] = body
        at += 1
    return head, sections


def run_on_terminal(args, columns, env_columns=None):
    """Runs the program with stdout on a pseudo-terminal `columns` wide."""
    main, secondary = pty.openpty()
    fcntl.ioctl(secondary, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    env = {key: value for key, value in os.environ.items() if key != "COLUMNS"}
    if env_columns is not None:
        env["COLUMNS"] = str(env_columns)
    process = subprocess.Popen([CLI, *args], stdout=secondary, stderr=subprocess.PIPE, env=env)
    os.close(secondary)
    output = b""
    while True:
        try:
            chunk = os.read(main, 65536)
        except OSError:   # EIO once the program has closed the terminal
            break
        if not chunk:
            break
        output += chunk
    os.close(main)
    _, errors = process.communicate(timeout=60)
    assert process.returncode == 0, errors
    return output.decode("utf-8").replace("\r\n", "\n")


class Json(unittest.TestCase):
    def test_keys_are_written_in_the_documented_order(self):
        reading = run("--json", "15.03.1988").json()
        self.assertEqual(reading.written_keys, READING_KEYS)
        self.assertEqual(reading["input"].written_keys, ["day", "month", "year"])
        self.assertEqual(reading["hall"].written_keys, ["number", "name", "pair"])
        self.assertEqual(reading["texts"].written_keys, TEXT_KEYS)
        line = run("--batch", "--json", stdin="15.03.1988\n").json_lines()[0]
        self.assertEqual(line.written_keys, ["line"] + READING_KEYS)

    def test_the_worked_example(self):
        reading = run("--json", "15.03.1988").json()
        self.assertEqual(
            {key: reading[key] for key in READING_KEYS if key != "texts"},
            {"name": None, "date": "1988-03-15", "input": {"day": 15, "month": 3, "year": 1988},
             "smzh_year": 7496, "circle_year": 120, "cycle_year": 8, "month": 5, "month_name": "Дайлетъ",
             "day": 14, "quarter": 2, "quarter_day": 4, "before_new_year": True,
             "hall": {"number": 9, "name": "Волка", "pair": 5}})
        for key in TEXT_KEYS:
            self.assertTrue(reading["texts"][key].startswith(" "), key)

    def test_a_year_outside_the_circle_has_a_null_year_text_and_is_no_error(self):
        for date in ("21.09.1868", "22.09.2012", "01.01.0001"):
            with self.subTest(date):
                result = run("--json", date)
                self.assertEqual((result.code, result.stderr), (0, ""))
                texts = result.json()["texts"]
                self.assertIsNone(texts["year"])
                self.assertIsInstance(texts["hall"], str)

    def test_raw_goes_through_the_windows_arithmetic(self):
        checked = run("--json", "15.03.1988").json()
        raw = run("--json", "--raw", "15", "3", "1988").json()
        self.assertIsNone(raw["date"])
        del checked["date"], raw["date"]
        self.assertEqual(raw, checked)
        # A day that no calendar has still gets the window's answer.
        result = run("--json", "--raw", "45", "13", "1988")
        self.assertEqual((result.code, result.stderr), (0, ""))
        self.assertEqual(result.json()["input"], {"day": 45, "month": 13, "year": 1988})

    def test_today_when_no_date_is_given(self):
        before = datetime.date.today().isoformat()
        reading = run("--json").json()
        after = datetime.date.today().isoformat()
        self.assertIn(reading["date"], (before, after))


class Csv(unittest.TestCase):
    def test_rows_read_back_as_the_json_values(self):
        dates = "".join(f"{date}\n" for date in SPECIAL_DATES) + '"Петров, Пётр ""Пётр""",15.03.1988\n'
        readings = run("--batch", "--json", stdin=dates).json_lines()
        header, rows = run("--batch", "--csv", stdin=dates).csv_rows()
        self.assertEqual(header, CSV_COLUMNS)
        self.assertEqual(len(rows), len(readings))
        for row, reading in zip(rows, readings):
            with self.subTest(reading["date"]):
                self.assertEqual(row, flatten(reading, str(reading["line"])))
        # The quoting was put to work: a text with quotes, a name with a comma and quotes.
        self.assertTrue(any('"' in field for row in rows for field in row[18:]))
        self.assertEqual(rows[-1][1], 'Петров, Пётр "Пётр"')

    def test_one_date_with_a_name_across_lines(self):
        name = 'Иван "Ваня",\nПетров'
        header, rows = run("--csv", "--name", name, "15.03.1988").csv_rows()
        self.assertEqual(header, CSV_COLUMNS)
        self.assertEqual(rows, [flatten(run("--json", "--name", name, "15.03.1988").json())])
        self.assertEqual(rows[0][1], name)

    def test_name_cells(self):
        # (what the name is, the name, its cell as a CSV reader gives it back)
        # A text that a spreadsheet would take for a formula gets a quote in front;
        # a line break alone is enough to quote the cell.
        for what, name, cell in [
            ("plain", "Иван Петров", "Иван Петров"),
            ("a line break alone", "Иван\nПетров", "Иван\nПетров"),
            ("a carriage return alone", "Иван\rПетров", "Иван\rПетров"),
            ("a formula", "=1+2", "'=1+2"),
            ("a function after @", "@SUM(A1)", "'@SUM(A1)"),
            ("a formula with quotes", '=HYPERLINK("http://example.org/?"&A2)', '\'=HYPERLINK("http://example.org/?"&A2)'),
            ("a plus", "+1", "'+1"),
            ("a minus", "-1+1", "'-1+1"),
            ("a tab first", "\t=1", "'\t=1"),
            ("a carriage return first", "\r=1", "'\r=1"),
            ("a formula sign later only", "Иван=1", "Иван=1"),
            ("a space before the formula", " =1", " =1"),
        ]:
            with self.subTest(what):
                result = run("--csv", "--name", name, "15.03.1988")
                self.assertEqual((result.code, result.stderr), (0, ""))
                _, rows = result.csv_rows()
                self.assertEqual(len(rows), 1)
                self.assertEqual(rows[0][1], cell)
                # JSON keeps the name as given.
                self.assertEqual(run("--json", "--name", name, "15.03.1988").json()["name"], name)
        # In a batch, where names come from other people, too.
        _, rows = run("--batch", "--csv", stdin='"=1+2",15.03.1988\n@x,16.03.1988\n').csv_rows()
        self.assertEqual([row[1] for row in rows], ["'=1+2", "'@x"])

    def test_negative_numbers_stay_numbers(self):
        _, rows = run("--csv", "--raw", "-5", "-13", "-1988").csv_rows()
        reading = run("--json", "--raw", "-5", "-13", "-1988").json()
        self.assertEqual(rows, [flatten(reading)])
        self.assertEqual(rows[0][3:6], ["-5", "-13", "-1988"])


class Text(unittest.TestCase):
    def test_captions_numbers_and_headings_in_a_pipe(self):
        for date, what in SPECIAL_DATES.items():
            with self.subTest(what):
                reading = run("--json", "--name", "Иван Петров", date).json()
                result = run("--name", "Иван Петров", date)
                self.assertEqual((result.code, result.stderr), (0, ""))
                head, sections = text_sections(result.text)
                hall = reading["hall"]
                month = f"{reading['month']} ({reading['month_name']})"
                self.assertEqual(head, [
                    "Ф.И.О.: Иван Петров",
                    f"Современная дата рождения: {date}",
                    "Дата рождения от С.М.З.Х.",
                ] + [f"  {caption}: {month if key == 'month' else reading[key]}" for caption, key in NUMBERS] + [
                    f"Небесный Чертог: {hall['number']} (Чертог {hall['name']}), пара {hall['pair']}",
                    "",
                ])
                self.assertEqual(list(sections), HEADINGS)
                for heading, key in zip(HEADINGS, TEXT_KEYS):
                    text = reading["texts"][key]
                    # Unwrapped in a pipe: the text exactly; a missing one leaves a note, never a blank.
                    self.assertEqual(len(sections[heading]), 1)
                    if text is not None:
                        self.assertEqual(sections[heading][0], text)
                    else:
                        self.assertRegex(sections[heading][0], r"^\S.*нет")

    def test_the_year_note_names_the_circle(self):
        _, sections = text_sections(run("21.09.1868").text)
        self.assertIn("22.09.1868–21.09.2012", sections[HEADINGS[0]][0])

    def test_raw_shows_the_three_numbers(self):
        head, _ = text_sections(run("--raw", "45", "13", "1988").text)
        self.assertEqual(head[0], "Современная дата рождения: день 45, месяц 13, год 1988")

    def test_wrapped_to_the_terminal_at_spaces(self):
        reading = run("--json", "01.08.1990").json()
        for name, columns, env_columns, width in [
            ("the terminal's width", 40, None, 40),
            ("COLUMNS before the terminal's width", 40, 60, 60),
        ]:
            with self.subTest(name):
                _, sections = text_sections(run_on_terminal(["01.08.1990"], columns, env_columns))
                self.assertEqual(list(sections), HEADINGS)
                lines = [line for body in sections.values() for line in body]
                self.assertLessEqual(max(len(line) for line in lines), width)
                self.assertGreater(max(len(line) for line in lines), width - 15)
                for heading, key in zip(HEADINGS, TEXT_KEYS):
                    # Joined at the spaces where they were broken, the lines give the text back.
                    self.assertEqual(" ".join(sections[heading]), reading["texts"][key])
                self.assertGreater(len(sections[HEADINGS[0]]), 5)


if __name__ == "__main__":
    unittest.main()
