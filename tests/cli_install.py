"""vurizazo-cli as installed and as linked: no Qt among its libraries and none
of its header-only libraries in the window; the manual page renders without
warnings and, with the README, documents every key the program writes; the bash
completion offers the subcommand, the options and files; `cmake --install`
puts the program, the manual page and the completion in place, and the
installed program runs.

Paths come from CTest: VURIZAZO_CLI, VURIZAZO_WINDOW, VURIZAZO_BUILD_DIR and
VURIZAZO_SOURCE_DIR.
"""

import gzip
import os
import re
import subprocess
import tempfile
import unittest

from cli_common import CLI, CSV_COLUMNS, run

WINDOW = os.environ.get("VURIZAZO_WINDOW", "")
BUILD = os.environ.get("VURIZAZO_BUILD_DIR", "")
SOURCE = os.environ.get("VURIZAZO_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANUAL = os.path.join(SOURCE, "cli", "vurizazo-cli.1")
COMPLETION = os.path.join(SOURCE, "cli", "vurizazo-cli.bash")

# What the program may load: the library, the C and C++ runtimes, and the
# sanitizers' runtimes in a sanitizer build.
ALLOWED_LIBRARIES = re.compile(r"^(libvurizazo\.so\.\d+|libstdc\+\+\.so\.6|libm\.so\.6|libgcc_s\.so\.1|libc\.so\.6"
                               r"|libasan\.so\.\d+|libubsan\.so\.\d+)$")


def output(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, check=True, **kwargs).stdout


def written_keys():
    """Every key and column the program writes."""
    keys = set()

    def walk(value):
        if isinstance(value, dict):
            for key, inner in value.items():
                keys.add(key)
                walk(inner)
        elif isinstance(value, list):
            for inner in value:
                walk(inner)

    walk(run("--batch", "--json", stdin="15.03.1988\n").json_lines())
    walk(run("calendar", "2026", "--json").json())
    keys.update(CSV_COLUMNS)
    keys.update(run("calendar", "2026", "--csv").csv_rows()[0])
    return keys


class Linking(unittest.TestCase):
    def test_the_program_needs_no_qt(self):
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", output("readelf", "-d", CLI))
        self.assertIn("libvurizazo.so.1", needed)
        for library in needed:
            self.assertRegex(library, ALLOWED_LIBRARIES)
        # Nor does anything it loads in turn.
        self.assertNotIn("Qt", output("ldd", CLI))

    def test_the_window_holds_no_code_of_the_command_lines_libraries(self):
        symbols = output("nm", "-C", WINDOW)
        self.assertIn("TForm1::Button1Click", symbols)
        self.assertNotIn("CLI::", symbols)
        self.assertNotIn("rapidjson::", symbols)


class Documentation(unittest.TestCase):
    def test_the_manual_page_renders_without_warnings(self):
        rendered = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", MANUAL], capture_output=True)
        self.assertEqual((rendered.returncode, rendered.stderr), (0, b""))
        text = re.sub(".\b", "", rendered.stdout.decode("utf-8"))   # without the overstrikes of bold
        for section in ("NAME", "SYNOPSIS", "OPTIONS", "JSON", "CSV", "EXIT STATUS"):
            self.assertRegex(text, re.compile("^" + section + "$", re.M))
        # The built, compressed page is the same text.
        with gzip.open(os.path.join(BUILD, "cli", "vurizazo-cli.1.gz"), "rb") as built, open(MANUAL, "rb") as source:
            self.assertEqual(built.read(), source.read())

    def test_every_written_key_is_documented(self):
        with open(MANUAL, encoding="utf-8") as f:
            manual = f.read()
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        section = re.search(r"^## Command line\n(.*?)(?=^## )", readme, re.S | re.M)
        self.assertIsNotNone(section, "the README has no section 'Command line'")
        for key in sorted(written_keys()):
            with self.subTest(key):
                self.assertRegex(manual, r"\b" + re.escape(key) + r"\b")
                self.assertRegex(section.group(1), f'`{key}`|"{key}"')


class Completion(unittest.TestCase):
    def complete(self, *words):
        script = (f'source "{COMPLETION}"\n'
                  'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))\n'
                  '_vurizazo_cli\n'
                  'printf "%s\\n" "${COMPREPLY[@]}"\n'
                  'complete -p vurizazo-cli >&2\n')
        done = subprocess.run(["bash", "-c", script, "bash", *words], capture_output=True, text=True, check=True)
        self.assertIn("-F _vurizazo_cli", done.stderr)
        return sorted(line for line in done.stdout.split("\n") if line)

    def test_offers_the_subcommand_options_and_files(self):
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "dates.txt"), "w").close()
            cases = [
                ("the subcommand", ["vurizazo-cli", ""], ["calendar"]),
                ("an option", ["vurizazo-cli", "--j"], ["--json"]),
                ("every option", ["vurizazo-cli", "--"],
                 sorted(["--name", "--json", "--csv", "--batch", "--raw", "--help", "--version"])),
                ("the calendar's options", ["vurizazo-cli", "calendar", "2026", "--"],
                 ["--csv", "--help", "--ics", "--ics-days", "--json"]),
                ("a file after --batch", ["vurizazo-cli", "--batch", os.path.join(folder, "da")],
                 [os.path.join(folder, "dates.txt")]),
                ("nothing for a name", ["vurizazo-cli", "--name", ""], []),
            ]
            for name, words, expected in cases:
                with self.subTest(name):
                    self.assertEqual(self.complete(*words), expected)


class Install(unittest.TestCase):
    def test_cmake_install_carries_the_program_its_manual_and_completion(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], capture_output=True, check=True)
            for path in ("bin/vurizazo-cli", "share/man/man1/vurizazo-cli.1.gz",
                         "share/bash-completion/completions/vurizazo-cli"):
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
            # The installed program finds the library installed beside it.
            env = {key: value for key, value in os.environ.items() if key != "LD_LIBRARY_PATH"}
            installed = subprocess.run([os.path.join(prefix, "bin", "vurizazo-cli"), "--json", "15.03.1988"],
                                       capture_output=True, env=env)
            self.assertEqual(installed.returncode, 0, installed.stderr)
            self.assertEqual(installed.stdout, run("--json", "15.03.1988").stdout)
            rendered = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man1/vurizazo-cli.1.gz")],
                                      capture_output=True, env=dict(env, MANWIDTH="80", MANPAGER="cat"))
            self.assertEqual(rendered.returncode, 0, rendered.stderr)
            self.assertIn(b"EXIT STATUS", rendered.stdout)


if __name__ == "__main__":
    unittest.main()
