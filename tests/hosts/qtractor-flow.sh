#!/usr/bin/env bash
# Plays the built plug-ins in a second DAW, live: Qtractor (Debian's qtractor
# package) under a virtual X server with a window manager, on a JACK server
# of its own (dummy driver, 48 kHz, 256-frame periods). For each format a
# session written by tests/hosts/qtractor-session.py holds one MIDI track
# with notes 60, 62, 64 and 65 on beats 1 to 4 at 120 bpm and the plug-in as
# its instrument; Qtractor opens it, its own transport control (the space
# key, through xdotool) rolls it as the JACK transport master, and
# tests/hosts/jack-take.py records the master bus from the cycle the
# transport starts. The take must hold every note and the auto-rhythm on
# beats 2 and 4, each within 10 ms of its beat, and nothing non-finite.
# Qtractor then saves the session itself (SIGUSR1, its session-manager save).
# Next, Clappers 8, Volume 0.35 and the rhythm off go into the plug-in state
# of that saved session (tests/hosts/qtractor-set-state.py: Qtractor keeps
# LV2 parameters only there and drops a session's CLAP parameter values at
# load, and its parameter form cannot be driven reliably by synthetic
# input); Qtractor opens that session, saves it again (the state is now
# what the plug-in reports) and closes; a new Qtractor reopens it and plays
# it: only the notes, the level well under that of eight clappers without
# the rhythm at the default volume, and Clappers 8 in the state Qtractor
# saved.
#
# Usage: tests/hosts/qtractor-flow.sh [BUILD_DIR]     (default: build)
# OSTINEL_VST3_BUNDLE, OSTINEL_LV2_BUNDLE and OSTINEL_CLAP_BUNDLE play other
# bundles than the build's. A format the installed Qtractor was built
# without (Debian 12's has no VST3), or a bundle that does not exist, is
# skipped with a SKIP line. Exits 1 on any failure, with a FAIL line for
# each and a summary.
# Needs qtractor, jackd and jack_transport (jackd2), xvfb-run, xdotool,
# python3, the installed clap library and, where the kernel has no ALSA
# sequencer (/dev/snd/seq, as in containers), a C compiler and the ALSA
# headers for the stand-in Qtractor's MIDI engine needs to start
# (tests/hosts/alsa-seq-stand-in.c).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

