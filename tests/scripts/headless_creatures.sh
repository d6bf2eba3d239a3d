#!/usr/bin/env bash
# Creatures in a whole game: the starting creatures stand in the world; a dragon summoned
# by its kind appears near the player, is saved on quit and stands on restart at its
# position truncated toward zero and lifted by 0.5; a damaged creature file is reported by name.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=detect_leaks=0

printf '30 Summon RedBlackDragon\n' > "$tmp/summon.txt"
"$exe" --headless --frames 32 --seed 5 --data-dir "$tmp/data" --input "$tmp/summon.txt" --report "$tmp/first.json" > /dev/null
[ -f "$tmp/data/voxelGameSaves/world2/creature.bin" ] || { echo "no creature file after quit"; exit 1; }
"$exe" --headless --frames 3 --seed 5 --data-dir "$tmp/data" --report "$tmp/second.json" > /dev/null

python3 - "$tmp/first.json" "$tmp/second.json" <<'PY'
import json, math, sys
first = json.load(open(sys.argv[1]))
second = json.load(open(sys.argv[2]))
def by_kind(report):
    return {c["kind"]: c for c in report["creatures"]}
a, b = by_kind(first), by_kind(second)
for kind in ("ZorurEvuvar", "AquaDragon", "BananaDragon"):
    assert kind in a, f"starting creature {kind} missing: {sorted(a)}"
assert "RedBlackDragon" in a, f"summoned dragon missing: {sorted(a)}"
d = a["RedBlackDragon"]
player = first["player"]["position"]
# Summoned 10 above the player at an offset of at most 5 along x and z (the run ends two frames
# after the summons, before it can wander far).
assert abs(d["position"][0] - player[0]) <= 5.01 and abs(d["position"][2] - player[2]) <= 5.01, (d, player)
assert d["happiness"] == 0 and d["can_mount"] is False, d
assert d["name"] == "RED BLACK DRAGON", d
assert set(b) == set(a), (sorted(a), sorted(b))
for kind, c in a.items():
    want = [math.trunc(c["position"][0]), math.trunc(c["position"][1]) + 0.5, math.trunc(c["position"][2])]
    got = b[kind]["position"]
    assert all(abs(g - w) < 1e-4 for g, w in zip(got, want)), (kind, c["position"], got)
print("creatures ok")
PY

# A damaged creature file: named on the terminal, no creature from it, the game plays on.
mkdir -p "$tmp/bad/voxelGameSaves/world2"
printf 'not a save file at all' > "$tmp/bad/voxelGameSaves/world2/creature.bin"
"$exe" --headless --frames 10 --data-dir "$tmp/bad" --report "$tmp/bad.json" > "$tmp/out.txt" 2> "$tmp/err.txt"
grep -q "creature.bin" "$tmp/err.txt" || { echo "the damaged creature file is not named"; cat "$tmp/err.txt"; exit 1; }
python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r["creatures"] == [], r["creatures"]' "$tmp/bad.json"
echo ok
