"""vurizazo-cli calendar --ics: the iCalendar file read back by two independent
parsers, Python's icalendar and libical (through tests/tools/ics_read.cpp), and
held against the calendar's own JSON; the lines as RFC 5545 asks for them; the
UIDs stable and unique; ranges of years.

Needs python3-icalendar (Debian) and the ics_read tool, whose path CTest hands
over in VURIZAZO_ICS_READ.
"""

import datetime
import os
import re
import subprocess
import unittest

import icalendar

from cli_common import days, run

ICS_READ = os.environ.get("VURIZAZO_ICS_READ", "ics_read")
ONE_DAY = datetime.timedelta(days=1)
THIS_YEAR = datetime.date.today().year


def ics(*args):
    result = run("calendar", *args)
    assert result.code == 0 and result.stderr == "", (args, result.code, result.stderr)
    return result.stdout


def iso(text):
    return datetime.date.fromisoformat(text)


def python_events(data):
    """(uid, first, last, summary, description, transp) of each event, as icalendar reads them."""
    calendar = icalendar.Calendar.from_ical(data)
    events = []
    for event in calendar.walk("VEVENT"):
        first = event["DTSTART"].dt
        assert type(first) is datetime.date and event["DTSTART"].params["VALUE"] == "DATE", event
        assert isinstance(event["DTSTAMP"].dt, datetime.datetime) and event["DTSTAMP"].dt.utcoffset() == datetime.timedelta(0)
        if "DTEND" in event:
            assert type(event["DTEND"].dt) is datetime.date and event["DTEND"].params["VALUE"] == "DATE", event
            last = event["DTEND"].dt - ONE_DAY
        else:
            # Only where the day after the last would have no four-digit year.
            last = first + (event["DURATION"].dt - ONE_DAY)
            assert last == datetime.date.max, event
        events.append((str(event["UID"]), first, last, str(event["SUMMARY"]), str(event.get("DESCRIPTION", "")),
                       str(event["TRANSP"])))
    return calendar, events


