#!/bin/sh
# Takes a picture of the window after a sample calculation, on a virtual X
# server of its own, and saves it as docs/window.png (or the path given). With
# SCALE=2 the program runs at a scale factor of 2 and the picture keeps its
# device pixels (docs/window-scale2.png by default).
# Usage: [SCALE=2] scripts/screenshot.sh [OUT.png]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
scale=${SCALE:-1}

if [ "${VURIZAZO_SCREENSHOT_INSIDE:-}" != 1 ]; then
    "$root/scripts/ensure-packages.sh"
    build="$root/build/screenshot"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target vurizazo grab_screen
    if [ "$scale" = 1 ]; then default="$root/docs/window.png"; else default="$root/docs/window-scale$scale.png"; fi
    out=${1:-$default}
    case $out in /*) ;; *) out="$(pwd)/$out" ;; esac
    VURIZAZO_SCREENSHOT_INSIDE=1 VURIZAZO_BUILD="$build" VURIZAZO_OUT="$out" \
        exec xvfb-run -a -s "-screen 0 $((1024 * scale))x$((768 * scale + 256))x24 -noreset" "$0"
fi

# From here on: inside the virtual X server. Only the program is scaled; the
# camera grabs device pixels.
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR="$work"
QT_SCALE_FACTOR=$scale "$VURIZAZO_BUILD/app/vurizazo" >"$work/log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vurizazo duvo$' | head -n 1 || true)
if [ -z "$window" ]; then
    echo "The window did not open:" >&2
    cat "$work/log" >&2
    exit 1
fi

# Clicks at the design's coordinates, scaled.
at() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click 1; sleep 0.2; }

at 108 26; xdotool type --delay 40 "Иван Петров"   # name
at 60 66;  xdotool type --delay 40 "15"            # day
at 100 66; xdotool type --delay 40 "3"             # month
at 148 66; xdotool type --delay 40 "1988"          # year
at 81 264                                          # "РАСЧЁТ"
xdotool mousemove 0 $((768 * scale))               # the pointer out of the picture
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$window")"
"$VURIZAZO_BUILD/tests/grab_screen" "$VURIZAZO_OUT" "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "Saved $VURIZAZO_OUT ($WIDTH x $HEIGHT)"
