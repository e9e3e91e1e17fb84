#!/bin/sh
# Builds Vurizazo's benchmarks in Release and runs them; every figure is printed
# with its target. The window benchmarks run on a virtual X server of their own
# (the calculate command and the memory figures on the offscreen platform, as
# the window would run with no display).
#
#   scripts/bench.sh            all benchmarks
#   BUILD_DIR=folder scripts/bench.sh   build somewhere else than build/bench
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
"$root/scripts/ensure-packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVURIZAZO_SANITIZE=OFF >/dev/null
cmake --build "$build" --target bench_reckoning bench_window bench_startup bench_cli bench_json_writers bench_calendar

export LC_ALL=C.UTF-8
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
bench="$build/bench"

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench/bench_reckoning"
"$bench/bench_cli" 200
"$bench/bench_calendar" 200
"$bench/bench_json_writers"
QT_QPA_PLATFORM=offscreen "$bench/bench_window" click
QT_QPA_PLATFORM=offscreen "$bench/bench_window" memory
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$bench/bench_startup" 40
# The print path reads the picture from the screen of the X server.
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$bench/bench_window" print
# The web page in headless Chromium: the size of its files, navigation to the
# first reading, online and offline, a 100 kB name in the address, a typed date
# to its reading, and Lighthouse's desktop and mobile presets
# (web/tests/bench.mjs; Lighthouse from its own pinned npm folder).
BUILD_DIR="$build/web-emscripten" "$root/scripts/build-web.sh" >/dev/null
(cd "$root/web/tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
(cd "$root/web/tests/lighthouse" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
VURIZAZO_WEB_SITE="$build/web-emscripten/site" node "$root/web/tests/bench.mjs"
# The month view after a click, and the .ics made in the page (web/tests/bench-calendar.mjs).
VURIZAZO_WEB_SITE="$build/web-emscripten/site" node "$root/web/tests/bench-calendar.mjs"
