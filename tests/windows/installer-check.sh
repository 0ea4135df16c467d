#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own:
#  1. installs silently (/S) and puts each file where it belongs;
#  2. the Windows VST3 host tests load the installed VST3 from the standard
#     folder, and the Windows renderer plays it: a single clapper must match
#     the Linux render of the same notes bit for bit, a crowd of eight must
#     have the same onsets and a spectrum the Linux seeds also reach
#     (tests/windows/compare-renders.py);
#  3. the installed Standalone starts, and its window shows the panel
#     (a screenshot is kept in WINDOWS_BUILD/windows-check/);
#  4. the uninstaller (/S) leaves nothing of what was installed.
#
#   tests/windows/installer-check.sh [WINDOWS_BUILD] [LINUX_BUILD]
# Needs the Windows build with its tests, tools and installer
# (tools/windows/build.sh with OSTINEL_WINDOWS_TESTS=1, then its package
# target) and the Linux build; installs wine64, xvfb, xauth, openbox, xdotool,
# x11-apps (xwd) and python3 when missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# What the check runs, installed when missing (or it stops here, naming them).
if [ -z "${OSTINEL_CHECK_DISPLAY:-}" ]; then
    "$here/../../tools/windows/need-packages.sh" wine64 xvfb xauth openbox xdotool x11-apps python3
fi

# One virtual X server with a window manager for the whole check: Wine's
# processes keep the display they started with, and the framework's message
# loop under Wine needs one (a program chosen on another thread reaches the
# host through it), as do the Standalone's windows.
if [ -z "${OSTINEL_CHECK_DISPLAY:-}" ]; then
    OSTINEL_CHECK_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$here/../support/run-with-window-manager.sh" bash "$0" "$@"
fi
win=$(cd "${1:-build-windows}" && pwd)
linux=$(cd "${2:-build}" && pwd)

