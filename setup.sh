#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine: installs the packages, builds every
# target, installs the plug-ins for the current user and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR="${BUILD_DIR:-build}"
# With root (or sudo) the packages are installed and the clap library goes to
# /opt for every user; without either, the packages must already be there and
# everything is installed for this user alone.
SUDO=""
AS_ROOT=yes
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then SUDO="sudo"; else AS_ROOT=""; fi
fi

if [ -n "$AS_ROOT" ]; then
    echo "== Installing packages"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends \
        build-essential cmake ninja-build ccache pkg-config \
        juce-modules-source juce-tools \
        libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev \
        libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev \
        libgl-dev libglu1-mesa-dev libcurl4-openssl-dev zlib1g-dev libcli11-dev \
        libgtest-dev libgmock-dev libbenchmark-dev time libjack-jackd2-dev jackd2 jalv lilv-utils python3 \
        fonts-liberation2 fonts-dejavu-core xvfb xauth openbox x11-utils xdotool >/dev/null
else
    echo "== No root and no sudo: skipping the packages (they must be installed already)"
fi

echo "== Building"
# ccache shares compiled framework code between build folders of this checkout.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# CI fails on a new warning in our own sources.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTINEL_WARNINGS_AS_ERRORS="$([ "${CI:-}" = true ] && echo ON || echo OFF)" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"


if [ -n "$AS_ROOT" ]; then
    echo "== Installing the factory clap library for every user"
    tools/install-factory-library.sh "$BUILD_DIR"
    echo "== Installing the plug-ins for $(id -un)"
    tools/install.sh --user --no-library "$BUILD_DIR"
else
    echo "== Installing Ostinel and its clap library for $(id -un)"
    tools/install.sh --user "$BUILD_DIR"
fi

echo "== Main job"
"$BUILD_DIR/tools/ostinel-list" "$HOME/.vst3/Ostinel.vst3" | sed -n 1,3p
case ${XDG_DATA_HOME:-} in /*) DATA_HOME=$XDG_DATA_HOME ;; *) DATA_HOME=$HOME/.local/share ;; esac
if [ -f "$DATA_HOME/Tesselby/Ostinel/OSLData.bin" ] || [ -f /opt/Tesselby/Ostinel/OSLData.bin ]; then
    mkdir -p demo
    "$BUILD_DIR/tools/ostinel-render" --rhythm 4 --seed 1 --out demo/ostinel-rhythm.wav
    "$BUILD_DIR/tools/ostinel-render" --midi examples/four-claps.mid --set auto_rhythm=Off --set clappers=6 \
        --seed 1 --out demo/ostinel-four-claps.wav
    echo "Demo renders: $PWD/demo/ostinel-rhythm.wav (the default pattern, 4 bars)"
    echo "              $PWD/demo/ostinel-four-claps.wav (Basic, Bright, Soft and Snap)"
else
    echo "No clap library installed: the plug-in will stay silent."
fi
echo
echo "Done. In your DAW, rescan plug-ins (VST3 in ~/.vst3, LV2 in ~/.lv2) and load"
echo "'Ostinel' by Tesselby on an instrument track; play C, D, E or F, or start the transport."
