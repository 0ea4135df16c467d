#!/usr/bin/env bash
# The Standalone on JACK: a JACK server with its dummy driver runs, the
# Standalone (told to use JACK) opens its ports, loads its claps from a small
# library of the test's own, and a click on the trigger pad is heard on its
# outputs (recorded with jack_rec); the A key plays a clap and the space bar
# starts the rhythm on the beat grid; notes on its JACK MIDI input clap at
# their frames; and after the server restarts, the Standalone is back on it,
# its outputs on the playback ports, and plays again without being touched.
# Needs an X display with a window manager (run-with-window-manager.sh),
# jackd, jack_lsp, jack_rec and xdotool.
#
# Usage: standalone-jack.sh STANDALONE FIXTURE_WRITER MIDI_PROBE
set -uo pipefail
standalone="${1:?usage: standalone-jack.sh STANDALONE FIXTURE_WRITER MIDI_PROBE}"
writer="${2:?}"
probe="${3:?}"

# shellcheck source=../support/jack-test.sh
. "$(dirname "$0")/../support/jack-test.sh"
jack_test_begin jackd jack_lsp jack_rec xdotool python3
# A per-user library of short loud clicks, so the pad's clap is plain to see.
jack_test_fixture_library "$writer"

# The Standalone's saved device choice: JACK, the dummy driver's ports.
cat >"$HOME/.config/Ostinel.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
</PROPERTIES>
XML

jack_test_start_server 256

"$standalone" >"$work/standalone.log" 2>&1 &
pids+=($!)

ports=""
for _ in $(seq 1 150); do
    ports="$(jack_lsp 2>/dev/null | grep -i '^ostinel:' | grep -i out)"
    [ "$(echo "$ports" | grep -c .)" -ge 2 ] && break
    sleep 0.1
done
if [ "$(echo "$ports" | grep -c .)" -lt 2 ]; then
    echo "FAIL: the Standalone opened no JACK outputs"; jack_lsp; tail -5 "$work/standalone.log"; exit 1
fi
echo "JACK outputs: $(echo "$ports" | tr '\n' ' ')"

# The panel fills the window below its title bar; the pad's centre is at
# (151, 451) of the 800 x 650 panel.
window="$(timeout 30 xdotool search --sync --onlyvisible --name Ostinel | head -1)"
if [ -z "$window" ]; then
    echo "FAIL: the Standalone's window never showed"; tail -20 "$work/standalone.log"; exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 2 # the library loads (a few hundred kilobytes)
# shellcheck disable=SC2046
jack_rec -f "$work/out.wav" -d 3 -b 16 $(echo "$ports" | head -2) >"$work/rec.log" 2>&1 &
rec=$!
sleep 1
xdotool mousemove --sync $((X + 151)) $((Y + HEIGHT - 650 + 451)) click 1
# jack_rec ends after its 3 s; a hung one is stopped.
for _ in $(seq 1 100); do kill -0 "$rec" 2>/dev/null || break; sleep 0.1; done
kill "$rec" 2>/dev/null
wait "$rec" 2>/dev/null

# Any non-zero sample after the header is sound.
sound="$(tail -c +1025 "$work/out.wav" | tr -d '\0' | wc -c)"
if [ "$sound" -lt 100 ]; then
    echo "FAIL: no clap on the JACK outputs after a click on the pad"; tail -5 "$work/standalone.log"; exit 1
fi
echo "the Standalone on JACK: ports open, the pad's clap recorded ($sound bytes of sound)"

# Records the outputs for $1 seconds into $2 while the rest of the command
# line runs.
record() {
    local seconds="$1" file="$2"
    shift 2
    # shellcheck disable=SC2046
    jack_rec -f "$file" -d "$seconds" -b 16 $(echo "$ports" | head -2) >"$work/rec.log" 2>&1 &
    local rec=$!
    sleep 1
    "$@"
    for _ in $(seq 1 $((seconds * 10 + 50))); do kill -0 "$rec" 2>/dev/null || break; sleep 0.1; done
    kill "$rec" 2>/dev/null
    wait "$rec" 2>/dev/null
}