wine=/usr/lib/wine/wine64
installer=$(ls "$win"/Ostinel-*-windows-x64-setup.exe)
library=$win/package/OSLData.bin
out=$win/windows-check
rm -rf "$out" && mkdir -p "$out"

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
cleanup() { "${wine%/*}/wineserver" -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "installer-check: FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }
in_prefix() { echo "$WINEPREFIX/drive_c/$1"; }
# Everything in the prefix's drive C: outside Wine's own system folder and
# the temporary folders.
listing() { (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | sort); }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostinel'

step "Making a Wine prefix"
"$wine" wineboot -i >/dev/null 2>&1
"${wine%/*}/wineserver" -w
listing > "$work/before.txt"

step "Installing silently: ${installer##*/}"
"$wine" "$installer" /S || fail "the installer exited with $?"
"${wine%/*}/wineserver" -w
vst3="Program Files/Common Files/VST3/Ostinel.vst3/Contents/x86_64-win/Ostinel.vst3"
for file in "$vst3" "Program Files/Common Files/CLAP/Ostinel.clap" "Program Files/Ostinel/Ostinel.exe" "Program Files/Ostinel/Uninstall.exe" \
    "ProgramData/Tesselby/Ostinel/OSLData.bin" \
    "ProgramData/Microsoft/Windows/Start Menu/Programs/Ostinel/Ostinel.lnk"; do
    [ -f "$(in_prefix "$file")" ] || fail "not installed: C:\\$file"
done
cmp -s "$library" "$(in_prefix ProgramData/Tesselby/Ostinel/OSLData.bin)" || fail "the installed library differs from the build's"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "no entry in Apps & features"
listing > "$work/installed.txt"
echo "installed: $(comm -13 "$work/before.txt" "$work/installed.txt" | wc -l) files and folders"

step "VST3 host tests on the installed plug-in"
OSTINEL_VST3_UNDER_TEST="C:\\${vst3//\//\\}" "$wine" "$win/tests/vst3_host_tests.exe" --gtest_brief=1 || fail "the VST3 host tests failed on the installed plug-in"

step "Rendering the installed plug-in against the Linux render"
"$linux/tools/ostinel-render" --export-pattern "$work/notes.mid" --bpm 120 --set step_0_0=3 --set step_0_8=3 >/dev/null
mkdir -p "$work/xdg/Tesselby/Ostinel"
ln -s "$library" "$work/xdg/Tesselby/Ostinel/OSLData.bin"
render_linux() { # OUT CLAPPERS SEED
    XDG_DATA_HOME=$work/xdg "$linux/tools/ostinel-render" --quiet \
        --plugin "$linux/formats/Ostinel_artefacts/Release/VST3/Ostinel.vst3" --midi "$work/notes.mid" \
        --set auto_rhythm=Off --set clappers="$2" --seed "$3" --out "$1" >/dev/null
}
render_windows() { # OUT CLAPPERS SEED
    "$wine" "$win/tools/ostinel-render.exe" --quiet \
        --plugin 'C:\Program Files\Common Files\VST3\Ostinel.vst3' --midi "Z:$work/notes.mid" \
        --set auto_rhythm=Off --set clappers="$2" --seed "$3" --out "Z:$1" >/dev/null
}
render_linux "$out/linux-1.wav" 1 7
render_windows "$out/windows-1.wav" 1 7
python3 "$here/compare-renders.py" "$out/linux-1.wav" "$out/windows-1.wav" --identical \
    || fail "one clapper: the Windows render differs from the Linux render"
seeds=()
for seed in 7 $(seq 101 112); do
    render_linux "$work/linux-8-$seed.wav" 8 "$seed"
    [ "$seed" = 7 ] || seeds+=("$work/linux-8-$seed.wav")
done
cp "$work/linux-8-7.wav" "$out/linux-8.wav"
render_windows "$out/windows-8.wav" 8 7
python3 "$here/compare-renders.py" "$out/linux-8.wav" "$out/windows-8.wav" --seeds "${seeds[@]}" \
    || fail "eight clappers: the Windows render does not match the Linux renders"

step "Starting the installed Standalone"
cat > "$work/standalone.sh" <<SCRIPT
set -u
"$wine" 'C:\\Program Files\\Ostinel\\Ostinel.exe' >"$work/standalone.log" 2>&1 &
window=""
for _ in \$(seq 1 120); do
    window=\$(xdotool search --onlyvisible --name '^Ostinel\$' 2>/dev/null | head -n 1)
    if [ -n "\$window" ] && geometry=\$(xdotool getwindowgeometry --shell "\$window" 2>/dev/null); then break; fi
    window=""
    sleep 0.5
done
[ -n "\$window" ] || { echo "no Ostinel window appeared"; exit 1; }
sleep 15
eval "\$geometry"
xwd -root -silent > "$work/screen.xwd"
python3 "$here/window-shot.py" "$work/screen.xwd" "\$X" "\$Y" "\$WIDTH" "\$HEIGHT" "$out/standalone.png"
SCRIPT
bash "$work/standalone.sh" || { cat "$work/standalone.log" >&2; fail "the Standalone did not show its panel"; }
"${wine%/*}/wineserver" -k 2>/dev/null || true
"${wine%/*}/wineserver" -w

step "Uninstalling silently"
"$wine" 'C:\Program Files\Ostinel\Uninstall.exe' /S || fail "the uninstaller exited with $?"
"${wine%/*}/wineserver" -w
listing > "$work/after.txt"
# The user's own settings and presets stay, as with every uninstaller.
left=$(comm -13 "$work/before.txt" "$work/after.txt" | grep -v '^\./users/' || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the entry in Apps & features is still there"
! "$wine" reg query 'HKLM\Software\Tesselby' >/dev/null 2>&1 || fail "the vendor's registry key is still there"
kept=$(comm -13 "$work/before.txt" "$work/after.txt" | grep '^\./users/' || true)
[ -z "$kept" ] || echo "kept, the user's own: $(echo "$kept" | tr '\n' ' ')"

echo "installer-check: passed"
