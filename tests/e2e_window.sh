#!/bin/sh
# The real program on a real X server: types a birth date with X key events,
# presses "РАСЧЁТ" with the mouse, reads the six output fields back through the
# clipboard (select all, copy, as a user would), makes the error box appear and
# closes it with Enter, and closes the window as a window manager would.
#
# Usage, under an X server without a window manager (xvfb-run):
#   e2e_window.sh PATH/TO/vurizazo PATH/TO/close_window
set -eu
program=$1
close_window=$2

work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
chmod 700 "$work"

fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    cat "$work/log" >&2
    exit 1
}

"$program" >"$work/log" 2>&1 &
pid=$!

# Finds the one visible window with this exact name, waiting up to $2 seconds.
find_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" >"$work/found" 2>/dev/null || true
    head -n 1 "$work/found"
}

window=$(find_window "Vurizazo duvo" 60)
[ -n "$window" ] || fail "the window did not open"
sleep 0.5

# The window stands where the design puts it, with the design's client area.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "323,0,689,702" ] || fail "window at $X,$Y size ${WIDTH}x$HEIGHT"

# Clicks the middle of a control given by its place in the window.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.2
}

# Types into the field at a place, with real key events.
type_into() {
    click "$1" "$2"
    xdotool type --delay 40 "$3"
    sleep 0.2
}

# Reads a field by selecting its text and copying it; waits for the expected
# text a while, since the copy reaches the clipboard through the X server.
expect_field() {
    name=$1 x=$2 y=$3 expected=$4
    click "$x" "$y"
    xdotool key ctrl+a ctrl+c
    got=""
    tries=0
    while [ $tries -lt 50 ]; do
        got=$(xclip -selection clipboard -o 2>/dev/null || true)
        [ "$got" = "$expected" ] && return 0
        tries=$((tries + 1))
        sleep 0.1
    done
    fail "$name shows '$got', expected '$expected'"
}

# 15 March 1988.
type_into 60 66 15      # Edit2, day
type_into 100 66 3      # Edit3, month
type_into 148 66 1988   # Edit4, year
click 81 264            # Button1, "РАСЧЁТ"

expect_field Edit5 252 66 4        # day of the quarter
expect_field Edit6 396 66 5        # month of the old year
expect_field Edit7 532 66 120      # year of the 144-year circle
expect_field Edit8 624 66 7496     # year from S.M.Z.H.
expect_field Edit9 464 66 8        # year of the 16-year circle
expect_field Edit10 332 66 2       # quarter

# A letter after the day: the error box, captioned with the program's title.
click 60 66
xdotool key End
xdotool type "a"
box=$(find_window vurizazo 30)
[ -n "$box" ] || fail "no error box"
[ "$(xdotool getwindowname "$box")" = "vurizazo" ] || fail "box caption '$(xdotool getwindowname "$box")'"
tries=0
until [ "$(xdotool getwindowfocus)" = "$box" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the error box did not take the keyboard"
    sleep 0.1
done

# Enter closes it, and it does not come back: the release of Enter lands in the
# day field, which still holds 15a.
xdotool key Return
tries=0
while xdotool search --onlyvisible --name '^vurizazo$' >/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the error box is still open (or came back) after Enter"
    sleep 0.1
done
sleep 1
if xdotool search --onlyvisible --name '^vurizazo$' >/dev/null; then
    fail "the error box came back after Enter"
fi
[ "$(xdotool getwindowfocus)" = "$window" ] || fail "the window did not get the keyboard back"

# The program goes on: mend the day to 12 and calculate again. Any key released
# in the field while it holds 15a brings the box back, so the caret goes behind
# the letter with the mouse and the first key deletes it.
click 70 66
xdotool key --delay 40 BackSpace BackSpace BackSpace 1 2
sleep 0.2
if xdotool search --onlyvisible --name '^vurizazo$' >/dev/null; then
    fail "an error box opened while the day was mended"
fi
click 81 264
expect_field Edit5 252 66 1
expect_field Edit8 624 66 7496

# Closing the window ends the program.
"$close_window" "$window" || fail "could not ask the window to close"
tries=0
while kill -0 "$pid" 2>/dev/null && [ $tries -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end when its window was closed"
wait "$pid" || fail "the program ended with status $?"
pid=""
echo "PASS"
