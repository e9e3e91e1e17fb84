#!/bin/sh
# Installs the library from a build folder into a temporary prefix, then builds a
# user's program against it twice, once through find_package(Vurizazo) and once
# through pkg-config, and runs both.
#   library_consumer.sh BUILD_DIR SOURCE_DIR [EXTRA_CXX_FLAGS]
set -eu
build=$1
source=$2
flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

for component in Runtime Development; do
    cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
libdir=$(dirname "$(find "$prefix" -name 'libvurizazo.so.*' -type f | head -n 1)")
test -f "$prefix/include/vurizazo/reading.h"

echo "== find_package(Vurizazo)"
cmake -S "$source/tests/consumer" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"

echo "== pkg-config vurizazo"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
c++ -std=c++17 $flags "$source/tests/consumer/main.cpp" -o "$work/pc-consumer" \
    $(pkg-config --cflags --libs vurizazo) -Wl,-rpath,"$libdir"
"$work/pc-consumer"

# The package's version is the library's.
test "$(pkg-config --modversion vurizazo)" = "$("$work/pc-consumer" | cut -d' ' -f4)"