# Everything runs on a virtual X server of its own.
if [ -z "${OSTINEL_QTRACTOR_DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "qtractor-flow: xvfb-run is not installed"; exit 1; }
    OSTINEL_QTRACTOR_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

build="$(cd "${1:-$root/build}" && pwd)"
artefacts="$build/formats/Ostinel_artefacts/Release"
vst3_bundle="${OSTINEL_VST3_BUNDLE:-$artefacts/VST3/Ostinel.vst3}"
lv2_bundle="${OSTINEL_LV2_BUNDLE:-$artefacts/LV2/Ostinel.lv2}"
clap_bundle="${OSTINEL_CLAP_BUNDLE:-$artefacts/CLAP/Ostinel.clap}"
lv2_uri="https://tesselby.com/plugins/ostinel"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan

. "$root/tests/support/jack-test.sh"
jack_test_begin qtractor jackd jack_lsp jack_transport xdotool python3
# No per-user clap library: the plug-in reads the installed one.
unset XDG_DATA_HOME
if [ ! -f /opt/Tesselby/Ostinel/OSLData.bin ]; then
    echo "FAIL: no clap library at /opt/Tesselby/Ostinel/OSLData.bin"
    exit 1
fi

failures=0
summary=()
fail() { echo "FAIL: $*"; failures=$((failures + 1)); summary+=("FAIL  $*"); }
pass() { echo "ok: $*"; summary+=("ok    $*"); }
skip() { echo "SKIP: $*"; summary+=("SKIP  $*"); }

# Qtractor without a kernel sequencer cannot start its MIDI engine; the
# stand-in answers for it (the instrument's notes never pass through it).
preload=""
if [ ! -e /dev/snd/seq ]; then
    command -v cc >/dev/null || { echo "FAIL: no /dev/snd/seq and no C compiler for the stand-in"; exit 1; }
    cc -Wall -Wextra -Werror -O2 -shared -fPIC -o "$work/libseq-stand-in.so" "$here/alsa-seq-stand-in.c" \
        >"$work/cc.log" 2>&1 || { cat "$work/cc.log"; echo "FAIL: the sequencer stand-in does not build"; exit 1; }
    preload="$work/libseq-stand-in.so"
    echo "No /dev/snd/seq: Qtractor runs with the sequencer stand-in"
fi

mkdir -p "$work/lv2" "$work/sessions"
ln -s "$lv2_bundle" "$work/lv2/Ostinel.lv2"
export LV2_PATH="$work/lv2"

# qtractor_config LOG: Qtractor's settings for a run, its defaults but for
# these: messages go to LOG (session opened, saved), no auto-save, no drift
# correction (it steers the sequencer queue, which the stand-in does not
# have). The transport stays Qtractor's default: it follows and drives JACK's,
# as its timebase master.
qtractor_config() {
    mkdir -p "$HOME/.config/rncbc.org"
    cat >"$HOME/.config/rncbc.org/Qtractor.conf" <<EOF
[Options]
Display\\StdoutCapture=false
Logging\\MessagesLog=true
Logging\\MessagesLogPath=$1
Midi\\DriftCorrect=false
AutoSave\\Enabled=false
Plugins\\OpenEditor=false
EOF
}

# A window manager: Qt places and focuses its windows through it.
if command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
fi
jack_test_start_server 256

qtractor_pid=""
qtractor_window=""

# open_session QTR NAME: starts Qtractor on the session and waits until its
# main window shows the file and its master bus is on the JACK graph. A
# warning box (a plug-in that did not load, a file not found) fails it.
open_session() {
    local session="$1" name="$2" w title
    # A transport left rolling would start the new session at once.
    printf 'stop\nlocate 0\n' | timeout 10 jack_transport >/dev/null 2>&1
    qtractor_config "$work/$name.messages"
    LD_PRELOAD="$preload" qtractor "$session" >"$work/$name.stderr" 2>&1 &
    qtractor_pid=$!
    pids+=($!)
    qtractor_window=""
    for _ in $(seq 1 600); do
        for w in $(xdotool search --onlyvisible --class qtractor 2>/dev/null); do
            title="$(xdotool getwindowname "$w" 2>/dev/null)"
            case "$title" in
                "Warning — Qtractor" | "Error — Qtractor")
                    echo "$name: Qtractor shows a ${title%% *} box:"
                    grep -v "^QStandardPaths" "$work/$name.stderr" | tail -5
                    return 1 ;;
                # A session whose plug-in state changed on load shows as modified.
                "$session — Qtractor" | "$session [modified] — Qtractor") qtractor_window="$w" ;;
            esac
        done
        if [ -n "$qtractor_window" ] && jack_lsp 2>/dev/null | grep -q "^Qtractor:Master/out_2$"; then
            return 0
        fi
        kill -0 "$qtractor_pid" 2>/dev/null || { echo "$name: Qtractor exited"; tail -5 "$work/$name.stderr"; return 1; }
        sleep 0.1
    done
    echo "$name: Qtractor did not open the session within 60 s"
    return 1
}

# close_session: asks Qtractor to quit, as a session manager would (SIGTERM);
# one that does not (it asks whether to save a modified session) is killed
# after 5 s.
close_session() {
    [ -n "$qtractor_pid" ] || return 0
    kill "$qtractor_pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$qtractor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$qtractor_pid" 2>/dev/null
    wait "$qtractor_pid" 2>/dev/null
    qtractor_pid=""
    # Its JACK client is gone before the next one registers the same name.
    for _ in $(seq 1 50); do jack_lsp 2>/dev/null | grep -q "^Qtractor:" || break; sleep 0.1; done
}

