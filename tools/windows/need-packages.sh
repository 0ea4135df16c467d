#!/usr/bin/env bash
# need-packages.sh PACKAGE...
#
# Makes sure the Debian packages are installed: the missing ones are
# installed with apt-get (through sudo when not run as root). Without root
# and without sudo, or when apt-get fails, it stops at once with a message
# that names them, so that a long build never fails half-way for want of one.
set -euo pipefail

need=()
for package in "$@"; do
    dpkg-query -W -f '${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || need+=("$package")
done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
        SUDO="sudo"
    else
        echo "${0##*/}: needs the Debian packages ${need[*]}; as root: apt-get install ${need[*]}" >&2
        exit 1
    fi
fi

echo "== Installing ${need[*]}"
if ! { $SUDO apt-get update -qq &&
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null; }; then
    echo "${0##*/}: could not install the Debian packages ${need[*]}; as root: apt-get install ${need[*]}" >&2
    exit 1
fi
