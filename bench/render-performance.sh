#!/usr/bin/env bash
# Renders one minute of dense claps (sixteenth notes of all four clap types,
# 8 clappers, echo on) in-process and through the built VST3 module, and
# reports the real-time factor (audio seconds per CPU second of rendering) and
# the peak memory of each run. Needs the installed factory clap library.
#
#   bench/render-performance.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
RENDER="$BUILD_DIR/tools/ostinel-render"
VST3="$BUILD_DIR/formats/Ostinel_artefacts/Release/VST3/Ostinel.vst3"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

COMMON=(--midi examples/dense-minute.mid --set auto_rhythm=Off --set clappers=8 --set echo_level=70%
        --set sound=Basic --seed 1 --tail 3)

run() {
    local label="$1"; shift
    /usr/bin/time -f "%M" -o "$OUT/mem" "$RENDER" "${COMMON[@]}" "$@" > "$OUT/log"
    local factor cpu peak
    factor=$(sed -n 's/.*: \([0-9.]*\)x real time/\1/p' "$OUT/log")
    cpu=$(sed -n 's/Render CPU time \([0-9.]*\) s.*/\1/p' "$OUT/log")
    peak=$(( $(cat "$OUT/mem") / 1024 ))
    printf "| %-11s | %8s s | %8sx | %6s MiB |\n" "$label" "$cpu" "$factor" "$peak"
}

echo "| path        | render CPU | real-time factor | peak memory |"
echo "| ---         | ---        | ---              | ---         |"
run "in-process" --out "$OUT/in-process.wav"
run "VST3 module" --plugin "$VST3" --out "$OUT/vst3.wav"
if cmp -s "$OUT/in-process.wav" "$OUT/vst3.wav"; then
    echo "(the two renders are bit-identical)"
else
    echo "(the two renders differ)"
fi