def libical_events(data):
    """The same tuples as libical reads them, and its calendar line."""
    done = subprocess.run([ICS_READ], input=data, capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr.decode("utf-8", "replace")
    head, events = None, []
    for line in done.stdout.decode("utf-8").split("\n"):
        if not line:
            continue
        fields = line.split("\t")
        if fields[0] == "calendar":
            head = fields[1:]
            continue
        _, uid, first, end, kind, stamp, transp, summary, description = fields
        assert kind == "date" and re.fullmatch(r"\d{8}T\d{6}Z", stamp), line
        last = datetime.date.max if end == "10000-01-01" else iso(end) - ONE_DAY
        events.append((uid, iso(first), last, summary, description, transp))
    return head, events


def physical_lines(data):
    assert data.endswith(b"\r\n"), "the file ends with CRLF"
    lines = data[:-2].split(b"\r\n")
    for line in lines:
        assert b"\n" not in line and b"\r" not in line, f"a line break that is not CRLF: {line!r}"
    return lines


class Parsers(unittest.TestCase):
    """Both parsers read the same events, and the events say what the calendar says."""

    @classmethod
    def setUpClass(cls):
        cls.data = ics("2026", "--ics", "--ics-days")
        cls.calendar, cls.events = python_events(cls.data)
        cls.head, cls.libical = libical_events(cls.data)
        cls.json = run("calendar", "2026", "--json").json()

    def kind(self, kind):
        return [e for e in self.events if e[0].startswith(kind + "-")]

    def test_the_two_parsers_agree_on_every_event(self):
        self.assertEqual(self.libical, self.events)
        self.assertEqual(len(self.events), len(set(e[0] for e in self.events)), "UIDs are unique")
        self.assertTrue(all(e[5] == "TRANSPARENT" for e in self.events), "every event is free time")
        self.assertEqual(self.head, [self.calendar["VERSION"], self.calendar["PRODID"],
                                     self.calendar["X-WR-CALNAME"]])
        self.assertEqual(self.calendar["VERSION"], "2.0")
        self.assertRegex(self.calendar["PRODID"], r"^-//Vurizazo//Vurizazo \d+\.\d+\.\d+//RU$")
        self.assertEqual(str(self.calendar["X-WR-CALNAME"]), "Славянское летоисчисление 2026")

    def test_month_and_hall_spans_cover_each_day_of_the_year_once(self):
        year_days = [d["date"] for d in self.json["days"]]
        for kind, spans, key in (("month", self.json["months"], "month"), ("hall", self.json["halls"], "hall")):
            with self.subTest(kind):
                events = self.kind(kind)
                covered = [d.isoformat() for e in events for d in days(e[1], e[2]) if d.year == 2026]
                self.assertEqual(covered, year_days)
                # Cut to the year, the events are the calendar's spans; only the
                # first and the last may reach beyond it.
                cut = [(max(e[1], datetime.date(2026, 1, 1)).isoformat(), min(e[2], datetime.date(2026, 12, 31)).isoformat(),
                        int(e[0].split("-")[2].split("@")[0])) for e in events]
                self.assertEqual(cut, [(s["from"], s["to"], s[key]) for s in spans])
                for e in events[1:-1]:
                    self.assertEqual((e[1].year, e[2].year), (2026, 2026), e)

    def test_summaries_name_the_month_the_hall_and_its_patron(self):
        months = {s["from"]: s for s in self.json["months"]}
        for uid, first, _, summary, _, _ in self.kind("month"):
            span = months[max(first, datetime.date(2026, 1, 1)).isoformat()]
            self.assertEqual(summary, f"{span['month_name']}, {span['month']}-й месяц", uid)
        # The patron is the one the hall's own reading names in its heading.
        halls = {s["from"]: s for s in self.json["halls"]}
        for uid, first, _, summary, _, _ in self.kind("hall"):
            span = halls[max(first, datetime.date(2026, 1, 1)).isoformat()]
            heading = run("--json", span["from"]).json()["texts"]["hall"]
            patron = re.match(r" Чертог \S+ \(Бог - Покровитель ([^)]+)\): ", heading).group(1)
            self.assertEqual(summary, f"Чертог {span['name']} (Бог-Покровитель {patron.title()})", uid)

    def test_one_event_a_day_and_the_new_year(self):
        day_events = self.kind("day")
        self.assertEqual([(e[1], e[2]) for e in day_events], [(iso(d["date"]), iso(d["date"])) for d in self.json["days"]])
        for event, day in zip(day_events, self.json["days"]):
            self.assertEqual(event[3], f"{day['day']} {day['month_name']} · Чертог {day['hall_name']}")
            self.assertTrue(event[4].startswith(f"Четверть {day['quarter']}, день четверти {day['quarter_day']}. "),
                            event)
        new_year = run("--json", "2026-09-22").json()
        self.assertEqual([e[1:4] for e in self.kind("newyear")],
                         [(datetime.date(2026, 9, 22), datetime.date(2026, 9, 22),
                           f"Новолетие, лето {new_year['smzh_year']} от С.М.З.Х.")])
        self.assertEqual(run("--json", "2026-09-21").json()["smzh_year"], new_year["smzh_year"] - 1)


class Lines(unittest.TestCase):
    def test_crlf_ends_and_75_octet_folds_that_keep_characters_whole(self):
        data = ics("2026", "--ics", "--ics-days")
        lines = physical_lines(data)
        folded = [i for i, line in enumerate(lines) if line.startswith(b" ")]
        self.assertTrue(folded, "some lines are folded")
        for line in lines:
            self.assertLessEqual(len(line), 75, line)
            line.decode("utf-8")   # a fold inside a character would leave a broken piece
        # A Cyrillic summary long enough to fold comes back whole.
        longest = max((e for e in python_events(data)[1]), key=lambda e: len(e[3].encode("utf-8")))
        self.assertGreater(len(b"SUMMARY:" + longest[3].encode("utf-8")), 75)
        self.assertRegex(longest[3], "^Чертог")
        # A line is folded only when it must be, and as late as a whole character allows.
        for i in folded:
            self.assertGreaterEqual(len(lines[i - 1]), 72, lines[i - 1])

    def test_text_values_are_escaped(self):
        data = ics("2026", "--ics", "--ics-days").decode("utf-8")
        unfolded = data.replace("\r\n ", "")
        self.assertIn("SUMMARY:Гэйлетъ\\, 4-й месяц\r\n", unfolded)
        self.assertRegex(unfolded, r"DESCRIPTION:Четверть \d\\, день четверти \d+\. Лето \d+ от С\.М\.З\.Х\.\r\n")
        for line in unfolded.split("\r\n"):
            if line.startswith(("SUMMARY:", "DESCRIPTION:", "X-WR-CALNAME:")):
                self.assertNotRegex(re.sub(r"\\.", "", line.split(":", 1)[1]), "[,;\\\\]", line)


class Uids(unittest.TestCase):
    def test_stable_between_runs_and_between_files_of_neighbouring_years(self):
        strip = lambda data: re.sub(rb"DTSTAMP:\d{8}T\d{6}Z\r\n", b"", data)
        first = ics("2026", "--ics", "--ics-days")
        self.assertEqual(strip(ics("2026", "--ics", "--ics-days")), strip(first))
        # A span over New Year is the same event in the file of either year and
        # in the file of both, so importing them all adds it once.
        one = {e[0]: e for e in python_events(ics("2026", "--ics"))[1]}
        next_year = {e[0]: e for e in python_events(ics("2027", "--ics"))[1]}
        both = {e[0]: e for e in python_events(ics("2026..2027", "--ics"))[1]}
        shared = set(one) & set(next_year)
        self.assertTrue(shared, "a span runs over New Year")
        self.assertEqual({uid: both[uid] for uid in one}, one)
        self.assertEqual({uid: both[uid] for uid in next_year}, next_year)
        self.assertEqual(set(both), set(one) | set(next_year))


class Ranges(unittest.TestCase):
    def test_a_range_holds_each_day_of_each_year_once(self):
        _, events = python_events(ics("2026..2028", "--ics", "--ics-days"))
        self.assertEqual([e[1] for e in events if e[0].startswith("day-")],
                         list(days(datetime.date(2026, 1, 1), datetime.date(2028, 12, 31))))
        self.assertEqual([e[1] for e in events if e[0].startswith("newyear-")],
                         [datetime.date(y, 9, 22) for y in (2026, 2027, 2028)])
        for kind in ("month", "hall"):
            covered = [d for e in events if e[0].startswith(kind + "-") for d in days(e[1], e[2]) if 2026 <= d.year <= 2028]
            self.assertEqual(covered, list(days(datetime.date(2026, 1, 1), datetime.date(2028, 12, 31))), kind)
        calendar = icalendar.Calendar.from_ical(ics("2026..2028", "--ics"))
        self.assertEqual(str(calendar["X-WR-CALNAME"]), "Славянское летоисчисление 2026–2028")

    def test_the_first_and_last_supported_years_and_this_year(self):
        # Spans are cut at 1 January 1 and 31 December 9999; the day after the
        # last has no four-digit year, so that event gives its length instead.
        for args, first, last in ((["1", "--ics"], datetime.date(1, 1, 1), None),
                                  (["9999", "--ics-days"], None, datetime.date.max),
                                  (["--ics"], datetime.date(THIS_YEAR, 1, 1), datetime.date(THIS_YEAR, 12, 31))):
            with self.subTest(args):
                data = ics(*args)
                _, events = python_events(data)
                self.assertEqual(libical_events(data)[1], events)
                if first:
                    self.assertLessEqual(min(e[1] for e in events), first)
                    self.assertEqual(min(e[1] for e in events) == first, args[0] == "1")
                if last:
                    self.assertGreaterEqual(max(e[2] for e in events), last)
        self.assertIn(b"DURATION:P1D\r\n", ics("9999", "--ics-days"))

    def test_refused(self):
        cases = [
            ("--ics with --json", ["calendar", "2026", "--ics", "--json"], 2, "give one of --json, --csv and --ics"),
            ("--ics with --csv", ["--csv", "calendar", "2026", "--ics"], 2, "give one of --json, --csv and --ics"),
            ("--ics-days with --json", ["calendar", "2026", "--ics-days", "--json"], 2,
             "give one of --json, --csv and --ics"),
            ("a range without --ics", ["calendar", "2026..2028", "--json"], 2, "a range of years goes with --ics only"),
            ("--ics for a date", ["--ics", "15.03.1988"], 2, "--ics"),
            ("a range backwards", ["calendar", "2028..2026", "--ics"], 1,
             "'2028..2026' is not a range of years: 2028 comes after 2026"),
            ("a range beyond the last year", ["calendar", "2026..10000", "--ics"], 1,
             "'2026..10000': '10000' is outside the supported range: years 1 to 9999 are supported"),
            ("a range with one end", ["calendar", "2026..", "--ics"], 1,
             "'2026..': '' is not a year: expected a year from 1 to 9999"),
            ("year 0", ["calendar", "0", "--ics"], 1,
             "'0' is outside the supported range: years 1 to 9999 are supported"),
            ("a word", ["calendar", "twenty", "--ics"], 1, "'twenty' is not a year: expected a year from 1 to 9999"),
        ]
        for name, args, code, message in cases:
            with self.subTest(name):
                result = run(*args)
                self.assertEqual((result.code, result.stdout), (code, b""), result.stderr)
                self.assertIn(message, result.stderr_lines()[0])

    def test_output_that_cannot_be_written_stops_a_long_range(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([os.environ.get("VURIZAZO_CLI", "vurizazo-cli"), "calendar", "1..9999", "--ics-days"],
                                  stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"cannot write the output", done.stderr)


if __name__ == "__main__":
    unittest.main()
