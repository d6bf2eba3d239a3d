#!/usr/bin/env bash
# A long flight away from two linked fences and back, whole game, headless: the player
# places two fences side by side, flies north until their chunk is saved and unloaded
# (more than 150 cells away), turns and flies back so it loads again. The reload builds
# new fence objects that register again; the fence list must hold every fence passed
# on the way once, the two placed ones still linked, rather than growing by each
# fence's copy on every visit.
#
# The default world puts the player at (0, 11.01, 10); 36 degrees down is the ground
# two cells ahead and a small turn to the right the cell beside it. One unit of
# "Mouse X" turns 2 degrees, so 90 is half a turn. Flying covers 5 cells a second
# along the view.
# Usage: fence_long_walk.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: fence_long_walk.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "fence_long_walk: $*" >&2
    exit 1
}
flat() { tr -d ' \n' <"$1"; }

{
    # the fences: the ground two cells ahead, then the cell beside it; then level the view
    # and look a little up, so the flight climbs away from the hills
    echo "200 Mouse Y -9"
    echo "201 Mouse Y 0"
    echo "210 Place 1"
    echo "211 Place 0"
    echo "220 Mouse X 6"
    echo "221 Mouse X 0"
    echo "230 Place 1"
    echo "231 Place 0"
    echo "240 Mouse X -6"
    echo "241 Mouse Y 11"
    echo "242 Mouse X 0"
    echo "242 Mouse Y 0"
    # fly, and rise over the fences before going
    echo "250 Toggle Fly 1"
    echo "260 Answer ADVERT"
    echo "270 Jump 1"
    echo "400 Jump 0"
    frame=400
    for _ in 1; do
        echo "$frame Vertical 1"
        echo "$((frame + 2700)) Vertical 0"
        echo "$((frame + 2701)) Mouse X 90"
        echo "$((frame + 2702)) Mouse X 0"
        echo "$((frame + 2710)) Vertical 1"
        echo "$((frame + 5410)) Vertical 0"
        echo "$((frame + 5411)) Mouse X 90"
        echo "$((frame + 5412)) Mouse X 0"
        frame=$((frame + 5500))
    done
} >"$work/flight.txt"

# run <name> <frames>
run() {
    mkdir -p "$work/$1/voxelGameSaves/world61"
    EMBERLOFT_HOTBAR=Fence EMBERLOFT_PROBE_CELLS="0,11,12 1,11,12" \
        "$game" --headless --frames "$2" --adverts none --data-dir "$work/$1" \
        --input "$work/flight.txt" --report "$work/$1.json" >/dev/null || fail "the $1 run failed"
}
fences() { flat "$1" | sed -n 's/.*"fences":{"linked":\([0-9]*\),"listed":\([0-9]*\),"listed_twice":\([0-9]*\)}.*/\1 \2 \3/p'; }
far() { flat "$1" | sed -n 's/.*"position":\[[-0-9.e]*,[-0-9.e]*,\([-0-9.e]*\)\].*/\1/p'; }

# At the far end of the first visit: the fences' chunk is away, the list keeps them.
run away 3100
z=$(far "$work/away.json")
awk -v z="$z" 'BEGIN { exit !(z > 175) }' || fail "the player only got to z = $z"
grep -qF '{"block":"unloaded","cell":[0,11,12]}' <(flat "$work/away.json") || fail "the fences' chunk is still loaded far away"
read -r _ listed_away _ <<<"$(fences "$work/away.json")"
[ "${listed_away:-0}" -ge 2 ] || fail "away: the list lost the fences ($(fences "$work/away.json"))"

run back 5900
report=$(flat "$work/back.json")
z=$(far "$work/back.json")
awk -v z="$z" 'BEGIN { exit !(z < 40) }' || fail "the player did not come back (z = $z)"
for cell in 0,11,12 1,11,12; do
    grep -qF "{\"block\":\"BlockFence\",\"cell\":[$cell]}" <<<"$report" || fail "no fence at $cell after the visits"
done
read -r linked listed twice <<<"$(fences "$work/back.json")"
[ "${twice:-x}" = 0 ] || fail "after the reload $twice cells are listed twice ($listed listed)"
[ "${linked:-0}" -ge 1 ] || fail "after the reload no fence is linked"
[ "$(sed -n 's/.*"errors":\([0-9]*\).*/\1/p' <<<"$report")" = 0 ] || fail "errors in the log"
echo "fence_long_walk: $listed fences listed once each after the reload ($listed_away while away), $linked linked"
