#!/bin/sh
# Builds the web page: the core compiled to WebAssembly with emscripten, the
# page's own files and its icons, into one folder that any static host can
# serve as it is (build/web/site, or $BUILD_DIR/site). The last step of the
# build writes the service worker with the hash of that build and the
# precompressed files (scripts/finish-web-site.sh).
#
#   scripts/build-web.sh               into build/web
#   BUILD_DIR=folder scripts/build-web.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/web}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root/scripts/ensure-packages.sh"

# Debian's emscripten: its JavaScript optimiser needs acorn from Debian's Node
# modules, and it compiles against the prebuilt libraries of its own read-only
# cache.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build" -j "$jobs" --target web_site
echo "$build/site"
