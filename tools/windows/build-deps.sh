#!/usr/bin/env bash
# build-deps.sh [--sources DIR] [--tests] PREFIX
#
# Builds the image libraries the framework needs for the Windows build, as
# static MinGW-w64 libraries installed into PREFIX (PREFIX/include, PREFIX/lib):
# libpng (source package libpng1.6) and libjpeg (source package libjpeg-turbo).
#
# Why: Debian's framework package removes the framework's own copies of zlib,
# libpng and libjpeg and always uses the system's libraries. Debian ships zlib
# built for MinGW (libz-mingw-w64-dev) but not the other two, so they are built
# here, from Debian's own source packages rather than from upstream tarballs:
# apt checks the files against the archive's signed indexes, and Debian's
# patches (security fixes included) are applied by dpkg-source, so the Windows
# binaries carry the same library code as the Linux ones.
#
# Without --sources the script adds a deb-src entry for bookworm (file
# /etc/apt/sources.list.d/ostinel-sources.sources, needs root), runs
# apt-get update and downloads the newest source packages with apt-get source.
# With --sources DIR it uses the .dsc files and tarballs already in DIR
# (dpkg-source still checks each tarball against the checksums in its .dsc).
#
# --tests adds GoogleTest (source package googletest), for the test programs
# of the Windows build; Debian has no MinGW build of it either.
#
# Nothing is done when PREFIX already holds the libraries at the versions
# about to be built (PREFIX/share/ostinel-deps/versions).
#
# Environment: OSTINEL_DEPS_WORK (the work folder, default a temporary one,
# removed at the end), JOBS (parallel compile jobs, default all cores).
set -euo pipefail

usage() {
    echo "usage: $0 [--sources DIR] [--tests] PREFIX" >&2
    exit 2
}

SOURCES=""
TESTS=""
while [ $# -gt 0 ]; do
    case $1 in
        --sources) [ $# -ge 2 ] || usage; SOURCES=$(realpath "$2"); shift 2 ;;
        --tests) TESTS=yes; shift ;;
        -h|--help) usage ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || usage
mkdir -p "$1"
PREFIX=$(realpath "$1")

HERE=$(cd "$(dirname "$0")" && pwd)
TOOLCHAIN="$HERE/../../cmake/mingw-w64-x86_64.cmake"
JOBS=${JOBS:-$(nproc)}
PACKAGES=(libpng1.6 libjpeg-turbo)
[ -z "$TESTS" ] || PACKAGES+=(googletest)
STAMP="$PREFIX/share/ostinel-deps/versions"

SUDO=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then SUDO="sudo"; fi

# The cross compiler and the tools this script calls; apt only runs when one
# of them is missing.
"$HERE/need-packages.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    libz-mingw-w64-dev cmake ninja-build dpkg-dev xz-utils

# The .dsc of a source package in a folder (the newest when there are several).
dsc_in() {
    local found
    found=$(ls "$1/$2"_*.dsc 2>/dev/null | sort -V | tail -n 1)
    [ -n "$found" ] || { echo "no $2_*.dsc in $1" >&2; exit 1; }
    echo "$found"
}

dsc_version() { sed -n 's/^Version: *//p' "$1" | head -n 1; }

add_source_entry() {
    local list=/etc/apt/sources.list.d/ostinel-sources.sources
    local entry
    # bookworm-security and bookworm-updates carry the fixed versions.
    entry=$(cat <<'EOF'
# Source packages for the Windows build's libraries (tools/windows/build-deps.sh).
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
)
    if [ "$(cat "$list" 2>/dev/null)" != "$entry" ]; then
        echo "== Adding $list"
        echo "$entry" | $SUDO tee "$list" >/dev/null
    fi
    echo "== apt-get update"
    $SUDO apt-get update -qq
}

# Versions of a source package that apt knows of, newest first.
apt_source_versions() {
    apt-cache showsrc --only-source "$1" | sed -n 's/^Version: *//p' | sort -Vru
}

stamp_text() {
    local package
    for package in "${PACKAGES[@]}"; do echo "$package ${VERSION[$package]}"; done
}

