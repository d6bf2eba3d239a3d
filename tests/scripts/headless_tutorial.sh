#!/usr/bin/env bash
# The controls tutorial as a player goes through it, headless: from a fresh data
# folder, walk forward, drag the look, jump, open the menu with its key, pick the
# block, put it in the first slot with its key, place it and dig it out. The run ends
# with the tutorial done and its flag stored; the next start skips it. A run that quits
# during the menu steps has stored the flag already, so its next start skips it too.
# Usage: headless_tutorial.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: headless_tutorial.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "headless_tutorial: $*" >&2
    exit 1
}
flat() { tr -d ' \n' <"$1"; }
field() { flat "$1" | sed 's/"menu":{[^}]*},*//' | sed -n "s/.*\"tutorial\":{[^}]*\"$2\":\([^,}]*\).*/\1/p"; }
# The tutorial's copy of the menu in a report: {"hotbar":[...],"open":..,"selected":..,"shown":..}.
menu() { flat "$1" | grep -o '"tutorial":{.*' | grep -o '"menu":{[^}]*}'; }
errors() { flat "$1" | sed -n 's/.*"errors":\([0-9]*\).*/\1/p'; }
# Log lines written by the last start in a data folder.
last_start() { awk '/emberloft started/ { n = NR } { line[NR] = $0 } END { for (i = n; i <= NR; ++i) print line[i] }' "$1/emberloft.log"; }

cat >"$work/tutorial.txt" <<'SCRIPT'
# The menu steps run on the tutorial's copy of the block menu: its own menu key, hot
# bar and first block (the real menu stands aside meanwhile).
# Movement: forward
120 Vertical 1
125 Vertical 0
# Camera: press and drag the look by more than 4
130 Click 1
132 Mouse X 5
133 Mouse X 0
134 Click 0
140 Jump 1
142 Jump 0
# Menu: the menu key; then the second slot and the first block in the menu, which puts
# the block there; then slot one by its key
150 Inventory 1
152 Inventory 0
155 Slot2 1
157 Slot2 0
160 Click Tutorial Inventory/Panel/Pages/Basic/Viewport/Content/GrassBlock
170 Slot1 1
172 Slot1 0
# Place it where the tutorial puts the player, then dig it out
180 Place 1
183 Place 0
190 Dig 1
193 Dig 0
SCRIPT

# Stopped with the menu open, then in the hot-bar step: the copy opened by its key, the
# block went into the slot picked in it and the menu closed again; the real menu stayed shut.
"$game" --headless --frames 158 --data-dir "$work/open" --input "$work/tutorial.txt" --report "$work/open.json" >/dev/null \
    || fail "the menu-open run failed"
[ "$(field "$work/open.json" state)" = '"SelectMenuBlock"' ] || fail "not in the block step: $(field "$work/open.json" state)"
menu "$work/open.json" | grep -q '"open":true' || fail "the tutorial's menu is not open: $(menu "$work/open.json")"
menu "$work/open.json" | grep -q '"selected":1' || fail "slot two was not picked in the menu: $(menu "$work/open.json")"
flat "$work/open.json" | grep -q '"inventory":{[^}]*"open":false' || fail "the real menu opened too"
"$game" --headless --frames 165 --data-dir "$work/slot" --input "$work/tutorial.txt" --report "$work/slot.json" >/dev/null \
    || fail "the hot-bar step run failed"
[ "$(field "$work/slot.json" state)" = '"SelectInventoryBlock"' ] || fail "not in the hot-bar step: $(field "$work/slot.json" state)"
menu "$work/slot.json" | grep -q '"hotbar":\["GrassBlock","GrassBlock","Gravel","GravelGrass"\],"open":false' \
    || fail "the picked block is not in slot two of a closed menu: $(menu "$work/slot.json")"

data="$work/data"
"$game" --headless --frames 420 --data-dir "$data" --input "$work/tutorial.txt" --report "$work/first.json" >/dev/null \
    || fail "the tutorial run failed"
[ "$(field "$work/first.json" state)" = '"None"' ] || fail "the tutorial did not end: $(flat "$work/first.json" | grep -o '"tutorial":{[^}]*}')"
[ "$(field "$work/first.json" controls_complete)" = true ] || fail "the controls flag is not stored"
[ "$(errors "$work/first.json")" = 0 ] || fail "the tutorial run logged errors"
last_start "$data" | grep -q "ControlsTutorialComplete = false" || fail "a fresh folder did not start the tutorial"
last_start "$data" | grep -q "ControlsTutorialComplete = true" || fail "the tutorial never stored its flag"
flat "$work/first.json" | grep -q '"placed":\[{"block"' || fail "the place step placed nothing"
menu "$work/first.json" | grep -q '"shown":false' || fail "the tutorial's menu is still shown after the tutorial"

"$game" --headless --frames 30 --data-dir "$data" --report "$work/second.json" >/dev/null || fail "the second run failed"
[ "$(field "$work/second.json" state)" = '"None"' ] || fail "the second start ran the tutorial again"
if last_start "$data" | grep -q "ControlsTutorialComplete = false"; then fail "the second start saw no flag"; fi

# Quit in the menu steps (after the jump, before the menu is opened).
quit="$work/quit"
"$game" --headless --frames 146 --data-dir "$quit" --input "$work/tutorial.txt" --report "$work/quit.json" >/dev/null \
    || fail "the quitting run failed"
[ "$(field "$work/quit.json" state)" = '"Menu"' ] || fail "the quitting run was not in the menu step: $(field "$work/quit.json" state)"
"$game" --headless --frames 30 --data-dir "$quit" --report "$work/after.json" >/dev/null || fail "the run after quitting failed"
[ "$(field "$work/after.json" state)" = '"None"' ] || fail "the tutorial restarted after quitting in the menu steps"
echo "headless_tutorial: ok"
