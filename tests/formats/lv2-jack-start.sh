#!/usr/bin/env bash
# The LV2 under JACK joins a transport that is already rolling: a JACK server
# with its dummy driver runs at 48 kHz, jack_transport rolls at 120 bpm as the
# timebase master, and then two instances start in jalv with a state whose
# pattern has all 16 steps on. Each must clap within 1 s of its ports
# appearing, and keep clapping (jalv reports the position only when it
# changes, so a plug-in that waited for reports would stand still).
# Needs jackd, jack_lsp, jack_transport, jack_rec, jalv and python3.
#
# Usage: lv2-jack-start.sh LV2_BUNDLE_DIR FIXTURE_WRITER
set -uo pipefail
bundle="${1:?usage: lv2-jack-start.sh LV2_BUNDLE_DIR FIXTURE_WRITER}"
writer="${2:?}"
uri="https://tesselby.com/plugins/ostinel"
instances=2

# shellcheck source=../support/jack-test.sh
. "$(dirname "$0")/../support/jack-test.sh"
jack_test_begin jackd jack_lsp jack_transport jack_rec jalv python3
LV2_PATH="$(cd "$(dirname "$bundle")" && pwd)"
export LV2_PATH
jack_test_fixture_library "$writer"

# The state jalv restores (-l): the rhythm on, pattern A with every step hard.
# It is the plug-in's saved block in the framework's own base64 text.
python3 - "$work/state" "$uri" <<'PY' || { echo "cannot write the state"; exit 1; }
import os, struct, sys
out, uri = sys.argv[1], sys.argv[2]
params = {"auto_rhythm": "1", "pattern": "0"}
params.update({f"step_0_{i}": "3" for i in range(16)})
xml = '<?xml version="1.0" encoding="UTF-8"?>\n<KV-7>' + "".join(
    f'<PARAM id="{k}" value="{v}"/>' for k, v in sorted(params.items())) + "</KV-7>\n"
data = xml.encode() + b"\0"
block = b"VC2!" + struct.pack("<I", len(data)) + data
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(block, "little")
text = f"{len(block)}." + "".join(table[(bits >> (6 * i)) & 63] for i in range((len(block) * 8 + 5) // 6))
os.makedirs(out)
prefixes = ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n")
with open(os.path.join(out, "manifest.ttl"), "w") as f:
    f.write(prefixes + f"<state.ttl> a pset:Preset ; lv2:appliesTo <{uri}> ; rdfs:seeAlso <state.ttl> .\n")
with open(os.path.join(out, "state.ttl"), "w") as f:
    f.write(prefixes + f'<> a pset:Preset ; lv2:appliesTo <{uri}> ;\n  state:state [ <{uri}:StateString> "{text}" ] .\n')
PY

jack_test_start_server 128

# jack_transport and jalv read commands from their input and leave at its
# end: each reads a pipe this script holds open until it ends.
mkfifo "$work/transport" "$work/hosts"
exec 3<>"$work/transport" 4<>"$work/hosts"

# The transport rolls before any instance exists.
jack_transport <"$work/transport" >"$work/transport.log" 2>&1 &
pids+=($!)
printf 'master\ntempo 120\nplay\n' >&3
sleep 1.5

for i in $(seq 1 "$instances"); do
    jalv -n "clap$i" -x -l "$work/state" "$uri" <"$work/hosts" >"$work/jalv$i.log" 2>&1 &
    pids+=($!)
done

# Each instance is recorded from the moment its output port is seen.
recorders=()
for i in $(seq 1 "$instances"); do
    for _ in $(seq 1 250); do jack_lsp 2>/dev/null | grep -q "^clap$i:audio_out_1\$" && break; sleep 0.02; done
    if ! jack_lsp 2>/dev/null | grep -q "^clap$i:audio_out_1\$"; then
        echo "FAIL: instance $i opened no JACK outputs"; tail -5 "$work/jalv$i.log"; exit 1
    fi
    jack_rec -f "$work/clap$i.wav" -d 3 -b 16 "clap$i:audio_out_1" >"$work/rec$i.log" 2>&1 &
    recorders+=($!)
    pids+=($!)
done
for pid in "${recorders[@]}"; do
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
done
sleep 0.5

# The first sound must come within 1 s, and from there every quarter of a
# second holds sound (sixteenth notes at 120 bpm are 125 ms apart).
python3 - "$work" "$instances" <<'PY'
import array, sys, wave
work, count = sys.argv[1], int(sys.argv[2])
failed = False
for i in range(1, count + 1):
    try:
        with wave.open(f"{work}/clap{i}.wav") as f:
            rate, data = f.getframerate(), f.readframes(f.getnframes())
    except Exception as error:
        print(f"FAIL: instance {i}: no recording ({error})"); failed = True; continue
    samples = array.array("h", data)
    loud = [k for k, v in enumerate(samples) if abs(v) > 30]
    if not loud:
        print(f"FAIL: instance {i}: silent for {len(samples) / rate:.2f} s"); failed = True; continue
    first = loud[0] / rate
    window = rate // 4
    quiet = [k / rate for k in range(loud[0], len(samples) - window, window)
             if max(abs(v) for v in samples[k:k + window]) <= 30]
    print(f"instance {i}: first clap {first:.3f} s after its outputs appeared; "
          f"{len(quiet)} silent quarter seconds after it")
    if first > 1.0 or quiet:
        print(f"FAIL: instance {i} started late or stopped (silent at {quiet[:5]})"); failed = True
sys.exit(1 if failed else 0)
PY
