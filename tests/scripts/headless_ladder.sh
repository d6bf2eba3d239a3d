#!/usr/bin/env bash
# A scripted headless climb: the player builds a wall two stones high two cells ahead,
# puts a column of two ladders against it, walks into them and climbs onto the wall.
# The same script with stones in place of the ladders leaves the player on the ground,
# so the rise in the report comes from the ladders.
#
# The default world puts the player at (0, 11.01, 10) facing north on flat ground.
# The eye is 1.1 above the body, and one frame of "Mouse Y" input pitches by 4 degrees
# per unit, so the aims below are: 36 degrees down (the ground two cells ahead),
# 17 down (the top of that stone), 33 down (its south face) and level (the south
# face of the stone above it).
# Usage: headless_ladder.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: headless_ladder.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "headless_ladder: $*" >&2
    exit 1
}

flat() { tr -d ' \n' <"$1"; }
position() { flat "$1" | sed -n 's/.*"position":\[\([-0-9.e]*\),\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2 \3/p'; }
# The report names a cell under "placed" and "probes": the first is the same block.
probe_block() {
    flat "$1" | grep -o "{\"block\":\"[A-Za-z]*\",\"cell\":\[$2\]}" | sed -n 's/{"block":"\([A-Za-z]*\)".*/\1/p' | head -n 1
}
errors() { flat "$1" | sed -n 's/.*"errors":\([0-9]*\).*/\1/p'; }

cat >"$work/climb.txt" <<'SCRIPT'
# the wall: a stone on the ground two cells ahead, then one on top of it
200 Mouse Y -9
201 Mouse Y 0
210 Place 1
211 Place 0
220 Mouse Y 4.75
221 Mouse Y 0
230 Place 1
231 Place 0
# the second slot: against the lower stone's face, then against the upper one's
240 Slot2 1
241 Slot2 0
250 Mouse Y -4
251 Mouse Y 0
260 Place 1
261 Place 0
270 Mouse Y 8.25
271 Mouse Y 0
280 Place 1
281 Place 0
# walk north into the column for two thirds of a second
300 Vertical 1
340 Vertical 0
SCRIPT

# run <name> <hotbar>: the report of a run with those kinds on the first two slots.
run() {
    # A player of the older release: the first-run tutorial (which puts the block menu and
    # its hot bar aside) counts as seen.
    mkdir -p "$work/$1/voxelGameSaves/world61"
    EMBERLOFT_HOTBAR="$2" EMBERLOFT_PROBE_CELLS="0,11,12 0,12,12 0,11,11 0,12,11" \
        "$game" --headless --frames 400 --data-dir "$work/$1" --input "$work/climb.txt" \
        --report "$work/$1.json" >/dev/null || fail "the $1 run failed"
    [ "$(errors "$work/$1.json")" = 0 ] || fail "the $1 run logged errors"
}

run ladders StoneCobble,Ladder
for cell in 0,11,12 0,12,12; do
    got=$(probe_block "$work/ladders.json" "$cell")
    [ "$got" = BlockStoneCobble ] || fail "the wall cell ($cell) holds '$got'"
done
for cell in 0,11,11 0,12,11; do
    got=$(probe_block "$work/ladders.json" "$cell")
    [ "$got" = BlockLadder ] || fail "the ladder cell ($cell) holds '$got'"
done
read -r _ y z <<<"$(position "$work/ladders.json")"
# Standing on the wall: two cells above the ground (11.01), at the wall.
awk -v y="$y" 'BEGIN { exit !(y > 12.9) }' || fail "the player did not climb (y = $y, z = $z)"

run stones StoneCobble,StoneCobble
read -r _ y2 _ <<<"$(position "$work/stones.json")"
awk -v y="$y2" 'BEGIN { exit !(y < 11.1) }' || fail "without ladders the player still rose (y = $y2)"

echo "headless_ladder: climbed from 11.01 to $y (z = $z); without ladders stayed at $y2"
