#!/usr/bin/env bash
# Runs a test program on the current X display with a window manager, which
# the framework's windows need (it sets window-manager properties that only
# exist once one runs). Meant for a fresh virtual server:
#   xvfb-run -a tests/support/run-with-window-manager.sh PROGRAM [ARGS...]
set -uo pipefail

wm_pid=""
if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    # Give it a moment to take over the screen.
    if command -v xprop >/dev/null 2>&1; then
        for _ in $(seq 1 50); do
            if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
            sleep 0.1
        done
    else
        sleep 1
    fi
fi

"$@"
status=$?

if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
fi
exit $status
