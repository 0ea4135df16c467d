#!/usr/bin/env bash
# The Standalone's command line without a display: --help and --version
# answer, a mistake is named, and a start without a display says why and
# fails, never crashes (the framework's window creation used to segfault).
#
# Usage: standalone-command-line.sh PROGRAM VERSION
set -uo pipefail
program="${1:?usage: standalone-command-line.sh PROGRAM VERSION}"
version="${2:?}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
failures=0

# arguments | expected status | text expected in the output (both streams)
while IFS='|' read -r arguments status expected; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" $arguments >"$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$expected" "$work/out"; then
        echo "FAIL: '$arguments': status $got (wanted $status), output:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    else
        echo "ok: '$arguments' -> $got"
    fi
done <<CASES
--help|0|usage: $(basename "$program") [--help] [--version]
--version|0|Ostinel $version
--bogus|2|unknown option --bogus
|1|no display to open the window on
CASES

[ "$failures" -eq 0 ]
