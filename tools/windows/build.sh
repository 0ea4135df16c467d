#!/usr/bin/env bash
# build.sh: builds the Windows VST3 and CLAP plug-ins and the Standalone on
# this Debian machine (cross-compiled with MinGW-w64, the "windows" preset) and
# checks that they load nothing but Windows' own DLLs.
#
#   tools/windows/build.sh            static libpng/libjpeg from apt-get source
#   OSTINEL_WINDOWS_SOURCES=DIR tools/windows/build.sh
#                                     from .dsc files already downloaded in DIR
#   OSTINEL_WINDOWS_TESTS=1 tools/windows/build.sh
#                                     also builds GoogleTest and the VST3 host
#                                     tests, and runs them under Wine (installs
#                                     wine64, xvfb and xauth when missing)
#
# Results: build-windows/formats/Ostinel_artefacts/Release/VST3/Ostinel.vst3
# (a bundle: Contents/x86_64-win/Ostinel.vst3), .../CLAP/Ostinel.clap and
# .../Standalone/Ostinel.exe.
set -euo pipefail
cd "$(dirname "$0")/../.."

# ccache shares the framework's objects with the Linux build of this checkout
# (the build machine's ostinel-artwork is built beside build/, see
# cmake/HostTools.cmake).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

start=$(date +%s)
tests=${OSTINEL_WINDOWS_TESTS:-0}
[ "$tests" = 1 ] && tests=ON || tests=OFF
# The tests run under Wine in a virtual X server: installed before the long
# build, or the build stops here and names them.
[ $tests = OFF ] || tools/windows/need-packages.sh wine64 xvfb xauth
tools/windows/build-deps.sh ${OSTINEL_WINDOWS_SOURCES:+--sources "$OSTINEL_WINDOWS_SOURCES"} \
    $([ $tests = ON ] && echo --tests) build-windows-deps
# Warnings in our sources fail a CI build, as in the Linux build: the same
# flags also let the build machine's programs (cmake/HostTools.cmake) reuse
# the Linux build's objects from ccache.
cmake --preset windows -DOSTINEL_BUILD_TESTS=$tests -DOSTINEL_BUILD_TOOLS=$tests \
    -DOSTINEL_WARNINGS_AS_ERRORS="$([ "${CI:-}" = true ] && echo ON || echo OFF)" >/dev/null
cmake --build --preset windows -j"${JOBS:-$(nproc)}"

artefacts=build-windows/formats/Ostinel_artefacts/Release
tools/windows/check-imports.sh "$artefacts/Standalone/Ostinel.exe" \
    "$artefacts/VST3/Ostinel.vst3/Contents/x86_64-win/Ostinel.vst3" "$artefacts/CLAP/Ostinel.clap"
if [ $tests = ON ]; then
    tools/windows/check-imports.sh build-windows/tests/vst3_host_tests.exe
    ctest --test-dir build-windows --output-on-failure
fi
echo "== Windows build took $(( $(date +%s) - start )) s"
