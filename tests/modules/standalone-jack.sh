#!/usr/bin/env bash
# The Standalone on JACK: a JACK server with its dummy driver runs, the
# Standalone (told to use JACK) opens its ports, loads its claps from a small
# library of the test's own, and a click on the trigger pad is heard on its
# outputs (recorded with jack_rec). Needs an X display with a window manager
# (run-with-window-manager.sh), jackd, jack_lsp, jack_rec and xdotool.
#
# Usage: standalone-jack.sh STANDALONE FIXTURE_WRITER
set -uo pipefail
standalone="${1:?usage: standalone-jack.sh STANDALONE FIXTURE_WRITER}"
writer="${2:?}"

# shellcheck source=../support/jack-test.sh
. "$(dirname "$0")/../support/jack-test.sh"
jack_test_begin jackd jack_lsp jack_rec xdotool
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
