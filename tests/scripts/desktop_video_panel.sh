#!/usr/bin/env bash
# The video panel in a real window under Xvfb: the player lands, presses "Fly",
# accepts the offer, and the last frame is taken while our own advert layer's video
# plays over the paused game. The report must show the video asked for and not yet
# granted, and the picture must show the card over the dimmed game.
# Usage: desktop_video_panel.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
if ! command -v xvfb-run >/dev/null; then
  echo "desktop_video_panel: xvfb-run is missing (scripts/deps installs xvfb and xauth)" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
unset SDL_VIDEODRIVER
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots=${EMBERLOFT_KEEP_SHOTS:-$tmp/shots}
mkdir -p "$shots"

# The video lasts five seconds of real time, and windowed frames under a software renderer
# can take a second each on a small machine: the run ends four frames after the answer.
printf '780 Mouse X 2\n795 Mouse X 0\n800 Mouse Y 0.5\n812 Mouse Y 0\n820 Toggle Fly 1\n830 Answer ADVERT\n' >"$tmp/fly.txt"
xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --window --adverts desktop --data-dir "$tmp/data" --frames 834 \
  --input "$tmp/fly.txt" --screenshot "$shots/video.png" --report "$tmp/video.json"
tr -d ' \n' <"$tmp/video.json" | grep -qF '"videos":{"granted":[],"requested":["Fly"]}' ||
  { echo "desktop_video_panel: the video was not showing at the end" >&2; exit 1; }
EMBERLOFT_CHECK_VIDEO_SHOT="$shots/video.png" "$build/test_platform_native" --gtest_filter='VideoPanelShot.*' --gtest_brief=1
echo "desktop_video_panel: the video panel shows over the game"
