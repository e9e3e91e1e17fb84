#!/bin/sh
# Installs the build into a temporary root the way a distribution would
# (prefix /usr, DESTDIR) and checks what the desktop sees: every file in its
# standard place, the desktop entry and the AppStream metainfo valid and
# pointing at each other, at the binary and at the icon, each PNG of the size
# its folder says, and the entry's name and comment in Russian with an English
# fallback.
# Usage: desktop_install.sh BUILD-DIR
set -eu
build=$1
id=org.vurizazo.Vurizazo
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" || {
    cat "$tmp/install.log"
    exit 1
}

entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for file in usr/bin/vurizazo "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$root/$file" ] || fail "$file not installed"
done
[ -x "$root/usr/bin/vurizazo" ] || fail "usr/bin/vurizazo is not executable"

# Each PNG is the size its folder names; 48x48, the size menus ask for first, must be there.
pngs=0
for png in "$root"/usr/share/icons/hicolor/*/apps/"$id".png; do
    [ -f "$png" ] || continue
    pngs=$((pngs + 1))
    folder=$(basename "$(dirname "$(dirname "$png")")")
    size=$(file -b "$png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    [ "$size" = "$folder" ] || fail "icon in $folder is ${size:-not a PNG}"
done
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$id.png" ] || fail "no 48x48 PNG icon"
echo "$pngs PNG icons installed"

desktop-file-validate "$entry" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
# The tree check also follows the metainfo's launchable to the desktop entry.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), expected $id"
[ "$(key Exec)" = vurizazo ] || fail "Exec=$(key Exec) does not start the installed binary"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launches no $id.desktop"
grep -q "<binary>vurizazo</binary>" "$metainfo" || fail "metainfo provides no vurizazo binary"

# Russian name and comment, with the untranslated keys as the English fallback.
for name in Name Comment GenericName; do
    [ -n "$(key "$name")" ] || fail "no $name"
    [ -n "$(key "$name\\[ru\\]")" ] || fail "no ${name}[ru]"
done
key 'Comment\[ru\]' | grep -qP '\p{Cyrillic}' || fail "Comment[ru] is not in Russian"
if key Comment | grep -qP '\p{Cyrillic}'; then fail "the English Comment holds Cyrillic"; fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "install checks passed"
