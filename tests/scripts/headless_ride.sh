#!/usr/bin/env bash
# Riding in a whole game: the player turns, walks off, calls a dragon over, makes it fully
# happy with the "Love" video (no advert layer: granted at once), mounts it from the
# creature panel and flies up on it. The report names the ridden kind and shows the rise.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=detect_leaks=0
# A player of the older release: the first-run tutorial stays out of the way.
mkdir -p "$tmp/data/voxelGameSaves/world61"
cat > "$tmp/ride.txt" <<'SCRIPT'
200 Mouse X 45
201 Mouse X 0
210 Vertical 1
330 Vertical 0
340 Summon BananaDragon
420 Click Creature Panel/Love
430 Answer ADVERT
500 Click Creature Panel/Mount
520 Jump 1
620 Jump 0
SCRIPT
"$exe" --headless --frames 700 --seed 3 --data-dir "$tmp/data" --input "$tmp/ride.txt" --report "$tmp/r.json" > /dev/null
python3 - "$tmp/r.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
p = r["player"]
assert r["videos"]["granted"] == ["Love"], r["videos"]
assert p["mounted"] and p["mounted"].endswith("Dragon"), p
assert p["fly"] is True, p
assert p["position"][1] > 14.0, p  # the ground here is at 11
ridden = [c for c in r["creatures"] if c["kind"] == p["mounted"]]
assert ridden and ridden[0]["can_mount"] and ridden[0]["happiness"] > 0.99, ridden
print("ride ok:", p["mounted"], "at", round(p["position"][1], 2))
PY