# play NAME: rolls the open session from its start with Qtractor's own
# transport control and records 8.25 s of the master bus (four bars and a
# little, before the rhythm's next clap) into NAME.wav.
play() {
    local name="$1" recorder
    python3 "$here/jack-take.py" "$work/$name.wav" --ports Qtractor:Master/out_1 Qtractor:Master/out_2 \
        --seconds 8.25 --timeout 40 --cycles "$work/$name.cycles" >"$work/$name.take" 2>&1 &
    recorder=$!
    pids+=($!)
    for _ in $(seq 1 100); do grep -q READY "$work/$name.take" && break; sleep 0.1; done
    if ! grep -q READY "$work/$name.take"; then
        kill "$recorder" 2>/dev/null; wait "$recorder" 2>/dev/null
        cat "$work/$name.take"; return 1
    fi
    timeout 10 xdotool windowactivate --sync "$qtractor_window" key --clearmodifiers space
    wait "$recorder"
    local status=$?
    # Stopped again, so that the next session does not start rolling.
    timeout 10 xdotool windowactivate --sync "$qtractor_window" key --clearmodifiers space
    grep -v READY "$work/$name.take"
    return $status
}

# save_session NAME QTR: Qtractor saves the open session to its file
# (SIGUSR1, the session-manager save); waits for its message and the file.
save_session() {
    local name="$1" session="$2" before
    before=$(stat -c %Y.%s "$session")
    kill -USR1 "$qtractor_pid"
    for _ in $(seq 1 150); do
        if grep -q "Save session: \"$session\"" "$work/$name.messages" 2>/dev/null \
            && [ "$(stat -c %Y.%s "$session")" != "$before" ]; then
            return 0
        fi
        sleep 0.1
    done
    echo "$name: Qtractor did not save the session within 15 s"
    return 1
}

# play_checked NAME SESSION CHECK-ARGS...: opens the session, plays it and
# checks the take (status 1 when the check fails, 2 when nothing was played),
# leaving Qtractor open. A take in which the server skipped cycles (a loaded
# machine: the dummy driver then runs late and catches up, and Qtractor's
# timeline falls behind JACK's by the skipped cycles) and that fails the check
# is played again in a new Qtractor, up to three takes, all printed. A take
# without skipped cycles is judged at once.
play_checked() {
    local name="$1" session="$2" attempt
    shift 2
    for attempt in 1 2 3; do
        open_session "$session" "$name" && play "$name" || return 2
        check "$work/$name.wav" "$@" && return 0
        [ "$attempt" -lt 3 ] && grep -q " [1-9][0-9]* cycle(s) skipped" "$work/$name.take" || return 1
        echo "$name: the server skipped cycles during the take; playing it again"
        close_session
    done
}

check() { python3 "$here/check-export.py" --origin 0.1 --tolerance 0.01 "$@"; }
rms_of() { python3 "$here/check-export.py" "$1" --onsets "" 2>/dev/null | sed -n 's/.*rms \([0-9.]*\),.*/\1/p'; }

rhythm_and_notes="0,0.5,1,1.5,2.5,3.5,4.5,5.5,6.5,7.5"
# The rhythm a beat early: what a plug-in that takes a 1-based beat in the
# bar for its song position plays (Qtractor's LV2 time:beat is one). When
# the defaults fail and all of these are there, the FAIL line says so.
rhythm_off_beat="0,0.5,1,1.5,2,3,4,5,6,7,8"
notes_only="0,0.5,1,1.5"

# supports TYPE FILE: whether this Qtractor's plug-in scanner knows the type
# (Debian 12 builds it without VST3); it answers a known type with a line.
supports() { [ -n "$(printf '%s:%s\n' "$1" "$2" | timeout 60 "$scanner" 2>/dev/null)" ]; }

# with_values FORMAT NAME VALUES...: the default session as Qtractor saved
# it, as session NAME with the plug-in state holding the values (id=value).
# Neither format can take them through Qtractor's parameter list: Qtractor
# keeps LV2 parameters (patch properties) only inside the state, and 0.9.31
# drops a session's CLAP parameter values at load (see
# tests/hosts/qtractor-set-state.py).
with_values() {
    local format="$1" name="$2"
    shift 2
    python3 "$here/qtractor-set-state.py" "$work/sessions/default-$format/default-$format.qtr" \
        "$work/sessions/$name" "$name" "$@"
}

