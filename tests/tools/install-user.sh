#!/usr/bin/env bash
# Installs for one user into a home of its own, plays through the installed
# VST3, then uninstalls:
#  - everything lands under that home (nothing needs root);
#  - the plug-in reads the per-user clap library (a render is not silent, and
#    silent once that file is damaged, whatever is installed in /opt);
#  - uninstalling leaves nothing of the instrument in the home but the
#    musician's own files (preferences, presets).
#
# Usage: tests/tools/install-user.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: install-user.sh BUILD_DIR}" && pwd)"
render="$build/tools/ostinel-render"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Count of non-zero bytes after the WAV header: 0 means silence.
sound_bytes() { tail -c +1025 "$1" | tr -d '\0' | wc -c; }

# The musician's own files, which must survive an uninstall.
mkdir -p "$HOME/.config/Tesselby/Ostinel" "$HOME/.local/share/Tesselby/Ostinel/Presets"
echo "<PREFERENCES/>" > "$HOME/.config/Tesselby/Ostinel/OSL.prefs"
echo "preset" > "$HOME/.local/share/Tesselby/Ostinel/Presets/Mine.preset"

"$root/tools/install.sh" --user "$build" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

for path in .vst3/Ostinel.vst3 .lv2/Ostinel.lv2/libOstinel.so .clap/Ostinel.clap .local/bin/ostinel \
    .local/share/applications/ostinel.desktop .local/share/Tesselby/Ostinel/OSLData.bin; do
    [ -e "$HOME/$path" ] || fail "not installed: ~/$path"
done
grep -q "^Exec=$HOME/.local/bin/ostinel$" "$HOME/.local/share/applications/ostinel.desktop" ||
    fail "the desktop entry does not start ~/.local/bin/ostinel"

"$render" --plugin "$HOME/.vst3/Ostinel.vst3" --rhythm 1 --quiet --out "$work/played.wav" > "$work/render.log" 2>&1 ||
    { cat "$work/render.log"; fail "render through the installed VST3"; }
[ "$(sound_bytes "$work/played.wav")" -gt 1000 ] || fail "the installed VST3 played silence"

# Damaged, the per-user file is still the one read (not passed over for /opt).
library="$HOME/.local/share/Tesselby/Ostinel/OSLData.bin"
head -c 4096 "$library" > "$work/cut" && cat "$work/cut" > "$library"
"$render" --plugin "$HOME/.vst3/Ostinel.vst3" --rhythm 1 --quiet --out "$work/damaged.wav" > "$work/render2.log" 2>&1 ||
    { cat "$work/render2.log"; fail "render with the per-user library damaged"; }
if [ "$(sound_bytes "$work/damaged.wav")" -ne 0 ]; then
    fail "with the per-user library damaged, the VST3 still played: it read another file"
fi

"$root/tools/install.sh" --user --uninstall "$build" > "$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; exit 1; }

left="$(cd "$HOME" && find . -ipath '*ostinel*' ! -path './.config/Tesselby/Ostinel' \
    ! -path './.config/Tesselby/Ostinel/OSL.prefs' ! -path './.local/share/Tesselby/Ostinel' \
    ! -path './.local/share/Tesselby/Ostinel/Presets*' | sort)"
[ -z "$left" ] || fail "left after uninstalling: $left"
[ -f "$HOME/.config/Tesselby/Ostinel/OSL.prefs" ] || fail "the preferences were removed"
[ -f "$HOME/.local/share/Tesselby/Ostinel/Presets/Mine.preset" ] || fail "the presets were removed"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "per-user install, play and uninstall: ok"
