#!/bin/sh
# Builds Vurizazo and starts it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-packages.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build/release" --target vurizazo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: start it under a virtual X server with: xvfb-run -a -s '-screen 0 1280x1024x24' $0" >&2
    exit 1
fi
exec "$root/build/release/app/vurizazo"
