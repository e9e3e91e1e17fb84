#!/bin/sh
# Finishes a built web site for publishing (the last step of the web_site
# target, which scripts/build-web.sh builds; the browser tests run it on a
# changed copy, as a second build):
# - writes the service worker, sw.js, from web/site/sw.js with the list of the
#   site's files and a cache name made of a hash of their contents (and of the
#   worker's own text), so that every new build is taken up by the browsers
#   that keep the old one;
# - writes a precompressed .gz and .br beside each file that compresses, for
#   static hosts that send them as they are: the .gz by zopfli, a gzip
#   encoder that spends more time to write a tenth fewer bytes than gzip -9,
#   read by every gzip decoder; the .br by brotli at its best.
#
#   scripts/finish-web-site.sh SITE-FOLDER
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:?usage: finish-web-site.sh SITE-FOLDER}
cd "$site"
rm -f ./*.gz ./*.br sw.js

# Every file of the site, in byte order, except the worker itself.
files=$(LC_ALL=C ls -1 | grep -v -e '^sw\.js$')
hash=$( { for f in $files; do printf '%s\n' "$f"; cat "$f"; done; cat "$root/web/site/sw.js"; } \
    | sha256sum | cut -c1-16)
list=$(for f in $files; do printf "'%s', " "$f"; done | sed 's/, $//')
sed -e "s/@CONTENT_HASH@/$hash/" -e "s/@FILES@/$list/" "$root/web/site/sw.js" > sw.js
grep -q "vurizazo-$hash" sw.js

# PNG and WebAssembly are sent compressed too where it pays: the module
# shrinks to a third; the icons, already compressed, are left as they are.
for f in $files sw.js; do
    case "$f" in
    *.png) continue ;;
    esac
    zopfli "$f"
    brotli -q 11 -k -f "$f"
done
echo "$hash"
