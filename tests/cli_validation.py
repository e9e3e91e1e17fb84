"""vurizazo-cli checks what it reads: each message, its exit code, a batch
that mixes good and bad lines, and a batch under hostile input: every kind of
line end, a read that fails, endless input, and lines fed slowly through a pipe.

Exit codes: 0 all answered, 1 a date, year or batch line could not be read,
2 a usage error, a file that cannot be read, output that cannot be written.
"""

import json
import os
import re
import select
import subprocess
import tempfile
import time
import unittest

from cli_common import CLI, run

P = "vurizazo-cli: "
TRY = "Try 'vurizazo-cli --help' for more information."
EXPECTED_FORMS = "expected DD.MM.YYYY or YYYY-MM-DD"
SUPPORTED = "is outside the supported range: years 1 to 9999 are supported"

# (name, arguments, exit code, the messages on stderr: exact text or a pattern)
REFUSED = [
    ("31 February", ["31.02.1990"], 1,
     [P + "'31.02.1990' is not a day of the calendar (February 1990 has days 1 to 28)"]),
    ("29 February of a century that is no leap year", ["29.02.1900"], 1,
     [P + "'29.02.1900' is not a day of the calendar (February 1900 has days 1 to 28)"]),
    ("30 February of a leap year, ISO form", ["1988-02-30"], 1,
     [P + "'1988-02-30' is not a day of the calendar (February 1988 has days 1 to 29)"]),
    ("31 April", ["31.04.2001"], 1,
     [P + "'31.04.2001' is not a day of the calendar (April 2001 has days 1 to 30)"]),
    ("day 0", ["00.01.2000"], 1,
     [P + "'00.01.2000' is not a day of the calendar (January 2000 has days 1 to 31)"]),
    ("month 13", ["15.13.1988"], 1,
     [P + "'15.13.1988' is not a day of the calendar (months are 1 to 12)"]),
    ("32 December, the last month", ["32.12.1990"], 1,
     [P + "'32.12.1990' is not a day of the calendar (December 1990 has days 1 to 31)"]),
    ("slashes", ["15/03/1988"], 1, [P + "'15/03/1988' is not a date: " + EXPECTED_FORMS]),
    ("two-digit year", ["15.03.88"], 1, [P + "'15.03.88' is not a date: " + EXPECTED_FORMS]),
    # A year past 9999 gets the words of year 0 and of the calendar's year 10000.
    ("five-digit year", ["1.1.10000"], 1, [P + "'1.1.10000' " + SUPPORTED]),
    ("five-digit year, ISO form", ["10000-01-01"], 1, [P + "'10000-01-01' " + SUPPORTED]),
    ("five-digit year with a leading zero", ["1.1.01988"], 1, [P + "'1.1.01988' is not a date: " + EXPECTED_FORMS]),
    ("letters after the date", ["15.03.1988x"], 1, [P + "'15.03.1988x' is not a date: " + EXPECTED_FORMS]),
    ("empty text", [""], 1, [P + "'' is not a date: " + EXPECTED_FORMS]),
    ("year 0, before the supported range", ["01.01.0000"], 1, [P + "'01.01.0000' " + SUPPORTED]),
    ("control characters are shown escaped", ["15.03.1988\x1b[2J"], 1,
     [P + "'15.03.1988\\x1b[2J' is not a date: " + EXPECTED_FORMS]),
    ("a long text is cut", ["1" * 200], 1, [P + "'" + "1" * 80 + "...' is not a date: " + EXPECTED_FORMS]),
    ("a name that is not UTF-8", ["--name", b"\xffIvan", "15.03.1988"], 1,
     [P + "--name: '\\xffIvan' is not UTF-8 text"]),
    ("calendar of year 0", ["calendar", "0"], 1, [P + "'0' " + SUPPORTED]),
    ("calendar of year 10000", ["calendar", "10000"], 1, [P + "'10000' " + SUPPORTED]),
    ("calendar of a word", ["calendar", "twenty"], 1,
     [P + "'twenty' is not a year: expected a year from 1 to 9999"]),
    ("calendar of a year with a letter", ["calendar", "2026x"], 1,
     [P + "'2026x' is not a year: expected a year from 1 to 9999"]),
    # Usage errors name the problem and point to --help.
    ("unknown option", ["--bogus"], 2, [re.compile(re.escape(P) + r".*--bogus"), TRY]),
    ("two dates", ["15.03.1988", "16.03.1988"], 2, [re.compile(re.escape(P) + r".*16\.03\.1988"), TRY]),
    ("--raw with two numbers", ["--raw", "1", "2"], 2, [re.compile(re.escape(P) + r"--raw: .*3.*2"), TRY]),
    ("--raw beyond 32 bits", ["--raw", "1", "2", "2147483648"], 2,
     [P + "--raw: '2147483648' is not a decimal 32-bit integer (-2147483648 to 2147483647)", TRY]),
    ("--raw below 32 bits", ["--raw", "-2147483649", "2", "3"], 2,
     [P + "--raw: '-2147483649' is not a decimal 32-bit integer (-2147483648 to 2147483647)", TRY]),
    ("--raw in hexadecimal", ["--raw", "1", "0x10", "3"], 2,
     [P + "--raw: '0x10' is not a decimal 32-bit integer (-2147483648 to 2147483647)", TRY]),
    ("--raw with two signs", ["--raw", "+-5", "3", "1988"], 2,
     [P + "--raw: '+-5' is not a decimal 32-bit integer (-2147483648 to 2147483647)", TRY]),
    ("--raw with two plus signs", ["--raw", "++5", "3", "1988"], 2,
     [P + "--raw: '++5' is not a decimal 32-bit integer (-2147483648 to 2147483647)", TRY]),
    ("--json with --csv", ["--json", "--csv", "15.03.1988"], 2, [P + "give one of --json and --csv", TRY]),
    ("a date with --batch", ["--batch", "-", "--json", "15.03.1988"], 2,
     [P + "give one of DATE, --raw D M Y and --batch", TRY]),
    ("a date with --raw", ["15.03.1988", "--raw", "1", "2", "3"], 2,
     [P + "give one of DATE, --raw D M Y and --batch", TRY]),
    ("--name with --batch", ["--batch", "--json", "--name", "Ivan"], 2,
     [P + "--name does not go with --batch: a batch line gives its name as name,date", TRY]),
    ("--batch without a format", ["--batch"], 2, [P + "--batch writes JSON Lines or CSV: add --json or --csv", TRY]),
    ("calendar with a name", ["calendar", "2026", "--name", "Ivan"], 2,
     [P + "calendar takes a year, and --json, --csv or --ics, only", TRY]),
    ("a batch file that does not exist", ["--batch", "/nonexistent/dates.txt", "--json"], 2,
     [P + "cannot open '/nonexistent/dates.txt': No such file or directory"]),
]

