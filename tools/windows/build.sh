#!/usr/bin/env bash
# build.sh: builds the Windows VST3 plug-in and Standalone on this Debian
# machine (cross-compiled with MinGW-w64, the "windows" preset) and checks that
# they load nothing but Windows' own DLLs.
#
#   tools/windows/build.sh            static libpng/libjpeg from apt-get source
#   OSTINEL_WINDOWS_SOURCES=DIR tools/windows/build.sh
#                                     from .dsc files already downloaded in DIR
#
# Results: build-windows/modules/Ostinel_artefacts/Release/VST3/Ostinel.vst3
# (a bundle: Contents/x86_64-win/Ostinel.vst3) and .../Standalone/Ostinel.exe.
set -euo pipefail
cd "$(dirname "$0")/../.."

# ccache shares the framework's objects with the Linux build of this checkout
# (the build machine's ostinel-artwork is built beside build/, see
# resources/HostArtwork.cmake).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

start=$(date +%s)
tools/windows/build-deps.sh ${OSTINEL_WINDOWS_SOURCES:+--sources "$OSTINEL_WINDOWS_SOURCES"} build-windows-deps
cmake --preset windows >/dev/null
cmake --build --preset windows -j"${JOBS:-$(nproc)}"

artefacts=build-windows/modules/Ostinel_artefacts/Release
tools/windows/check-imports.sh "$artefacts/Standalone/Ostinel.exe" \
    "$artefacts/VST3/Ostinel.vst3/Contents/x86_64-win/Ostinel.vst3"
echo "== Windows build took $(( $(date +%s) - start )) s"
