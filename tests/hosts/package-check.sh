#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with dpkg,
# plays the installed VST3 (/usr/lib/vst3) and LV2 (/usr/lib/lv2) in Ardour
# (ardour-flow.sh), removes it and checks that none of its files are left.
# Needs root, lintian and what ardour-flow.sh needs. The machine's own clap
# library in /opt is set aside meanwhile and put back afterwards.
#
# Usage: tests/hosts/package-check.sh [BUILD_DIR]     (default: build)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "package-check: needs root (dpkg -i)" >&2
    exit 1
fi
# Installed means installed: a package removed earlier may linger in dpkg's
# database as "rc" (removed, its maintainer scripts kept), which is purged.
case "$(dpkg-query -W -f='${Status}' ostinel 2>/dev/null)" in
*" installed") echo "package-check: the ostinel package is already installed; remove it first" >&2; exit 1 ;;
*" config-files") dpkg --purge ostinel >/dev/null ;;
esac

work="$(mktemp -d)"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

aside=""
if [ -e /opt/Tesselby ]; then
    aside="$work/opt-Tesselby"
    mv /opt/Tesselby "$aside"
fi
finish() {
    dpkg --purge ostinel >/dev/null 2>&1 || true
    if [ -n "$aside" ]; then
        rm -rf /opt/Tesselby
        mv "$aside" /opt/Tesselby
    fi
    rm -rf "$work"
}
trap finish EXIT

rm -f "$build"/ostinel_*.deb
cmake --build "$build" --target package >"$work/package.log" 2>&1 || { tail -20 "$work/package.log"; exit 1; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/ostinel_${version}_amd64.deb"
[ -f "$deb" ] || { echo "package-check: no $deb"; ls "$build"/*.deb; exit 1; }
echo "Package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Package Version Architecture Depends

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(grep '^E:' "$work/lintian.log")"
grep -E '^[EW]:' "$work/lintian.log" || true

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; exit 1; }
dpkg -L ostinel >"$work/files"
for path in /usr/lib/vst3/Ostinel.vst3 /usr/lib/lv2/Ostinel.lv2/libOstinel.so /usr/lib/clap/Ostinel.clap /usr/bin/ostinel \
    /usr/share/applications/ostinel.desktop /opt/Tesselby/Ostinel/OSLData.bin; do
    grep -qx "$path" "$work/files" || fail "not in the package: $path"
done

OSTINEL_VST3_BUNDLE=/usr/lib/vst3/Ostinel.vst3 OSTINEL_LV2_BUNDLE=/usr/lib/lv2/Ostinel.lv2 \
    bash "$here/ardour-flow.sh" "$build" || fail "the installed plug-ins in Ardour"

# Purged, as apt purge does: the maintainer scripts CPack adds (an ldconfig
# call) would otherwise stay registered.
dpkg --purge ostinel >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg --purge"; }
# Shared folders (/usr/lib, ...) stay; every file and every folder of its own goes.
while IFS= read -r path; do
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *stinel* ]] || [[ "$path" == *Tesselby* ]]; }; then
        fail "left after dpkg --purge: $path"
    fi
done <"$work/files"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "package build, lintian, install, play and removal: ok"