already_built() {
    [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$(stamp_text)" ] &&
        [ -f "$PREFIX/lib/libpng16.a" ] && [ -f "$PREFIX/lib/libjpeg.a" ] && [ -f "$PREFIX/include/jpegint.h" ] &&
        { [ -z "$TESTS" ] || [ -f "$PREFIX/lib/libgtest.a" ]; }
}

declare -A VERSION
if [ -n "$SOURCES" ]; then
    for package in "${PACKAGES[@]}"; do
        VERSION[$package]=$(dsc_version "$(dsc_in "$SOURCES" "$package")")
    done
else
    add_source_entry
    for package in "${PACKAGES[@]}"; do
        VERSION[$package]=$(apt_source_versions "$package" | head -n 1)
        [ -n "${VERSION[$package]}" ] || { echo "apt knows no source package $package" >&2; exit 1; }
    done
fi
if already_built; then
    echo "== $PREFIX already has $(stamp_text | paste -sd' ')"
    exit 0
fi

if [ -n "${OSTINEL_DEPS_WORK:-}" ]; then
    WORK=$(realpath -m "$OSTINEL_DEPS_WORK")
    rm -rf "$WORK"
    mkdir -p "$WORK"
else
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
fi

cd "$WORK"
if [ -n "$SOURCES" ]; then
    for package in "${PACKAGES[@]}"; do
        dsc=$(dsc_in "$SOURCES" "$package")
        echo "== Unpacking $(basename "$dsc")"
        dpkg-source -x "$dsc" "$package" >/dev/null
    done
else
    for package in "${PACKAGES[@]}"; do
        # apt checks every file against the signed index and unpacks with
        # dpkg-source, which applies Debian's patches. A mirror may list a
        # version (a fresh security update) before it serves its files: the
        # next older version is taken then.
        VERSION[$package]=""
        for version in $(apt_source_versions "$package"); do
            echo "== apt-get source $package=$version"
            rm -rf "download-$package"
            mkdir -p "download-$package"
            # apt downloads as its unprivileged user where that user can
            # write the folder (otherwise it warns and downloads as root).
            if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
                chmod 755 "$WORK"
                chown _apt "download-$package"
            fi
            if (cd "download-$package" && apt-get source -qq "$package=$version" >/dev/null); then
                VERSION[$package]=$version
                break
            fi
            echo "   (not downloadable; trying an older version)"
        done
        [ -n "${VERSION[$package]}" ] || { echo "no version of $package could be downloaded" >&2; exit 1; }
        mv "download-$package/$(cd "download-$package" && ls -d */ | head -n 1)" "$package"
    done
    if already_built; then
        echo "== $PREFIX already has $(stamp_text | paste -sd' ')"
        exit 0
    fi
fi

cmake_cross() {
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DOSTINEL_WINDOWS_DEPS="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        "$@" >/dev/null
}

echo "== libjpeg-turbo ${VERSION[libjpeg-turbo]}"
# Static libjpeg only: no TurboJPEG API, no programs. No SIMD: its assembly
# needs nasm, and the plug-in only decodes JPEG images it might be given, never
# in real time.
cmake_cross libjpeg-turbo build-jpeg \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF
cmake --build build-jpeg --target jpeg-static -j"$JOBS"
# Its install rules have no components and would want every program built:
# the library, its headers and pkg-config file are copied as they would be,
# with jpegint.h as Debian's libjpeg62-turbo-dev has it (the framework's
# loader includes the library's internal declarations).
install -d "$PREFIX/lib/pkgconfig" "$PREFIX/include"
install -m 644 build-jpeg/libjpeg.a "$PREFIX/lib/"
install -m 644 build-jpeg/pkgscripts/libjpeg.pc "$PREFIX/lib/pkgconfig/"
install -m 644 build-jpeg/jconfig.h libjpeg-turbo/jerror.h libjpeg-turbo/jmorecfg.h libjpeg-turbo/jpeglib.h \
    libjpeg-turbo/jpegint.h "$PREFIX/include/"

echo "== libpng ${VERSION[libpng1.6]}"
# Against MinGW's zlib (found through the toolchain's search roots).
cmake_cross libpng1.6 build-png \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=ON
cmake --build build-png -j"$JOBS"
cmake --install build-png >/dev/null

if [ -n "$TESTS" ]; then
    echo "== googletest ${VERSION[googletest]}"
    # GoogleTest's own threads use winpthreads (the posix compiler flavour),
    # linked statically like everything else.
    cmake_cross googletest build-gtest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF
    cmake --build build-gtest -j"$JOBS"
    cmake --install build-gtest >/dev/null
fi

# What the framework's build needs, and nothing a Windows binary would load.
for file in lib/libpng16.a lib/libjpeg.a include/png.h include/jpeglib.h include/jpegint.h; do
    [ -f "$PREFIX/$file" ] || { echo "missing $PREFIX/$file after the build" >&2; exit 1; }
done
rm -rf "$PREFIX/bin" "$PREFIX/share/man" "$PREFIX/share/doc"

mkdir -p "$(dirname "$STAMP")"
stamp_text >"$STAMP"
echo "== Installed into $PREFIX: $(paste -sd' ' "$STAMP")"
