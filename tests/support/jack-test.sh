# Sourced by the tests that run a program on a JACK server of their own.
#
#   jack_test_begin TOOL...          skips the test (77) when a tool is
#                                    missing; makes $work, a private HOME and
#                                    XDG_DATA_HOME, and names the server
#   jack_test_fixture_library WRITER writes the per-user clap library
#   jack_test_start_server PERIOD    starts jackd (dummy driver, 48 kHz)
#   jack_test_stop_server            stops it and waits until it has gone
#   pids+=($!)                       background processes stopped at the end
#
# Everything is stopped with SIGTERM and waited for: a jackd that is killed
# outright leaves its entry in JACK's server registry in /dev/shm, and after
# a few of those no new server starts ("Too many servers already active").

jack_test_begin() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is not installed"; exit 77; }
    done
    # With no JACK server running at all, every slot left in the registry is
    # stale (a server killed outright, by a timeout or a crash): clear them,
    # or a few of those would keep any new server from starting.
    if ! pgrep -x jackd >/dev/null 2>&1 && ! pgrep -x jackdbus >/dev/null 2>&1; then
        rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-[0-9]* /dev/shm/jack_sem.* /dev/shm/jack_db-* 2>/dev/null
    fi
    work="$(mktemp -d)"
    export JACK_DEFAULT_SERVER="ostinel-test-$$" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    mkdir -p "$HOME/.config" "$XDG_DATA_HOME/Tesselby/Ostinel"
    pids=()
    trap jack_test_end EXIT
}

jack_test_end() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}

jack_test_fixture_library() {
    "$1" "$XDG_DATA_HOME/Tesselby/Ostinel/OSLData.bin" || { echo "cannot write the fixture library"; exit 1; }
}

jack_test_start_server() {
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p "$1" >>"$work/jackd.log" 2>&1 &
    jack_server=$!
    pids+=($!)
    for _ in $(seq 1 300); do jack_lsp >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "FAIL: the JACK server did not start"; cat "$work/jackd.log"; exit 1
}

jack_test_stop_server() {
    kill "$jack_server" 2>/dev/null
    for _ in $(seq 1 300); do kill -0 "$jack_server" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$jack_server" 2>/dev/null; then
        echo "FAIL: the JACK server did not stop on SIGTERM"; cat "$work/jackd.log"
        kill -KILL "$jack_server"; exit 1
    fi
    wait "$jack_server" 2>/dev/null
    local kept=() pid
    for pid in "${pids[@]}"; do [ "$pid" = "$jack_server" ] || kept+=("$pid"); done
    pids=("${kept[@]}")
}
