#!/usr/bin/env bash
# The dragon tutorial in a whole game, from a fresh data folder: the controls tutorial
# first, then the first press of the video popup while it offers a free dragon starts
# the dragon tutorial on the tutorial's copy of the block menu (its dragon list open),
# the dragon is picked and summoned beside the player, the love press makes it fully
# happy while the bar fills, the ride press ends it with "DragonTutorialComplete"
# stored. A second start (pressing the popup again) does not run it again.
# Usage: headless_dragon_tutorial.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: headless_dragon_tutorial.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0

cat >"$work/dragon.txt" <<'SCRIPT'
# The controls tutorial, as headless_tutorial.sh plays it; done by frame 380.
120 Vertical 1
125 Vertical 0
130 Click 1
132 Mouse X 5
133 Mouse X 0
134 Click 0
140 Jump 1
142 Jump 0
150 Inventory 1
152 Inventory 0
160 Click Tutorial Inventory/Panel/Pages/Basic/Viewport/Content/GrassBlock
170 Slot1 1
172 Slot1 0
180 Place 1
183 Place 0
190 Dig 1
193 Dig 0
# The popup offers the first free dragon: its press starts the dragon tutorial.
400 Click Popup Video/Button
410 Click Tutorial Inventory/Panel/Pages/Dragons/Viewport/Content/Dragon Selection
420 Click Tutorial Canvas/Love Button
# The bar fills for two seconds, then the ride button shows.
560 Click Tutorial Canvas/Ride Button
SCRIPT

run() {  # <frames> <data> <report> [input]
    "$game" --headless --frames "$1" --seed 5 --data-dir "$2" ${4:+--input "$4"} --report "$3" >/dev/null
}
run 404 "$work/a" "$work/list.json" "$work/dragon.txt"
run 425 "$work/b" "$work/pet.json" "$work/dragon.txt"
run 640 "$work/c" "$work/done.json" "$work/dragon.txt"
grep -q "error: skip tutorial" "$work/c/emberloft.log"
if grep -q "ScriptedUi: no active button" "$work/c/emberloft.log"; then
    grep "ScriptedUi" "$work/c/emberloft.log" >&2
    exit 1
fi
# A second start in the same folder, pressing the popup again.
printf '60 Click Popup Video/Button\n' >"$work/again.txt"
run 90 "$work/c" "$work/again.json" "$work/again.txt"

python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
load = lambda n: json.load(open(f"{w}/{n}.json"))
listing, pet, done, again = load("list"), load("pet"), load("done"), load("again")

t = listing["tutorial"]
assert t["state"] == "SelectDragon" and not t["dragon_complete"], t
assert t["menu"]["shown"] and t["menu"]["open"], t["menu"]
assert not listing["inventory"]["open"], "the real menu stays shut"
assert listing["videos"]["requested"] == ["Egg"], listing["videos"]

t = pet["tutorial"]
assert t["state"] == "HappinessBar", t
assert not t["menu"]["shown"], t["menu"]
summoned = [c for c in pet["creatures"] if c["kind"] == "ZorurEvuvar"]
assert summoned, pet["creatures"]
x, y, z = summoned[0]["position"]
assert abs(x + 40) < 8 and abs(z - 50) < 10, summoned  # beside the player at (-40, 50)
assert summoned[0]["happiness"] > 0.99 and summoned[0]["can_mount"], summoned
px, py, pz = pet["player"]["position"]
assert abs(px + 40) < 0.5 and abs(pz - 50) < 0.5, pet["player"]["position"]

t = done["tutorial"]
assert t["state"] == "None" and t["dragon_complete"] and t["controls_complete"], t
assert done["errors"] == 0, done["errors"]
px, py, pz = done["player"]["position"]
assert abs(px + 40) > 20, "the player is back where the popup was pressed"

t = again["tutorial"]
assert t["state"] == "None" and t["dragon_complete"], t
print("dragon tutorial ok:", summoned[0]["kind"], "happiness", summoned[0]["happiness"])
PY
echo "headless_dragon_tutorial: ok"