# (name, arguments, the ISO date of the answer)
ACCEPTED = [
    ("one-digit day and month", ["1.3.1988"], "1988-03-01"),
    ("ISO form", ["1988-03-15"], "1988-03-15"),
    ("ISO form with one-digit month and day", ["1988-3-5"], "1988-03-05"),
    ("spaces, tab and CR around", [" \t15.03.1988\r "], "1988-03-15"),
    ("29 February of a leap year", ["29.02.2000"], "2000-02-29"),
    ("the first supported day", ["01.01.0001"], "0001-01-01"),
    ("the last supported day", ["31.12.9999"], "9999-12-31"),
]


class Messages(unittest.TestCase):
    def check_stderr(self, lines, expected):
        self.assertEqual(len(lines), len(expected), lines)
        for line, want in zip(lines, expected):
            if isinstance(want, re.Pattern):
                self.assertRegex(line, want)
            else:
                self.assertEqual(line, want)

    def test_refused_input(self):
        for name, args, code, expected in REFUSED:
            with self.subTest(name):
                result = run(*args)
                self.assertEqual(result.code, code, result.stderr)
                self.assertEqual(result.stdout, b"", "nothing is answered")
                self.check_stderr(result.stderr_lines(), expected)

    def test_accepted_dates(self):
        for name, args, iso in ACCEPTED:
            with self.subTest(name):
                result = run("--json", *args)
                self.assertEqual((result.code, result.stderr), (0, ""))
                self.assertEqual(result.json()["date"], iso)

    def test_raw_takes_the_whole_32_bit_range(self):
        result = run("--raw", "-2147483648", "2147483647", "+0", "--json")
        self.assertEqual((result.code, result.stderr), (0, ""))
        reading = result.json()
        self.assertIsNone(reading["date"])
        self.assertEqual(reading["input"], {"day": -2147483648, "month": 2147483647, "year": 0})

    def test_a_folder_as_batch_file_cannot_be_read(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run("--batch", folder, "--json")
            self.assertEqual(result.code, 2)
            self.assertEqual(result.stderr_lines(), [P + f"cannot read '{folder}': Is a directory"])

    def test_output_that_cannot_be_written(self):
        for args in (["15.03.1988"], ["--help"], ["--version"], ["calendar", "2026", "--csv"]):
            with self.subTest(" ".join(args)):
                with open("/dev/full", "wb") as full:
                    completed = subprocess.run([CLI, *args], stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(completed.returncode, 2)
                self.assertEqual(completed.stderr.decode(), P + "cannot write the output: No space left on device\n")


# A batch mixing every kind of line; line 1 is the header.
MIXED = [
    "name,date",
    "15.03.1988",
    "",
    "Иван,1988-03-15",
    "31.02.1990",
    '"Петров, Пётр",22.09.2012',
    "a,b,c",
    '"x""y",01.01.1800',
    "01.01.0000",
    "not a date",
    '"open,1.1.2000',
    "29.02.2000\r",
    "name,date",
    '"Ива\x00н",15.03.1988',
    # The longest line taken, 64 KiB, and one byte more.
    " " * (65536 - 10) + "15.03.1988",
    " " * (65537 - 10) + "15.03.1988",
]
# The lines answered: (line, name, ISO date).
MIXED_ANSWERS = [
    (2, None, "1988-03-15"),
    (4, "Иван", "1988-03-15"),
    (6, "Петров, Пётр", "2012-09-22"),
    (8, 'x"y', "1800-01-01"),
    (12, None, "2000-02-29"),
    (15, None, "1988-03-15"),
]


def mixed_messages(where):
    return [
        P + f"{where}:3: empty line: expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date",
        P + f"{where}:5: '31.02.1990' is not a day of the calendar (February 1990 has days 1 to 28)",
        P + f"{where}:7: 'a,b,c' has 3 fields: expected a date, or name,date (quote a name that holds a comma)",
        P + f"{where}:9: '01.01.0000' " + SUPPORTED,
        P + f"{where}:10: 'not a date' is not a date: " + EXPECTED_FORMS,
        P + f"{where}:11: '\"open,1.1.2000' is not a CSV line: a quoted field has no closing quote",
        # The header only counts on the first line.
        P + f"{where}:13: 'date' is not a date: " + EXPECTED_FORMS,
        P + f"{where}:14: the name 'Ива\\x00н' holds a NUL byte",
        P + f"{where}:16: the line is longer than 65536 bytes: expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date",
        P + f"{where}: 9 of 15 lines could not be answered",
    ]


class MixedBatch(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.input = "\n".join(MIXED) + "\n"
        # Each good line must be answered in full, as the same date alone is.
        cls.alone = {}
        for _, name, iso in MIXED_ANSWERS:
            args = ["--json", iso] + (["--name", name] if name is not None else [])
            cls.alone[(name, iso)] = run(*args).json()

    def check_answers(self, readings):
        self.assertEqual([(r["line"], r["name"], r["date"]) for r in readings], MIXED_ANSWERS)
        for reading in readings:
            alone = dict(reading)
            del alone["line"]
            self.assertEqual(alone, self.alone[(reading["name"], reading["date"])])

    def test_json_lines_from_stdin(self):
        result = run("--batch", "--json", stdin=self.input)
        self.assertEqual(result.code, 1)
        self.assertEqual(result.stderr_lines(), mixed_messages("<stdin>"))
        self.check_answers(result.json_lines())

    def test_csv_from_a_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "dates.csv")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("\ufeff" + self.input)   # a byte order mark, as spreadsheets write
            result = run("--batch", path, "--csv")
        self.assertEqual(result.code, 1)
        self.assertEqual(result.stderr_lines(), mixed_messages(path))
        header, rows = result.csv_rows()
        self.assertEqual([(r[0], r[1], r[2]) for r in rows],
                         [(str(line), name or "", iso) for line, name, iso in MIXED_ANSWERS])

    def test_an_empty_batch_answers_nothing(self):
        self.assertEqual(run("--batch", "--json").code, 0)
        result = run("--batch", "-", "--csv")
        self.assertEqual((result.code, result.stderr), (0, ""))
        self.assertEqual(result.csv_rows()[1], [])


# One batch in every kind of line end, as editors and spreadsheets write them.
LINES = ["name,date", "15.03.1988", "Иван,1988-03-15", "not a date", "", '"Петров, Пётр",22.09.2012']
LINE_ENDS = [
    ("LF", "\n".join(LINES) + "\n"),
    ("CRLF", "\r\n".join(LINES) + "\r\n"),
    ("CR alone, as old Macintosh CSV files have them", "\r".join(LINES) + "\r"),
    ("mixed", "name,date\r\n15.03.1988\rИван,1988-03-15\nnot a date\r\n\r" + LINES[5]),
]


class LineEnds(unittest.TestCase):
    def test_each_kind_of_line_end_gives_the_same_answers(self):
        for name, text in LINE_ENDS:
            with self.subTest(name):
                result = run("--batch", "--json", stdin=text)
                self.assertEqual(result.code, 1)
                self.assertEqual([(r["line"], r["name"], r["date"]) for r in result.json_lines()],
                                 [(2, None, "1988-03-15"), (3, "Иван", "1988-03-15"), (6, "Петров, Пётр", "2012-09-22")])
                self.assertEqual(result.stderr_lines(), [
                    P + "<stdin>:4: 'not a date' is not a date: " + EXPECTED_FORMS,
                    P + "<stdin>:5: empty line: expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date",
                    P + "<stdin>: 2 of 5 lines could not be answered",
                ])


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM for " + str(pid))


class HostileInput(unittest.TestCase):
    def test_a_failed_read_is_reported_and_never_taken_for_the_end(self):
        # Reading stdin fails with EIO after the given number of bytes (a
        # preloaded library); the input itself has four lines, the second long.
        lines = ["15.03.1988", "1" * 300_000, "16.03.1988", "17.03.1988"]
        text = "".join(line + "\n" for line in lines)
        env = {
            "LD_PRELOAD": os.environ["VURIZAZO_FAILING_READ"],
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0",
        }
        too_long = P + "<stdin>:2: the line is longer than 65536 bytes: " \
                       "expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date"
        failed = P + "cannot read '<stdin>': Input/output error"
        for name, after, answered, messages in [
            ("before anything was read", 0, [], [failed]),
            ("in the second line, before it is too long", 11 + 1000, [1], [failed]),
            ("in the second line, after it is too long", 11 + 100_000, [1], [too_long, failed]),
            ("just before the last line end", len(text) - 1, [1, 3], [too_long, failed]),
        ]:
            with self.subTest(name):
                result = run("--batch", "--json", stdin=text, env=dict(env, FAILING_READ_AFTER=str(after)))
                self.assertEqual(result.code, 2)
                self.assertEqual([r["line"] for r in result.json_lines()], answered)
                self.assertEqual(result.stderr_lines(), messages)
        # The library does fail reads: with it, but nothing to fail, all is answered.
        result = run("--batch", "--json", stdin=text, env=dict(env, FAILING_READ_AFTER=str(len(text))))
        self.assertEqual([r["line"] for r in result.json_lines()], [1, 3, 4])

    def test_endless_input_in_bounded_memory(self):
        # /dev/zero is one line that never ends: reported once, read on in the
        # same few pages until the program is stopped.
        # The sanitizers' own tables take about 12 MB more.
        limit_mb = 64 if os.environ.get("VURIZAZO_SANITIZE") == "ON" else 16
        with tempfile.TemporaryFile() as errors:
            process = subprocess.Popen([CLI, "--batch", "/dev/zero", "--csv"], stdout=subprocess.DEVNULL, stderr=errors)
            try:
                time.sleep(1)
                early = peak_memory_kb(process.pid)
                time.sleep(2)
                late = peak_memory_kb(process.pid)
                self.assertIsNone(process.poll(), "still reading")
            finally:
                process.kill()
                process.wait()
            errors.seek(0)
            self.assertEqual(errors.read().decode(), P + "/dev/zero:1: the line is longer than 65536 bytes: "
                             "expected a date (DD.MM.YYYY or YYYY-MM-DD) or name,date\n")
        self.assertLessEqual(late, limit_mb * 1024)
        self.assertLessEqual(late - early, 1024, "peak memory grows while reading")

    def test_each_line_fed_through_a_pipe_is_answered_before_the_next(self):
        for fmt in ("--json", "--csv"):
            with self.subTest(fmt):
                process = subprocess.Popen([CLI, "--batch", "-", fmt], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                try:
                    got = b""
                    for number, date in enumerate(["15.03.1988", "16.03.1988", "17.03.1988"], start=1):
                        process.stdin.write(date.encode() + b"\n")
                        process.stdin.flush()
                        # The answer (and the CSV header first) must come while the pipe stays open.
                        lines_wanted = number + (fmt == "--csv")
                        deadline = time.monotonic() + 30
                        while got.count(b"\n") < lines_wanted:
                            left = deadline - time.monotonic()
                            self.assertGreater(left, 0, f"no answer to line {number}")
                            if select.select([process.stdout], [], [], left)[0]:
                                chunk = os.read(process.stdout.fileno(), 65536)
                                self.assertTrue(chunk, "the output ended early")
                                got += chunk
                        self.assertEqual(got.count(b"\n"), lines_wanted, "nothing beyond the answers so far")
                    # The end of the input ends the program; communicate() must not touch the closed pipe.
                    process.stdin.close()
                    process.stdin = None
                    rest, errors = process.communicate(timeout=60)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                self.assertEqual((process.returncode, errors, rest), (0, b"", b""))
                if fmt == "--json":
                    self.assertEqual([json.loads(line)["line"] for line in got.splitlines()], [1, 2, 3])

    def test_an_input_left_non_blocking_is_waited_for(self):
        read_end, write_end = os.pipe()
        os.set_blocking(read_end, False)
        process = subprocess.Popen([CLI, "--batch", "--json"], stdin=read_end, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        os.close(read_end)
        try:
            for date in (b"15.03.1988\n", b"16.03.1988\n"):
                time.sleep(0.2)   # the program finds the pipe empty
                os.write(write_end, date)
        finally:
            os.close(write_end)
        out, errors = process.communicate(timeout=60)
        self.assertEqual((process.returncode, errors), (0, b""))
        self.assertEqual(len(out.splitlines()), 2)


if __name__ == "__main__":
    unittest.main()
