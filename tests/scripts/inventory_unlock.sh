#!/usr/bin/env bash
# The block menu in a scripted headless session, twice in one data folder. The first
# opens the menu (E), takes the video offer of a locked kind (BaseBlue), sees the reward
# screen present it and taps it away, selects hot-bar slot 3 (key 3), puts the kind
# there from the menu, closes the menu and places the kind in the world. The second run
# starts with the kind still unlocked.
# Usage: inventory_unlock.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: inventory_unlock.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
# Players of the older release: the first-run tutorial, which puts the menu aside for its
# own copy, counts as seen.
mkdir -p "$data/voxelGameSaves/world61" "$work/peek/voxelGameSaves/world61"

fail() {
    echo "inventory_unlock: $*" >&2
    exit 1
}
flat() { tr -d ' \n' <"$1"; }
field() { flat "$1" | grep -o "\"$2\":[^]}]*[]}]" | head -1; }

# Clicks name a button by its path under its canvas ("Inventory" for the menu,
# "Reward Screen" for the reward screen).
cat >"$work/first.txt" <<'SCRIPT'
100 Inventory 1
101 Inventory 0
110 Click Panel/Pages/Basic/Viewport/Content/BaseBlue
115 Answer ADVERT
120 Click Screen
125 Click Screen
140 Slot3 1
141 Slot3 0
150 Click Panel/Pages/Basic/Viewport/Content/BaseBlue
160 Inventory 1
161 Inventory 0
# look down at the ground ahead, a quarter turn left, and place the equipped block
300 Mouse Y -11.25
301 Mouse Y 0
340 Mouse X -15
341 Mouse X 0
360 Place 1
361 Place 0
SCRIPT

# The reward screen shows the unlocked kind a few frames after the answer.
"$game" --headless --frames 118 --data-dir "$work/peek" --input "$work/first.txt" --report "$work/peek.json" \
    >/dev/null || fail "the peek run failed"
field "$work/peek.json" reward_screen | grep -q true || fail "no reward screen after the video: $(field "$work/peek.json" reward_screen)"
field "$work/peek.json" last_unlocked | grep -q '"BaseBlue"' || fail "the reward did not present BaseBlue"

"$game" --headless --frames 420 --data-dir "$data" --input "$work/first.txt" --report "$work/first.json" >/dev/null \
    || fail "the first run failed"
! grep -q 'ScriptedUi: no' "$data/emberloft.log" || fail "a scripted click or answer found nothing: $(grep 'ScriptedUi' "$data/emberloft.log")"
field "$work/first.json" reward_screen | grep -q false || fail "the reward screen did not close"
field "$work/first.json" hotbar | grep -q '\["GrassBlock","Sand","BaseBlue","GravelGrass"\]' \
    || fail "hot bar: $(field "$work/first.json" hotbar)"
flat "$work/first.json" | grep -q '"selected":2' || fail "slot 3 is not selected"
flat "$work/first.json" | grep -q '"open":false' || fail "the menu stayed open"
flat "$work/first.json" | grep -q '"equipped":"BaseBlue"' || fail "BaseBlue is not equipped"
flat "$work/first.json" | grep -q '"placed":\[{"block":"BlockBase"' || fail "BaseBlue was not placed: $(field "$work/first.json" placed)"
field "$work/first.json" videos_watched | grep -q '"Basic":1' || fail "the video was not counted for Basic"

"$game" --headless --frames 60 --data-dir "$data" --report "$work/second.json" >/dev/null || fail "the second run failed"
field "$work/second.json" unlocked | grep -q '"BaseBlue"' || fail "BaseBlue is locked again after a restart"
# (A start sets counters of 0 or 1 back to 0; the kinds they unlocked stay unlocked.)
field "$work/second.json" unlocked | grep -q '"Bark"' || fail "Bark, unlocked with BaseBlue, is locked again"
flat "$work/second.json" | grep -q '"videos_granted":{"Basic":0' || fail "the second run counted a video it did not watch"
echo "inventory_unlock: ok"
