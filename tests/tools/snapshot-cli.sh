#!/usr/bin/env bash
# snapshot-cli.sh SNAPSHOT: an option of ostinel-snapshot without its value is
# a mistake (exit 2, the usage, no image), never an empty value.
set -u
snapshot=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for option in --scale --set --data; do
    "$snapshot" "$work/out.png" "$option" >"$work/log" 2>&1
    status=$?
    if [ "$status" -ne 2 ] || ! grep -q '^usage: ostinel-snapshot' "$work/log" || [ -e "$work/out.png" ]; then
        echo "ostinel-snapshot OUT.png $option: exit $status"
        cat "$work/log"
        exit 1
    fi
done
echo "every option without its value is refused"
