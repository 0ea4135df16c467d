#!/usr/bin/env bash
# Measures how loud every program plays with the installed clap library
# (build/bench/preset_levels) and puts the tables into docs/presets.md,
# between its "preset-levels" markers. Takes a few minutes.
#
#   bench/preset-levels.sh [build-dir] [--library FILE] [--hits N] [--seeds N]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
shift || true
DOC=docs/presets.md
TABLES="$(mktemp)"
trap 'rm -f "$TABLES" "$TABLES.doc"' EXIT

"$BUILD_DIR/bench/preset_levels" "$@" > "$TABLES"

python3 - "$DOC" "$TABLES" <<'PY'
import sys
doc, tables = sys.argv[1], open(sys.argv[2], encoding="utf-8").read().strip()
text = open(doc, encoding="utf-8").read()
begin, end = "<!-- preset-levels begin -->", "<!-- preset-levels end -->"
if begin not in text or end not in text:
    sys.exit(f"{doc} has no {begin} ... {end} section")
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
open(doc, "w", encoding="utf-8").write(f"{head}{begin}\n{tables}\n{end}{tail}")
PY
echo "Wrote the tables into $DOC"