for format in LV2 CLAP VST3; do
    case "$format" in
        LV2) plugin="$lv2_uri"; bundle="$lv2_bundle" ;;
        CLAP) plugin="$clap_bundle"; bundle="$clap_bundle" ;;
        VST3) plugin="$vst3_bundle/Contents/x86_64-linux/Ostinel.so"; bundle="$vst3_bundle" ;;
    esac
    echo "== $format"
    if [ ! -e "$bundle" ]; then
        skip "$format: no $format bundle at $bundle"
        continue
    fi
    if [ "$format" != LV2 ] && ! supports "$format" "$plugin"; then
        skip "$format: this Qtractor ($(QT_QPA_PLATFORM=offscreen qtractor --version 2>&1 | sed -n 's/^Qtractor //p')) has no $format support"
        continue
    fi

    # Defaults: every note and the auto-rhythm, at their beats; then saved.
    name="default-$format"
    session="$work/sessions/$name/$name.qtr"
    python3 "$here/qtractor-session.py" "$work/sessions/$name" "$name" "$format" "$plugin"
    play_checked "$name" "$session" --onsets "$rhythm_and_notes" --peak-above 0.1
    case $? in
        0) pass "$format defaults: every note and the rhythm on beats 2 and 4, within 10 ms" ;;
        1) if ! check "$work/$name.wav" --onsets "$rhythm_off_beat" --tolerance 0.05 | grep -q "missing onsets"; then
               fail "$format defaults: the auto-rhythm claps on beats 1 and 3, not 2 and 4"
           else
               fail "$format defaults: the notes and the rhythm"
           fi ;;
        *) fail "$format: the session with the defaults did not play"
           close_session
           continue ;;
    esac
    if ! save_session "$name" "$session"; then
        fail "$format: Qtractor did not save the default session"
        close_session
        continue
    fi
    close_session

    # Eight clappers and no rhythm at the default volume: the level to
    # compare with.
    name="full-$format"
    if ! { with_values "$format" "$name" clappers=8 auto_rhythm=0 \
        && open_session "$work/sessions/$name/$name.qtr" "$name" && play "$name"; }; then
        fail "$format: the session at the default volume did not play"
    fi
    close_session

    # The values set as well as the volume, the session saved by Qtractor,
    # closed, reopened and played.
    name="set-$format"
    session="$work/sessions/$name/$name.qtr"
    if ! { with_values "$format" "$name" clappers=8 volume=0.35 auto_rhythm=0 \
        && open_session "$session" "$name" && save_session "$name" "$session"; }; then
        fail "$format: Qtractor did not save the session with set values"
        close_session
        continue
    fi
    close_session
    saved=""
    for id in clappers volume auto_rhythm; do
        saved+=" $id=$(python3 "$here/saved-value.py" "$work/sessions/$name" "$id")"
    done
    echo "$format: in the plug-in state Qtractor saved:$saved"
    case "$saved" in
        *" clappers=8.0 "*) pass "$format: Clappers 8 in the plug-in state Qtractor saved" ;;
        *) fail "$format: Clappers 8 is not in the plug-in state Qtractor saved" ;;
    esac

    name="reopened-$format"
    play_checked "$name" "$session" --onsets "$notes_only"
    status=$?
    if [ "$status" -ne 2 ]; then
        if [ "$status" -eq 0 ]; then
            pass "$format reopened: the notes alone (rhythm off), within 10 ms"
        else
            fail "$format reopened: the notes without the rhythm"
        fi
        if [ -s "$work/full-$format.wav" ]; then
            ratio=$(python3 -c "print(round($(rms_of "$work/$name.wav") / max($(rms_of "$work/full-$format.wav"), 1e-9), 3))")
            echo "$format: level at volume 0.35 / level at the default volume (RMS) = $ratio"
            if python3 -c "import sys; sys.exit(0 if 0.05 < $ratio < 0.5 else 1)"; then
                pass "$format reopened: volume 0.35 recalled (level ratio $ratio)"
            else
                fail "$format: the volume was not recalled (level ratio $ratio)"
            fi
        fi
    else
        fail "$format: the saved session did not play when reopened"
    fi
    close_session
done

echo "== Summary"
printf '%s\n' "${summary[@]}"
if [ "$failures" -ne 0 ]; then
    echo "qtractor-flow: $failures failure(s)"
    exit 1
fi
echo "qtractor-flow: all checks passed"
