#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine: installs the packages, builds every
# target, installs the plug-ins for the current user and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR="${BUILD_DIR:-build}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "== Installing packages"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config \
    juce-modules-source juce-tools \
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev \
    libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev \
    libgl-dev libglu1-mesa-dev libcurl4-openssl-dev \
    libgtest-dev libgmock-dev libbenchmark-dev time \
    fonts-liberation2 fonts-dejavu-core xvfb xauth openbox x11-utils >/dev/null

echo "== Building"
# ccache shares compiled framework code between build folders of this checkout.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# CI fails on a new warning in our own sources.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTINEL_WARNINGS_AS_ERRORS="$([ "${CI:-}" = true ] && echo ON || echo OFF)" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

ARTEFACTS="$BUILD_DIR/modules/Ostinel_artefacts/Release"

if [ -x tools/install-factory-library.sh ]; then
    echo "== Installing the factory clap library"
    tools/install-factory-library.sh "$BUILD_DIR"
fi

echo "== Installing the plug-ins for $(id -un)"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Ostinel.vst3" "$HOME/.lv2/Ostinel.lv2"
cp -r "$ARTEFACTS/VST3/Ostinel.vst3" "$HOME/.vst3/"
cp -r "$ARTEFACTS/LV2/Ostinel.lv2" "$HOME/.lv2/"
echo "   VST3: $HOME/.vst3/Ostinel.vst3"
echo "   LV2:  $HOME/.lv2/Ostinel.lv2"
echo "   Standalone: $ARTEFACTS/Standalone/Ostinel"

echo "== Main job"
"$BUILD_DIR/tools/ostinel-list" "$HOME/.vst3/Ostinel.vst3" | sed -n 1,3p
if [ -f /opt/Tesselby/Ostinel/OSLData.bin ]; then
    mkdir -p demo
    "$BUILD_DIR/tools/ostinel-render" --rhythm 4 --seed 1 --out demo/ostinel-rhythm.wav
    "$BUILD_DIR/tools/ostinel-render" --midi examples/four-claps.mid --set auto_rhythm=Off --set clappers=6 \
        --seed 1 --out demo/ostinel-four-claps.wav
    echo "Demo renders: $PWD/demo/ostinel-rhythm.wav (the default pattern, 4 bars)"
    echo "              $PWD/demo/ostinel-four-claps.wav (Basic, Bright, Soft and Snap)"
else
    echo "No clap library at /opt/Tesselby/Ostinel/OSLData.bin: the plug-in will stay silent."
fi
echo
echo "Done. In your DAW, rescan plug-ins (VST3 in ~/.vst3, LV2 in ~/.lv2) and load"
echo "'Ostinel' by Tesselby on an instrument track; play C, D, E or F, or start the transport."
