#!/usr/bin/python3
"""Drives Vurizazo from outside the process, the way a screen reader does.

Run it inside a D-Bus session (dbus-run-session --), on an X display or, with
--wayland, under a Wayland compositor of its own. It starts the accessibility
bus, starts the program with Qt's AT-SPI bridge on, then, through AT-SPI only:
checks that the window is a frame named by its title, lists the window's
accessible objects and checks that every field, panel and button is there under
its caption, finds the date fields by name, types a date into them with real
key events, presses "РАСЧЁТ" through its accessible action and reads the six
results and the five panels back.

On X11 it also checks, through the X server, the window's icon and class, which
the desktop uses to match the window with its desktop entry.

With --wayland MODULE the program runs natively on Wayland, with no X server:
a headless weston of the test's own (its runtime folder and socket in a
temporary folder) loads MODULE (tests/tools/weston_test_input.cpp), a seat
whose keys the test presses, since Wayland has no other way to send keys to a
window. After the calculation the compositor's screen must show the window's
client area at its full size, pixel for pixel as the offscreen platform renders
it (--render-window). Then "ПЕЧАТЬ", pressed through AT-SPI, prints to a
cups-pdf printer on a CUPS scheduler of the test's own (--private-cupsd; root
only, else a second window prints through the print command's own steps to a
PDF file), and the printed picture must be that same rendering inside a frame
area of the window's colour. A compositor that cannot start skips the test (exit 77).

Usage: desktop_accessibility.py VURIZAZO [--desktop-entry FILE]
       desktop_accessibility.py VURIZAZO --wayland MODULE --render-window TOOL
           --image-check TOOL [--private-cupsd SCRIPT]
"""

import argparse
import configparser
import fcntl
import glob
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

WINDOW_TITLE = "Vurizazo duvo"

# (role, accessible name) of every control a screen reader must be able to reach.
EXPECTED = [
    ("text", "Ф.И.О."),
    ("text", "Современная дата рождения: день"),
    ("text", "Современная дата рождения: месяц"),
    ("text", "Современная дата рождения: год"),
    ("text", "День четверти"),
    ("text", "Четверть"),
    ("text", "Месяц"),
    ("text", "Лето из 16"),
    ("text", "Лето из 144"),
    ("text", "Лето от С.М.З.Х."),
    ("text", "Характеристика года по Круголету"),
    ("text", "Vurizazo duvo и сущность человека"),
    ("text", "Особенности характера по Небесному Чертогу"),
    ("text", "Характер человека по четвертям месяца"),
    ("text", "Влияние дня четверти"),
    ("push button", "РАСЧЁТ"),
    ("push button", "ПЕЧАТЬ"),
    ("label", "Ф.И.О."),
    ("label", "Современная дата рождения"),
    ("label", "Дата рождения от С.М.З.Х.  "),
    ("label", "День четверти"),
    ("label", "Четверть"),
    ("label", " Месяц"),
    ("label", "Лето из 16"),
    ("label", "Лето из 144"),
    ("label", "Лето от С.М.З.Х."),
    ("label", "Характеристика года по Круголету"),
    ("label", "Vurizazo duvo и сущность человека"),
    ("label", "Особенности характера по Небесному Чертогу"),
    ("label", "Характер человека по четвертям месяца"),
    ("label", "Влияние дня четверти"),
]

# 15 June 1980: year 7488 from S.M.Z.H., 112 of the 144-year circle, 16 of the
# 16-year circle, month 7, quarter 3, day 4 of the quarter.
DATE = [("Современная дата рождения: день", "15"),
        ("Современная дата рождения: месяц", "6"),
        ("Современная дата рождения: год", "1980")]
RESULTS = {
    "День четверти": "4",
    "Месяц": "7",
    "Лето из 144": "112",
    "Лето от С.М.З.Х.": "7488",
    "Лето из 16": "16",
    "Четверть": "3",
}
PANELS = ["Характеристика года по Круголету", "Vurizazo duvo и сущность человека",
          "Особенности характера по Небесному Чертогу", "Характер человека по четвертям месяца",
          "Влияние дня четверти"]

