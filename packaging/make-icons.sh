#!/bin/sh
# Renders the PNG icons from the SVG beside them. Run it after every change of
# the SVG and keep the PNGs with it; a test checks that they still match.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -eu
icons=$(cd "$(dirname "$0")/icons" && pwd)
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/org.vurizazo.Vurizazo.svg" -o "$icons/org.vurizazo.Vurizazo-$size.png"
done
