#!/usr/bin/env bash
# Riding in a whole game: the player turns, walks off, calls a dragon over, puts a wood
# block on the ground, makes the dragon fully happy with the "Love" video (no advert layer:
# granted at once), mounts it from the creature panel, breathes fire at the wood until it
# burns away, flies up and gets down. One run stops in the air, a second after the dismount.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=detect_leaks=0
# One frame of "Mouse Y" 9 pitches by 36 degrees: the ground two cells ahead, and back.
cat > "$tmp/ride.txt" <<'SCRIPT'
200 Mouse X 45
201 Mouse X 0
210 Vertical 1
330 Vertical 0
340 Summon BananaDragon
360 Mouse Y -9
361 Mouse Y 0
370 Place 1
372 Place 0
380 Mouse Y 9
381 Mouse Y 0
420 Click Creature Panel/Love
430 Answer ADVERT
500 Click Creature Panel/Mount
510 Mouse Y -9
511 Mouse Y 0
520 Fire 1
640 Fire 0
660 Jump 1
760 Jump 0
780 Dismount 1
782 Dismount 0
SCRIPT
for frames in 770 800; do
    # A player of the older release: the first-run tutorial stays out of the way.
    mkdir -p "$tmp/d$frames/voxelGameSaves/world61"
    EMBERLOFT_HOTBAR=Wood "$exe" --headless --frames $frames --seed 5 --data-dir "$tmp/d$frames" \
        --input "$tmp/ride.txt" --report "$tmp/r$frames.json" > /dev/null
done
python3 - "$tmp/r770.json" "$tmp/r800.json" <<'PY'
import json, sys
air, down = (json.load(open(f)) for f in sys.argv[1:3])
p = air["player"]
assert air["videos"]["granted"] == ["Love"], air["videos"]
assert p["mounted"] and p["mounted"].endswith("Dragon"), p
assert p["fly"] is True and p["position"][1] > 14.0, p  # the ground here is at 11
ridden = [c for c in air["creatures"] if c["kind"] == p["mounted"]]
assert ridden and ridden[0]["can_mount"] and ridden[0]["happiness"] > 0.99, ridden
# The wood placed before mounting burnt away under the breath.
assert [c["block"] for c in p["placed"]] == ["BlockAir"], p["placed"]
assert air["fires"]["started"] >= 1 and air["fires"]["burnt_out"] >= 1, air["fires"]
q = down["player"]
assert q["mounted"] is None and q["fly"] is False, q
print("ride ok:", p["mounted"], "flew to", round(p["position"][1], 2), "fires", air["fires"])
PY
