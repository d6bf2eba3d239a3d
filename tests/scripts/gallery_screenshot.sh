#!/usr/bin/env bash
# The model and effect gallery in a real window under Xvfb: the program runs with
# --gallery, saves a screenshot, and the picture must hold the art (not an empty backdrop).
# Usage: gallery_screenshot.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
if ! command -v xvfb-run >/dev/null; then
  echo "gallery_screenshot: xvfb-run is missing (scripts/deps installs xvfb and xauth)" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
unset SDL_VIDEODRIVER
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot=${EMBERLOFT_KEEP_SHOTS:-$tmp}/gallery.png
xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --window --gallery --data-dir "$tmp/data" --frames 120 \
  --size 960x540 --screenshot "$shot"
[ -s "$shot" ] || { echo "gallery_screenshot: no screenshot written" >&2; exit 1; }
# Each model and effect is checked where it stands by the gallery's windowed test; here
# the picture the program itself wrote is checked.
EMBERLOFT_CHECK_GALLERY="$shot" "$build/test_content_desktop" --gtest_filter='GalleryShotCheck.*' --gtest_brief=1
echo "gallery_screenshot: passed"
