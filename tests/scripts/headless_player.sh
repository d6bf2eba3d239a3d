#!/usr/bin/env bash
# A scripted headless session, twice in one data folder: the first walks north for
# three seconds, digs the block ahead, turns a quarter left and places a block, and quits
# (the game's quit path saves). The second starts where the first left off: the dug
# cell is air, the placed block is there, and the player stands where it stood.
#
# The report's "player" facts name the cells the run dug and placed into; the second
# run reads them back through EMBERLOFT_PROBE_CELLS ("x,y,z x,y,z").
# Usage: headless_player.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: headless_player.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"

fail() {
    echo "headless_player: $*" >&2
    exit 1
}

# Flattened JSON (no blanks or line breaks) so that sed can pick fields out of it.
flat() { tr -d ' \n' <"$1"; }
# The first cell of a list ("dug", "placed" or "probes") as "x y z block", or nothing.
first_cell() {
    flat "$1" | sed -n "s/.*\"$2\":\[{\"block\":\"\([A-Za-z]*\)\",\"cell\":\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\]}.*/\2 \3 \4 \1/p"
}
# The block the probes list for cell "x,y,z".
probe_block() {
    flat "$1" | grep -o "{\"block\":\"[A-Za-z]*\",\"cell\":\[$2\]}" | sed -n 's/{"block":"\([A-Za-z]*\)".*/\1/p'
}
position() { flat "$1" | sed -n 's/.*"position":\[\([-0-9.e]*\),\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2 \3/p'; }
errors() { flat "$1" | sed -n 's/.*"errors":\([0-9]*\).*/\1/p'; }

# The world is built by frame 100 or so; one frame of look input turns by
# input x speed x sensitivity degrees (yaw 3 x 2, pitch 2 x 2).
cat >"$work/first.txt" <<'SCRIPT'
100 Vertical 1
280 Vertical 0
# look 45 degrees down at the ground ahead and dig it
300 Mouse Y -11.25
301 Mouse Y 0
320 Dig 1
321 Dig 0
# a quarter turn to the left and place the equipped block, then once more 15 degrees
# higher (the report names the last placement that went ahead)
340 Mouse X -15
341 Mouse X 0
360 Place 1
361 Place 0
370 Mouse Y 3.75
371 Mouse Y 0
380 Place 1
381 Place 0
SCRIPT

# A world of the older release in the folder: the start-up migration marks both
# tutorials done, so the session walks and looks freely from its first frame.
mkdir -p "$data/voxelGameSaves/world61"
"$game" --headless --frames 420 --data-dir "$data" --input "$work/first.txt" --report "$work/first.json" >/dev/null \
    || fail "the first run failed"
[ "$(errors "$work/first.json")" = 0 ] || fail "the first run logged errors"

read -r dx dy dz dug_block <<<"$(first_cell "$work/first.json" dug)" || true
read -r px py pz placed_block <<<"$(first_cell "$work/first.json" placed)" || true
[ -n "${dx:-}" ] || fail "the first run dug nothing"
[ -n "${px:-}" ] || fail "the first run placed nothing"
[ "$dug_block" = BlockAir ] || fail "the dug cell ($dx,$dy,$dz) holds $dug_block, not air"
[ "$placed_block" = BlockGrass ] || fail "the placed cell ($px,$py,$pz) holds $placed_block"
read -r x1 y1 z1 <<<"$(position "$work/first.json")"
# Walking north for three seconds took the player somewhere else.
awk -v z="$z1" 'BEGIN { exit !(z > 12) }' || fail "the player did not walk (z = $z1)"

EMBERLOFT_PROBE_CELLS="$dx,$dy,$dz $px,$py,$pz" \
    "$game" --headless --frames 150 --data-dir "$data" --report "$work/second.json" >/dev/null \
    || fail "the second run failed"
[ "$(errors "$work/second.json")" = 0 ] || fail "the second run logged errors"

got=$(probe_block "$work/second.json" "$dx,$dy,$dz")
[ "$got" = BlockAir ] || fail "after restarting the dug cell ($dx,$dy,$dz) holds '${got}'"
got=$(probe_block "$work/second.json" "$px,$py,$pz")
[ "$got" = BlockGrass ] || fail "after restarting the placed cell ($px,$py,$pz) holds '${got}'"

read -r x2 y2 z2 <<<"$(position "$work/second.json")"
awk -v a="$x1" -v b="$y1" -v c="$z1" -v d="$x2" -v e="$y2" -v f="$z2" \
    'BEGIN { dx = a - d; dy = b - e; dz = c - f; exit !(dx * dx + dy * dy + dz * dz < 0.05 * 0.05) }' \
    || fail "the player stood at ($x1, $y1, $z1) and restarted at ($x2, $y2, $z2)"

echo "headless_player: dug ($dx,$dy,$dz), placed ($px,$py,$pz), stood at ($x1, $y1, $z1) both times"
