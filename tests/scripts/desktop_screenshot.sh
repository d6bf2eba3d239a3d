#!/usr/bin/env bash
# Real windows under Xvfb (Mesa's software GL): the renderer's own test scenes at
# 1280x720, the terrain one for 300 frames, then the game itself for 300 frames with
# its screenshot checked. Usage: desktop_screenshot.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
if ! command -v xvfb-run >/dev/null; then
  echo "desktop_screenshot: xvfb-run is missing (scripts/deps installs xvfb and xauth)" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa keeps some allocations until exit; the sanitizer build must not call that a leak.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
unset SDL_VIDEODRIVER
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots=${EMBERLOFT_KEEP_SHOTS:-$tmp/shots}
mkdir -p "$shots"
x() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

# 1. The renderer's scenes in an X window; the captures are kept in $shots.
EMBERLOFT_WINDOW_SIZE=1280x720 EMBERLOFT_WINDOW_FRAMES=300 EMBERLOFT_TEST_SHOTS="$shots" \
  x "$build/test_platform_render" --gtest_filter='Desktop*' --gtest_brief=1
EMBERLOFT_CHECK_SCREENSHOT="$shots/SkyAboveLitTexturedTerrain-0.png" EMBERLOFT_CHECK_SIZE=1280x720 \
  EMBERLOFT_CHECK_TERRAIN=1 "$build/test_platform_render" --gtest_filter='ScreenshotCheck.*' --gtest_brief=1

# 2. The game in a window, a screenshot of the last frame. A new player starts high above
#    the world and falls onto it; windowed frames take real time, so how far it has
#    fallen after a number of frames depends on the machine: enough frames to land even
#    at the frame cap, then a half turn away from the tree in front of the start and a
#    look up, so the sky fills the top and the ground the bottom.
printf '780 Mouse X 2\n795 Mouse X 0\n800 Mouse Y 0.5\n812 Mouse Y 0\n' > "$tmp/look.txt"
# An older release's world in the folder marks the tutorials done (the start-up
# migration), so the picture is the game itself, not the tutorial's overlay.
mkdir -p "$tmp/data/voxelGameSaves/world61"
x "$exe" --window --data-dir "$tmp/data" --frames 900 --input "$tmp/look.txt" --screenshot "$shots/game.png" \
  --report "$tmp/game.json"
grep -q '"grounded": true' "$tmp/game.json" || { echo "desktop_screenshot: the player had not landed" >&2; exit 1; }
# A windowed report counts the saves (the quit save at least) and says what frames cost.
grep -Eq '"saves": [1-9]' "$tmp/game.json" || { echo "desktop_screenshot: the windowed report has no saves" >&2; exit 1; }
grep -q '"render_ms"' "$tmp/game.json" || { echo "desktop_screenshot: the windowed report has no render times" >&2; exit 1; }
# The game's sky carries clouds.
EMBERLOFT_CHECK_SCREENSHOT="$shots/game.png" EMBERLOFT_CHECK_SIZE=1280x720 EMBERLOFT_CHECK_TERRAIN=1 EMBERLOFT_CHECK_CLOUDS=1 \
  "$build/test_platform_render" --gtest_filter='ScreenshotCheck.*' --gtest_brief=1
echo "desktop_screenshot: windowed runs passed"
