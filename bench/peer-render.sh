#!/usr/bin/env bash
# Times a long render against a plain sampler, side by side: 2000 Basic claps,
# one every 1/8 s (250 s at 48 kHz), 1 clapper, echo off, through
# ostinel-render, and the same MIDI file through the command-line renderer of
# Debian's drumgizmo (a humanising multi-microphone drum sampler, used here
# for timing only) with a one-sample kit made from our Basic V3 condenser
# clap, resampled to 48 kHz beforehand so that the peer plays plain copies.
# Each round runs both renders in turn; the table gives the whole-process
# wall time and peak memory of each, the medians and their ratio.
#
#   bench/peer-render.sh [build-dir] [rounds]
#
# Needs the installed factory clap library; installs drumgizmo when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
ROUNDS="${2:-5}"
RENDER="$BUILD_DIR/tools/ostinel-render"
EXPORT="$BUILD_DIR/bench/export_recording"

if ! command -v drumgizmo >/dev/null; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends drumgizmo >/dev/null
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The kit: Basic (group 0), velocity layer 3, condenser (mic 1), take 1.
"$EXPORT" "$WORK/clap.wav" 0 3 1 1 48000
cat >"$WORK/kit.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<drumkit name="Clap" description="one clap" samplerate="48000">
  <channels>
    <channel name="Close"/>
  </channels>
  <instruments>
    <instrument name="Clap" file="instrument.xml">
      <channelmap in="Close" out="Close" main="true"/>
    </instrument>
  </instruments>
</drumkit>
EOF
cat >"$WORK/instrument.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<instrument version="2.0" name="Clap">
  <samples>
    <sample name="Clap-1" power="1">
      <audiofile channel="Close" file="clap.wav" filechannel="1"/>
    </sample>
  </samples>
</instrument>
EOF
# Middle C plays Basic in both.
cat >"$WORK/midimap.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<midimap>
  <map note="60" instr="Clap"/>
</midimap>
EOF

# 2000 notes at 120 bpm, one every 120 ticks of 480 per beat (1/8 s).
python3 - "$WORK/hits.mid" <<'EOF'
import struct, sys

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))

track = bytearray(b"\x00\xff\x51\x03" + (500000).to_bytes(3, "big"))
for i in range(2000):
    track += vlq(0 if i == 0 else 60) + bytes([0x90, 60, 100])
    track += vlq(60) + bytes([0x80, 60, 0])
track += b"\x00\xff\x2f\x00"
with open(sys.argv[1], "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)
EOF

OURS=("$RENDER" --midi "$WORK/hits.mid" --set auto_rhythm=Off --set clappers=1 --set echo_level=0%
      --set sound=Basic --seed 1 --quiet --out "$WORK/ours.wav")
PEER=(drumgizmo -i midifile -I "file=$WORK/hits.mid,midimap=$WORK/midimap.xml"
      -o wavfile -O "file=$WORK/peer,srate=48000" "$WORK/kit.xml")
# Prints "wall-seconds peak-KiB" of the command.
timed() {
    /usr/bin/time -f "%e %M" -o "$WORK/time" "$@" >/dev/null 2>&1
    cat "$WORK/time"
}

declare -a oursWall peerWall
echo "| round | ostinel-render | drumgizmo |"
echo "| ---   | ---            | ---       |"
for ((round = 1; round <= ROUNDS; ++round)); do
    read -r ow om < <(timed "${OURS[@]}")
    read -r pw pm < <(timed "${PEER[@]}")
    oursWall+=("$ow")
    peerWall+=("$pw")
    printf "| %d | %s s, %d MiB | %s s, %d MiB |\n" "$round" "$ow" $((om / 1024)) "$pw" $((pm / 1024))
done

median() { printf "%s\n" "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
om=$(median "${oursWall[@]}")
pm=$(median "${peerWall[@]}")
printf "| median | %s s | %s s |\n" "$om" "$pm"
awk -v o="$om" -v p="$pm" 'BEGIN { printf "ostinel-render takes %.2f times as long as the plain sampler (goal: at most 2)\n", o / p }'
