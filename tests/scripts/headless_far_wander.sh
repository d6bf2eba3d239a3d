#!/usr/bin/env bash
# Creatures left behind while the player goes far: the player mounts a dragon, flies up
# and 200 west, well past the distance at which chunks unload, and flies back. The
# creatures left near the start find their ground unloaded: they stay at the terrain's
# height (no falling through the missing world), and stand on loaded ground again once
# the player is back. Three runs of one script stop while far (twice) and back.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=detect_leaks=0
cat > "$tmp/far.txt" <<'SCRIPT'
200 Mouse X 45
201 Mouse X 0
210 Vertical 1
330 Vertical 0
340 Summon BananaDragon
420 Click Creature Panel/Love
430 Answer ADVERT
500 Click Creature Panel/Mount
520 Jump 1
1000 Jump 0
1010 Vertical 1
1810 Vertical -1
2610 Vertical 0
SCRIPT
for frames in 1700 1800 2900; do
    mkdir -p "$tmp/d$frames/voxelGameSaves/world61"
    "$exe" --headless --frames $frames --seed 5 --data-dir "$tmp/d$frames" --input "$tmp/far.txt" \
        --report "$tmp/r$frames.json" > /dev/null
done
python3 - "$tmp/r1700.json" "$tmp/r1800.json" "$tmp/r2900.json" <<'PY'
import json, math, sys
far1, far2, back = (json.load(open(f)) for f in sys.argv[1:4])
mounted = far1["player"]["mounted"]
assert mounted and far2["player"]["mounted"] == mounted == back["player"]["mounted"], mounted
def wanderers(r):
    return {c["kind"]: c for c in r["creatures"] if c["kind"] != mounted}
w1, w2, w3 = wanderers(far1), wanderers(far2), wanderers(back)
assert len(w1) >= 2 and set(w1) == set(w2) == set(w3), (sorted(w1), sorted(w2), sorted(w3))
for name, r, w in (("far", far1, w1), ("farther", far2, w2)):
    p = r["player"]["position"]
    for kind, c in w.items():
        d = math.dist((p[0], p[2]), (c["position"][0], c["position"][2]))
        assert d > 160, (name, kind, "only", d, "from the player")
        assert c["ground_loaded"] is False, (name, kind, c)
for kind in w1:
    a, b, c = w1[kind]["position"], w2[kind]["position"], w3[kind]["position"]
    # Over unloaded ground for a second and more (the unload came well before): a creature
    # falling there would have dropped far below the terrain by now. (Separate runs are
    # not compared position for position: under load two seeded runs can differ.)
    assert 5 < a[1] < 40 and 5 < b[1] < 40, (kind, a, b)
    # Back home: on loaded ground at a height the terrain has, having walked on.
    assert w3[kind]["ground_loaded"] is True, (kind, w3[kind])
    assert 5 < c[1] < 40, (kind, c)
    print(kind, "stood at", [round(v, 2) for v in a], "while far, and at the end at", [round(v, 2) for v in c])
print("far wander ok: player back at", [round(v, 2) for v in back["player"]["position"]])
PY
