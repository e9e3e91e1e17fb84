#!/usr/bin/python3
"""Drives Vurizazo from outside the process, the way a screen reader does.

Run it on an X display inside a D-Bus session (xvfb-run ... dbus-run-session --).
It starts the accessibility bus, starts the program with Qt's AT-SPI bridge on,
then, through AT-SPI only: lists the window's accessible objects and checks that
every field, panel and button is there under its caption, finds the date fields
by name, types a date into them with real key events, presses "РАСЧЁТ" through
its accessible action and reads the six results and the five panels back.
Through the X server it also checks the window's icon and class, which the
desktop uses to match the window with its desktop entry.

Usage: desktop_accessibility.py VURIZAZO [--desktop-entry FILE]
"""

import argparse
import configparser
import os
import signal
import subprocess
import sys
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
failures = []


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


def run(program, desktop_entry):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    app = subprocess.Popen([program], env=env)
    try:
        window = wait_for("the window on the accessibility bus", lambda: find_window(app.pid))
        print(f"window {window.name!r}: role {window.getRoleName()}", flush=True)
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
            subprocess.run(["xdotool", "type", "--delay", "40", typed], check=True)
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

        if desktop_entry:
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
    args = parser.parse_args()

    # The accessibility bus, as a desktop session starts it; the registry daemon
    # comes up on it by D-Bus activation.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        wait_for("the accessibility bus", a11y_bus_owned)
        run(args.program, args.desktop_entry)
    finally:
        os.killpg(launcher.pid, signal.SIGTERM)
        launcher.wait()

    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        return 1
    print("accessibility checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
