#!/usr/bin/env bash
# Riding a dragon in a real window under Xvfb: the player calls a pink dragon, makes it
# fully happy with the "Love" video, mounts it, flies up, looks a little down over the
# world and breathes fire. The game steps a fixed 1/60 s a frame (--dt), so the run acts
# as the headless ride does on any machine; the last frame's picture is checked: the
# middle of the view shows the world, not the dragon, the dragon shows below it, and
# the breath's flames are in view. Usage: window_ride.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
if ! command -v xvfb-run >/dev/null; then
  echo "window_ride: xvfb-run is missing (scripts/deps installs xvfb and xauth)" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
unset SDL_VIDEODRIVER
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots=${EMBERLOFT_KEEP_SHOTS:-$tmp}
mkdir -p "$shots"
# The player walks away from the creatures near the start; a second call of a kind
# already out brings it 5 north of the player, who then faces it: the nearest creature
# in view, the one the creature panel offers. One frame of "Mouse Y" -4
# pitches the view 16 degrees down.
cat > "$tmp/ride.txt" <<'SCRIPT'
200 Mouse X 45
201 Mouse X 0
210 Vertical 1
330 Vertical 0
340 Summon PinkDragon
350 Summon PinkDragon
360 Mouse X -45
361 Mouse X 0
420 Click Creature Panel/Love
430 Answer ADVERT
500 Click Creature Panel/Mount
520 Jump 1
640 Jump 0
650 Mouse Y -4
651 Mouse Y 0
660 Fire 1
SCRIPT
mkdir -p "$tmp/data/voxelGameSaves/world61"
xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --window --no-vsync --adverts none --dt 0.0166667 --seed 3 --data-dir "$tmp/data" \
  --frames 700 --size 960x540 --input "$tmp/ride.txt" --screenshot "$shots/ride.png" --report "$shots/ride.json" > /dev/null
[ -s "$shots/ride.png" ] || { echo "window_ride: no screenshot written" >&2; exit 1; }
python3 - "$shots/ride.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
p = r["player"]
assert p["mounted"] == "PinkDragon", p
assert p["fly"] is True and p["position"][1] > 14.0, p  # the ground here is at 11
PY
EMBERLOFT_CHECK_RIDING="$shots/ride.png" "$build/test_content_desktop" --gtest_filter='RidingShotCheck.*' --gtest_brief=1
echo "window_ride: passed"
