#!/bin/sh
# Builds Vurizazo twice, a normal build and one with AddressSanitizer and
# UndefinedBehaviorSanitizer, in separate folders, and runs every test in both.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-packages.sh"
jobs=$(nproc 2>/dev/null || echo 2)

export LC_ALL=C.UTF-8
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:suppressions=$root/tests/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for variant in normal sanitize; do
    build="$root/build/test-$variant"
    sanitize=OFF
    [ "$variant" = sanitize ] && sanitize=ON
    echo "== $variant build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVURIZAZO_SANITIZE=$sanitize >/dev/null
    cmake --build "$build" -j "$jobs"
    echo "== $variant tests"
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
done
