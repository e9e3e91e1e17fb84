#!/bin/sh
# Pictures of the web page at 360, 768 and 1280 pixels wide, for the README:
# builds the site, then runs the browser test of the three widths with its
# pictures going to docs/web-360.png, docs/web-768.png and docs/web-1280.png.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/web}
BUILD_DIR="$build" "$root/scripts/build-web.sh" >/dev/null
(cd "$root/web/tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
VURIZAZO_WEB_SITE="$build/site" VURIZAZO_WEB_SCREENSHOTS="$root/docs" VURIZAZO_ENGINES=chromium \
    node --test --test-name-pattern='horizontal scrolling' "$root/web/tests/page.test.mjs"
