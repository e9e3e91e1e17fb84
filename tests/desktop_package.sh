#!/bin/sh
# Builds the Debian package with CPack, checks its control fields (Depends from
# dpkg-shlibdeps, a Maintainer, the version) and its file list, lets apt resolve
# its dependencies without installing, unpacks it into a temporary root and
# starts the unpacked binary under Xvfb for the accessibility run, which types a
# date, presses "РАСЧЁТ" and reads the results back.
# Usage: desktop_package.sh BUILD-DIR VERSION PYTHON ACCESSIBILITY-SCRIPT
set -eu
build=$1
version=$2
python=$3
a11y=$4
id=org.vurizazo.Vurizazo
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log"
    exit 1
}
set -- "$tmp"/out/*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: expected one .deb, found: $*"
    exit 1
fi
deb=$1
echo "built $(basename "$deb")"
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vurizazo ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
field Maintainer | grep -Eq '^[^<>]+ <[^<> ]+@[^<> ]+>$' || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
# dpkg-shlibdeps writes each library package with the lowest version the binary needs.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    case ", $depends," in
        *", $package (>= "*) ;;
        *) fail "Depends lacks $package (>= ...): $depends" ;;
    esac
done

# The files: the binary, the desktop entry, the metainfo and the icons, and the
# library with its headers, CMake package and pkg-config file, all under /usr.
# The CMake package's per-configuration file is named after the build type.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' \
    | sed 's|/VurizazoTargets-[a-z]*\.cmake$|/VurizazoTargets-CONFIG.cmake|' | sort >"$tmp/files"
cat >"$tmp/expected" <<EOF
/usr/bin/vurizazo
/usr/bin/vurizazo-cli
/usr/include/vurizazo/calendar.h
/usr/include/vurizazo/date.h
/usr/include/vurizazo/icalendar.h
/usr/include/vurizazo/reading.h
/usr/include/vurizazo/version.h
/usr/lib/cmake/Vurizazo/VurizazoConfig.cmake
/usr/lib/cmake/Vurizazo/VurizazoConfigVersion.cmake
/usr/lib/cmake/Vurizazo/VurizazoTargets-CONFIG.cmake
/usr/lib/cmake/Vurizazo/VurizazoTargets.cmake
/usr/lib/libvurizazo.so
/usr/lib/libvurizazo.so.${version%%.*}
/usr/lib/libvurizazo.so.$version
/usr/lib/pkgconfig/vurizazo.pc
/usr/share/applications/$id.desktop
/usr/share/bash-completion/completions/vurizazo-cli
/usr/share/icons/hicolor/128x128/apps/$id.png
/usr/share/icons/hicolor/16x16/apps/$id.png
/usr/share/icons/hicolor/24x24/apps/$id.png
/usr/share/icons/hicolor/256x256/apps/$id.png
/usr/share/icons/hicolor/32x32/apps/$id.png
/usr/share/icons/hicolor/48x48/apps/$id.png
/usr/share/icons/hicolor/64x64/apps/$id.png
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/man/man1/vurizazo-cli.1.gz
/usr/share/metainfo/$id.metainfo.xml
EOF
diff -u "$tmp/expected" "$tmp/files" || fail "the package holds other files than expected"

# apt resolves the dependencies against this system without changing it.
if ! apt-get install --simulate -o Debug::NoLocking=1 --no-install-recommends "$deb" >"$tmp/apt.log" 2>&1 \
    || ! grep -q '^Inst vurizazo ' "$tmp/apt.log"; then
    cat "$tmp/apt.log"
    fail "apt cannot install the package"
fi

# Unpacked into a temporary root, the binary runs on the system's Qt.
dpkg-deb --extract "$deb" "$tmp/root"
if file -b "$tmp/root/usr/bin/vurizazo" | grep -q 'not stripped'; then fail "the packaged binary is not stripped"; fi
xvfb-run -a -n 121 -e "$tmp/xvfb.log" -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- \
    "$python" "$a11y" "$tmp/root/usr/bin/vurizazo" --desktop-entry "$tmp/root/usr/share/applications/$id.desktop" \
    || { cat "$tmp/xvfb.log"; fail "the unpacked binary fails the accessibility run"; }

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "package checks passed"