# The clap onsets of a recording, in seconds: a level above 0.01 after 50 ms
# of quiet below a quarter of it.
onsets() {
    python3 - "$1" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1])
n, ch = w.getnframes(), w.getnchannels()
data = struct.unpack("<%dh" % (n * ch), w.readframes(n))
level = [sum(abs(data[i * ch + c]) for c in range(ch)) / 32768.0 for i in range(n)]
rate, quiet, last = w.getframerate(), w.getframerate() // 20, -10**9
for i, v in enumerate(level):
    if v > 0.01 and i - last > quiet and max(level[max(0, i - quiet):max(0, i - 120)] or [0]) * 4 <= v:
        print("%.5f" % (i / rate)); last = i
PY
}

# The computer keyboard plays: the clap keys (A for the basic clap).
window_key() { xdotool windowactivate --sync "$window" key --window "$window" "$1"; }
record 2 "$work/keys.wav" window_key a
if [ -z "$(onsets "$work/keys.wav")" ]; then
    echo "FAIL: no clap after the A key"; tail -5 "$work/standalone.log"; exit 1
fi
echo "the A key played a clap"

# The transport: the space bar starts the rhythm, whose default pattern claps
# on beats 2 and 4 — at the stored 120 bpm, a clap each second, on the grid.
record 5 "$work/rhythm.wav" window_key space
window_key space
claps="$(onsets "$work/rhythm.wav")"
count="$(echo "$claps" | grep -c .)"
if [ "$count" -lt 2 ]; then
    echo "FAIL: the rhythm played $count claps in 4 s after the space bar"; exit 1
fi
# Cycles a loaded server drops are missing from the recording, not from the
# rhythm: a gap may be short by whole periods (256 frames), and a clap lost in
# a dropped stretch makes a gap of two seconds. The claps' exact frames are
# checked by the probe below and by standalone_transport_tests.
if ! echo "$claps" | python3 -c '
import sys
t = [float(x) for x in sys.stdin.read().split()]
period = 256 / 48000
ok = lambda g: any(abs(g + k * period - n) < 0.001 for n in (1, 2) for k in range(80))
sys.exit(0 if all(ok(b - a) for a, b in zip(t, t[1:])) else 1)'; then
    echo "FAIL: the rhythm's claps are not a second apart:"; echo "$claps"; exit 1
fi
echo "the space bar started the rhythm: $count claps a second apart"

# JACK MIDI: clap notes sent at frames 17, 100, 200 and 255 of their cycles
# start their claps at those frames (the probe times them on the outputs).
# $1 says when.
claps_at_their_frames() {
    if ! "$probe" >"$work/probe.log" 2>&1; then
        echo "FAIL: JACK MIDI notes $1 did not clap at their frames:"; cat "$work/probe.log"
        tail -5 "$work/standalone.log"; exit 1
    fi
    sed 's/^/  /' "$work/probe.log"
}
claps_at_their_frames "on the first server"
echo "JACK MIDI notes clapped at their frames"

# The server restarts: the Standalone joins the new one by itself, puts its
# outputs on the playback ports again, and claps when its MIDI input plays.
jack_test_stop_server
jack_test_start_server 256
# Whether jack_lsp -c lists port $2 among the connections of port $1.
connected() {
    jack_lsp -c 2>/dev/null | awk -v port="$1" -v other="$2" '
        /^[^ \t]/ { current = $0 }
        /^[ \t]/ { sub(/^[ \t]+/, ""); if (current == port && $0 == other) found = 1 }
        END { exit !found }'
}
back_on_playback() {
    jack_lsp 2>/dev/null | grep -qx 'Ostinel:midi_in' && connected Ostinel:out_1 system:playback_1 &&
        connected Ostinel:out_2 system:playback_2
}
for _ in $(seq 1 300); do back_on_playback && break; sleep 0.1; done
if ! back_on_playback; then
    echo "FAIL: after the server's restart, the Standalone's ports are not back on the playback ports:"
    jack_lsp -c; tail -5 "$work/standalone.log"; exit 1
fi
claps_at_their_frames "after the server's restart"
echo "after the server's restart: the Standalone's outputs on the playback ports, JACK MIDI clapping at its frames"
