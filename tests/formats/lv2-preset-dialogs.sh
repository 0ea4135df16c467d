#!/usr/bin/env bash
# The preset dialogs of the LV2 editor in a real host window: jalv.gtk3 on a
# JACK server (dummy driver) shows the editor, and the keyboard and pointer
# drive it as a musician would. Each dialog must leave the screen as soon as
# it is answered (Return, Escape, a click on Cancel), and the panel must take
# the next click. Runs inside a virtual X server with a window manager.
# Needs jackd, jack_lsp, jalv.gtk3, xdotool and xwininfo.
#
# Usage: lv2-preset-dialogs.sh LV2_BUNDLE_DIR
set -uo pipefail
bundle="${1:?usage: lv2-preset-dialogs.sh LV2_BUNDLE_DIR}"
uri="https://tesselby.com/plugins/ostinel"

# shellcheck source=../support/jack-test.sh
. "$(dirname "$0")/../support/jack-test.sh"
jack_test_begin jackd jack_lsp jalv.gtk3 xdotool xwininfo
LV2_PATH="$(cd "$(dirname "$bundle")" && pwd)"
export LV2_PATH
presets="$XDG_DATA_HOME/Tesselby/Ostinel/Presets"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

jack_test_start_server 256
jalv.gtk3 -n dialogs "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)

# The editor is the 800 x 650 window inside jalv's; its place on the screen
# is the last field of its line in the window tree.
editor=""
for _ in $(seq 1 200); do
    editor=$(xwininfo -root -tree 2>/dev/null | awk '/ 800x650\+/ { print $NF; exit }')
    [ -n "$editor" ] && break
    sleep 0.1
done
if [ -z "$editor" ]; then
    echo "FAIL: no editor window appeared"; tail -5 "$work/jalv.log"; exit 1
fi
IFS=+ read -r _ left top <<<"$editor"
sleep 1.5

# The preset bar on the panel: name from x 592 to 744, y 50 to 76.
bar_y=$((top + 63))
name_x=$((left + 668))
previous_x=$((left + 576))

# A viewable window of exactly this title (the framework's popup menus are
# titled "menu").
viewable() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_until() { for _ in $(seq 1 50); do eval "$1" && return 0; sleep 0.1; done; return 1; }
opens() { wait_until "viewable '$1'" || { fail "the \"$1\" dialog did not open ($2)"; return 1; }; sleep 0.3; }
closes() { wait_until "! viewable '$1'" || fail "the \"$1\" dialog stayed on screen after $2"; }
# The presets menu's last enabled item, from the keyboard: "Save Preset...",
# or "Delete Preset" while a user preset is current.
last_menu_item() {
    xdotool mousemove "$name_x" "$bar_y" click 1
    wait_until "viewable menu" || fail "a click on the name opened no menu"
    sleep 0.2
    xdotool key Up Return
}

last_menu_item
if opens "Save Preset" "Save Preset..."; then
    xdotool type --delay 40 "My Solo"
    xdotool key Return
    closes "Save Preset" "Return"
    wait_until "[ -f '$presets/My Solo.xml' ]" || fail "no preset file saved under the typed name"
fi

# The panel takes the next clicks: the previous button steps to the last
# program, and the name opens the menu again.
sleep 0.3
xdotool mousemove "$previous_x" "$bar_y" click 1
sleep 0.3
xdotool mousemove "$name_x" "$bar_y" click 1
wait_until "viewable menu" || fail "the panel did not answer a click after the dialog"
xdotool key Escape
sleep 0.3

last_menu_item
if opens "Save Preset" "second"; then
    xdotool type --delay 40 "Gone"
    xdotool key Escape
    closes "Save Preset" "Escape"
fi

last_menu_item
if opens "Save Preset" "third"; then
    # Save, then Cancel, centred on the dialog's bottom row.
    eval "$(xdotool search --onlyvisible --name '^Save Preset$' getwindowgeometry --shell | tr -d ' ')"
    xdotool mousemove $((X + WIDTH / 2 + 40)) $((Y + HEIGHT - 28)) click 1
    closes "Save Preset" "a click on Cancel"
fi
[ -f "$presets/Gone.xml" ] && fail "a cancelled save wrote a file"

# The next button steps on to "My Solo"; Delete asks, and Return deletes
# and closes.
xdotool mousemove $((left + 760)) "$bar_y" click 1
sleep 0.3
last_menu_item
if opens "Delete Preset" "Delete Preset"; then
    xdotool key Return
    closes "Delete Preset" "Return"
    wait_until "[ ! -f '$presets/My Solo.xml' ]" || fail "the preset file is still there"
fi

if [ "$failures" -gt 0 ]; then
    tail -5 "$work/jalv.log"
    exit 1
fi
echo "every dialog closed when answered, and the panel answered after each"