TIMEOUT = 20.0
SKIP = 77
failures = []

# The window's client area in the design, and how many pixels of a picture may
# differ from the reference (a text caret blinks).
CLIENT_SIZE = (689, 702)
CARET_SLACK = 50


class Skip(Exception):
    """The test cannot run on this machine; the message says why."""


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; fails the run after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except GLib.Error:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise SystemExit(f"FAIL: timed out waiting for {what}")
        time.sleep(0.05)


def a11y_bus_owned():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                          Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


def descendants(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def find_window(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and window.name == WINDOW_TITLE:
                return window
    return None


def x_window_id():
    found = subprocess.run(["xdotool", "search", "--name", f"^{WINDOW_TITLE}$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def icon_sizes(window_id):
    """Sizes of the images in the window's _NET_WM_ICON: width, height, pixels, repeated."""
    out = subprocess.run(["xprop", "-id", window_id, "-notype", "32c", "_NET_WM_ICON"],
                         capture_output=True, text=True).stdout
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    sizes, i = [], 0
    while i + 1 < len(values):
        width, height = values[i], values[i + 1]
        sizes.append((width, height))
        i += 2 + width * height
    return sizes


def check_desktop_match(desktop_entry):
    window_id = wait_for("the X window", x_window_id)
    sizes = icon_sizes(window_id)
    check((48, 48) in sizes and (16, 16) in sizes, f"window icon sizes {sizes}: 16x16 and 48x48 expected")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop_entry, encoding="utf-8")
    wm_class = subprocess.run(["xprop", "-id", window_id, "-notype", "WM_CLASS"],
                              capture_output=True, text=True).stdout
    expected_class = entry["Desktop Entry"].get("StartupWMClass", "")
    check(f'"{expected_class}"' in wm_class,
          f"WM_CLASS {wm_class.strip()!r} does not carry StartupWMClass {expected_class!r}")


def type_on_x(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


class Compositor:
    """A headless weston with a seat whose keys the test presses."""

    # Linux input codes of the digit keys.
    KEYS = {"1": 2, "2": 3, "3": 4, "4": 5, "5": 6, "6": 7, "7": 8, "8": 9, "9": 10, "0": 11}

    def __init__(self, module, work):
        if not shutil.which("weston"):
            raise Skip("weston is not installed")
        self.work = work
        self.runtime = os.path.join(work, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = f"vurizazo-test-{os.getpid()}"
        self.pipe = os.path.join(work, "keys")
        self.log = os.path.join(work, "weston.log")
        config = os.path.join(work, "weston.ini")
        with open(config, "w", encoding="utf-8") as ini:
            # No panel, and no on-screen keyboard popping up over the window.
            ini.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff204060\n"
                      "[input-method]\npath=\n")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, VURIZAZO_WESTON_INPUT=self.pipe)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        # --debug lets the test read the screen back (weston-screenshooter).
        command = ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", f"--socket={self.socket}",
                   f"--config={config}", f"--modules={os.path.abspath(module)}", "--width=1280", "--height=1024"]
        with open(self.log, "w", encoding="utf-8") as log:
            self.process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        deadline = time.monotonic() + TIMEOUT
        while not (os.path.exists(os.path.join(self.runtime, self.socket)) and os.path.exists(self.pipe)):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise Skip("weston did not start:\n" + self.log_tail())
            time.sleep(0.05)
        self.keys = open(self.pipe, "w", encoding="ascii")
        print(f"weston {' '.join(command[1:])}: running", flush=True)

    def log_tail(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return "".join(log.readlines()[-15:])
        except OSError:
            return "(no log)"

    def client_env(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket)
        env.pop("DISPLAY", None)
        return env

    def type(self, text):
        for character in text:
            code = self.KEYS[character]
            for state in (1, 0):
                self.keys.write(f"key {code} {state}\n")
                self.keys.flush()
                time.sleep(0.02)

    def screenshot(self):
        """The compositor's whole output as a PNG file."""
        for old in glob.glob(os.path.join(self.work, "wayland-screenshot-*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], cwd=self.work, env=self.client_env(), check=True,
                       stdout=subprocess.DEVNULL, timeout=TIMEOUT)
        shots = glob.glob(os.path.join(self.work, "wayland-screenshot-*.png"))
        if not shots:
            raise SystemExit("FAIL: weston-screenshooter wrote no picture")
        return shots[0]

    def stop(self):
        if getattr(self, "keys", None):
            self.keys.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def image_find(image_check, big, small, tolerance=0):
    """(x, y, differing, outside) of the picture small inside big, or None."""
    found = subprocess.run([image_check, "find", big, small, str(tolerance)], capture_output=True, text=True)
    if found.returncode != 0:
        return None
    x, y, differing, outside = (int(v) for v in found.stdout.split())
    return x, y, differing, outside


class PrintService:
    """A CUPS scheduler of the test's own with a cups-pdf printer as its default."""

    QUEUE = "vurizazo-wayland-pdf"
    PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"

    def __init__(self, script, work):
        self.work = work
        self.pid = None
        self.printed = []
        # Every print test on this machine writes into the same cups-pdf folder.
        self.lock = open("/tmp/vurizazo-e2e-print.lock", "w")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        started = subprocess.run(["sh", "-c", '. "$1"; start_private_cupsd "$2" >&2 || exit 1; echo "$cupsd"',
                                  "sh", script, work], capture_output=True, text=True)
        if started.returncode != 0:
            raise SystemExit("FAIL: no CUPS scheduler: " + started.stderr)
        self.pid = int(started.stdout.split()[-1])
        self.server = os.path.join(work, "cups.sock")
        env = self.env()
        subprocess.run(["lpadmin", "-p", self.QUEUE, "-E", "-v", "cups-pdf:/", "-P", self.PPD], env=env, check=True,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["lpadmin", "-d", self.QUEUE], env=env, check=True)
        self.out = self.output_folder()
        self.start = time.time()

    def env(self):
        env = dict(os.environ, CUPS_SERVER=self.server)
        for name in ("LPDEST", "PRINTER", "CUPS_USER"):
            env.pop(name, None)
        return env

    @staticmethod
    def output_folder():
        """Where cups-pdf writes root's jobs (Out in its configuration)."""
        out = "/var/spool/cups-pdf/${USER}"
        try:
            with open("/etc/cups/cups-pdf.conf", encoding="utf-8") as conf:
                for line in conf:
                    words = line.split(None, 1)
                    if len(words) == 2 and words[0] == "Out":
                        out = words[1].strip()
        except OSError:
            pass
        return out.replace("${HOME}", pwd.getpwnam("root").pw_dir).replace("${USER}", "root")

    def new_pdf(self):
        pdfs = [p for p in glob.glob(os.path.join(self.out, "*.pdf")) if os.path.getmtime(p) >= self.start - 1]
        pdfs = [p for p in pdfs if p not in self.printed]
        for pdf in pdfs:
            if subprocess.run(["pdfinfo", pdf], capture_output=True).returncode == 0:
                self.printed.append(pdf)
                return pdf
        return None

    def stop(self):
        for pdf in self.printed:
            try:
                os.remove(pdf)
            except OSError:
                pass
        if self.pid:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        self.lock.close()


def check_wayland_window(window, compositor, reference, image_check):
    """The window's client area mapped at its full size and drawn as offscreen."""
    extents = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    check((extents.width, extents.height) == CLIENT_SIZE,
          f"the window is {extents.width} x {extents.height}, {CLIENT_SIZE[0]} x {CLIENT_SIZE[1]} expected")
    # The compositor shows the window's last frame; the calculation's may still
    # be on its way. Blending the window onto the screen may round antialiased
    # text by one.
    kept = os.path.join(os.path.dirname(reference), "screen.png")

    def on_screen():
        shutil.copy(compositor.screenshot(), kept)
        found = image_find(image_check, kept, reference, tolerance=1)
        return found if found and found[2] <= CARET_SLACK else None

    found = wait_for("the window's client area on the compositor's screen as the offscreen platform renders it",
                     on_screen)
    x, y, differing, _ = found
    print(f"  on the compositor's screen at {x},{y}: {differing} pixels differ from the offscreen rendering",
          flush=True)


def check_wayland_print(by_name, checks, compositor):
    """"ПЕЧАТЬ" prints the window's own rendering, its frame area in the window's colour.

    With no print service of the test's own, a second window on the compositor
    prints through the print command's own steps to a PDF file instead."""
    service, reference, image_check, work = checks.get("service"), checks["reference"], checks["image_check"], \
        checks["work"]
    if service:
        button = by_name[("push button", "ПЕЧАТЬ")]
        action = button.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
        pdf = wait_for("the printed PDF", service.new_pdf, timeout=90)
    else:
        print("  no CUPS scheduler of the test's own (it needs root): printing to a PDF file", flush=True)
        pdf = os.path.join(work, "printed.pdf")
        # Under the leak checker, Mesa's EGL driver is gone by the check: only
        # the slow unwinder finds the library that its suppression names.
        asan = os.environ.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0"
        subprocess.run([checks["render_window"], pdf] + [typed for _, typed in DATE], check=True,
                       env=dict(compositor.client_env(), QT_QPA_PLATFORM="wayland", LC_ALL="C.UTF-8",
                                ASAN_OPTIONS=asan.lstrip(":")),
                       timeout=60)
    print(f"  printed to {pdf}", flush=True)
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    pages = [line.split(":", 1)[1].strip() for line in info.splitlines() if line.startswith("Pages:")]
    check(pages == ["1"], f"the print has {pages} pages, one expected")
    listed = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout.splitlines()[2:]
    if not check(len(listed) == 1, f"the page holds {len(listed)} images, one expected"):
        return
    prefix = os.path.join(work, "printed")
    subprocess.run(["pdfimages", "-png", pdf, prefix], check=True)
    printed = prefix + "-000.png"
    # Each picture gets its own 8-bit colour table, chosen from its own colours,
    # so a colour may come out a unit or two apart.
    found = image_find(image_check, printed, reference, tolerance=4)
    if not check(found is not None, "the printed picture does not hold the window's rendering"):
        return
    x, y, differing, outside = found
    width, height = (int(v) for v in listed[0].split()[3:5])
    print(f"  printed picture {width} x {height}: the window's client area at {x},{y}, {differing} pixels differ "
          f"from the offscreen rendering, {outside} pixels of the frame area are not the window's colour", flush=True)
    check(differing <= CARET_SLACK, f"the printed window differs from the offscreen rendering in {differing} pixels")
    check(outside == 0, f"{outside} pixels of the printed frame area are not the window's colour")


def run(program, desktop_entry, compositor=None, checks=None):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    type_text = type_on_x
    if compositor:
        env = dict(compositor.client_env(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="wayland",
                   LC_ALL="C.UTF-8")
        if checks.get("service"):
            env = dict(env, CUPS_SERVER=checks["service"].server)
        type_text = compositor.type
    app = subprocess.Popen([program], env=env)
    try:
        window = wait_for("the window on the accessibility bus", lambda: find_window(app.pid))
        print(f"window {window.name!r}: role {window.getRoleName()}", flush=True)
        # Screen readers announce a top-level window by its role and title.
        check(window.getRoleName() == "frame", f"the window has the role {window.getRoleName()!r}, not 'frame'")
        # Screen readers announce a top-level window by its role and title.
        check(window.getRoleName() == "frame", f"the window has the role {window.getRoleName()!r}, not 'frame'")

        objects = [(o.getRoleName(), o.name, o) for o in descendants(window)]
        for role, name, _ in objects:
            print(f"  {role}: {name!r}")
        by_name = {}
        for role, name in EXPECTED:
            found = [o for r, n, o in objects if r == role and n == name]
            if check(len(found) == 1, f"{role} {name!r} found {len(found)} times, once expected"):
                by_name[(role, name)] = found[0]
        for role, name, o in objects:
            states = o.getState()
            if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING):
                check(name.strip() != "", f"focusable {role} without a name")
        if failures:
            return

        for name, typed in DATE:
            field = by_name[("text", name)]
            check(field.getState().contains(pyatspi.STATE_EDITABLE), f"{name!r} is not editable")
            field.queryComponent().grabFocus()
            wait_for(f"focus in {name!r}", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
            type_text(typed)
            wait_for(f"{typed!r} in {name!r}", lambda: text_of(field) == typed)

        button = by_name[("push button", "РАСЧЁТ")]
        action = button.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
        if not check("Press" in actions, f"РАСЧЁТ offers the actions {actions}, no Press"):
            return
        action.doAction(actions.index("Press"))

        outputs = {name: by_name[("text", name)] for name in RESULTS}
        wait_for("the results", lambda: all(text_of(o) for o in outputs.values()))
        for name, expected in RESULTS.items():
            shown = text_of(outputs[name])
            check(shown == expected, f"{name!r} shows {shown!r}, expected {expected!r}")
        for name in PANELS:
            shown = text_of(by_name[("text", name)])
            print(f"  {name}: {shown[:60]!r}...")
            check(shown.strip() != "", f"panel {name!r} is empty after the calculation")

        if compositor:
            check_wayland_window(window, compositor, checks["reference"], checks["image_check"])
            check_wayland_print(by_name, checks, compositor)
        elif desktop_entry:
            check_desktop_match(desktop_entry)
    finally:
        app.send_signal(signal.SIGTERM)
        try:
            app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--desktop-entry")
    parser.add_argument("--wayland", metavar="MODULE")
    parser.add_argument("--render-window")
    parser.add_argument("--image-check")
    parser.add_argument("--private-cupsd")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vzwayland.")
    compositor = None
    checks = {"work": work, "image_check": args.image_check}
    launcher = None
    finished = False
    try:
        if args.wayland:
            # Nothing of an X server: the program and the accessibility bus see
            # only the compositor.
            os.environ.pop("DISPLAY", None)
            reference = os.path.join(work, "offscreen.png")
            subprocess.run([args.render_window, reference] + [typed for _, typed in DATE], check=True,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8"))
            checks["reference"] = reference
            checks["render_window"] = args.render_window
            try:
                compositor = Compositor(args.wayland, work)
            except Skip as reason:
                print(f"SKIP: {reason}", flush=True)
                finished = True
                return SKIP
            if args.private_cupsd and os.geteuid() == 0 and os.path.exists("/usr/sbin/cupsd"):
                # The scheduler's filters run as lp and must reach its folder.
                os.chmod(work, 0o755)
                os.mkdir(os.path.join(work, "cups"))
                checks["service"] = PrintService(args.private_cupsd, os.path.join(work, "cups"))

        # The accessibility bus, as a desktop session starts it; the registry
        # daemon comes up on it by D-Bus activation.
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        wait_for("the accessibility bus", a11y_bus_owned)
        run(args.program, args.desktop_entry, compositor, checks)
        finished = True
    finally:
        if launcher:
            os.killpg(launcher.pid, signal.SIGTERM)
            launcher.wait()
        if checks.get("service"):
            checks["service"].stop()
        if compositor:
            if failures:
                print("---- weston.log\n" + compositor.log_tail(), flush=True)
            compositor.stop()
        if args.wayland and (failures or not finished):
            print(f"the pictures compared are kept in {work}", flush=True)
        else:
            shutil.rmtree(work, ignore_errors=True)

    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        return 1
    print("accessibility checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
