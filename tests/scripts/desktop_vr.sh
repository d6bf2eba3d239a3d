#!/usr/bin/env bash
# The headset mode in the game: the settings' VR button, the countdown box cut short by
# the back key. Headless only the state changes; in a window under Xvfb the picture is
# two eye images side by side through the lens, checked by a picture test.
# Usage: desktop_vr.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
fail() { echo "desktop_vr: $*" >&2; exit 1; }

# Players who have seen the tutorial: an older release's world in the folder.
mkdir -p "$tmp/h/voxelGameSaves/world61" "$tmp/w/voxelGameSaves/world61" "$tmp/f/voxelGameSaves/world61"
printf '5 Click Open Settings\n6 Click VR Mode\n10 Back 1\n11 Back 0\n' > "$tmp/vr.txt"

# Whether a run's report says the mode is on, with the wide field of view.
vr_on() {
  python3 -c 'import json,sys; vr=json.load(open(sys.argv[1]))["vr"]; sys.exit(0 if vr["on"] and abs(vr["field_of_view"]-120)<1e-3 else 1)' "$1"
}

# 1. Headless: only the mode's state.
"$exe" --headless --frames 40 --seed 7 --data-dir "$tmp/h" --input "$tmp/vr.txt" --report "$tmp/h.json" > /dev/null
vr_on "$tmp/h.json" || fail "headless: the VR mode did not switch on"

# 2. In a window, once the loading screen has gone: the headset view, then the flat
#    view of the same start without it.
if ! command -v xvfb-run >/dev/null; then
  echo "desktop_vr: xvfb-run is missing; the windowed part is skipped" >&2
  exit 77
fi
export LIBGL_ALWAYS_SOFTWARE=1
unset SDL_VIDEODRIVER
shots=${EMBERLOFT_KEEP_SHOTS:-$tmp/shots}
mkdir -p "$shots"
x() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
x "$exe" --window --frames 240 --seed 7 --data-dir "$tmp/w" --input "$tmp/vr.txt" --screenshot "$shots/vr.png" \
  --report "$tmp/w.json" > /dev/null
vr_on "$tmp/w.json" || fail "the window's VR mode did not switch on"
EMBERLOFT_CHECK_STEREO_SHOT="$shots/vr.png" "$build/test_platform_render" --gtest_filter='StereoScreenshotCheck.*' \
  --gtest_brief=1 || fail "the headset picture is wrong"
# Without the mode the same picture test fails: the flat view has no dark corners.
x "$exe" --window --frames 240 --seed 7 --data-dir "$tmp/f" --screenshot "$shots/flat.png" > /dev/null
if EMBERLOFT_CHECK_STEREO_SHOT="$shots/flat.png" "$build/test_platform_render" --gtest_filter='StereoScreenshotCheck.*' \
  --gtest_brief=1 > /dev/null 2>&1; then
  fail "the picture test passes a flat view"
fi
echo "desktop_vr: the headset view switches on headless and shows two eyes in a window"
