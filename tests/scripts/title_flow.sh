#!/usr/bin/env bash
# From the title through the loading scene to the game: headless, then in a window under
# Xvfb with pictures of the title, its settings, the loading scene and the game's settings.
# Usage: title_flow.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
fail() { echo "title_flow: $*" >&2; exit 1; }

# 1. Headless, play on the title's first frame: nothing is assembled yet, so the loading
#    scene shows, then the game, whose loading screen hides once the first walk is built.
printf '1 Click Play\n' > "$tmp/early.txt"
"$exe" --headless --start title --frames 240 --data-dir "$tmp/early" --input "$tmp/early.txt" \
  --report "$tmp/early.json" > /dev/null
grep -q '"scene": "Game Scene"' "$tmp/early.json" || fail "the early play did not reach the game"
grep -q '"loading_hidden_frame": [0-9]' "$tmp/early.json" || fail "the game's loading screen never hid"
grep -q 'scene "Loading" runs' "$tmp/early/emberloft.log" || fail "no loading scene before the game"
grep -q 'scene "Game Scene" runs, assembled in the background' "$tmp/early/emberloft.log" ||
  fail "the game was not the scene assembled behind the title"

# 2. Play once the game is assembled: straight to the game.
printf '20 Click Play\n' > "$tmp/late.txt"
"$exe" --headless --start title --frames 120 --data-dir "$tmp/late" --input "$tmp/late.txt" \
  --report "$tmp/late.json" > /dev/null
grep -q '"scene": "Game Scene"' "$tmp/late.json" || fail "the late play did not reach the game"
if grep -q 'scene "Loading" runs' "$tmp/late/emberloft.log"; then fail "the late play showed the loading scene"; fi

# 3. Without a click the title stays; a headless run without --start begins in the game.
"$exe" --headless --start title --frames 60 --data-dir "$tmp/stay" --report "$tmp/stay.json" > /dev/null
grep -q '"scene": "Title"' "$tmp/stay.json" || fail "the title did not wait for play"
"$exe" --headless --frames 5 --data-dir "$tmp/direct" --report "$tmp/direct.json" > /dev/null
grep -q '"scene": "Game Scene"' "$tmp/direct.json" || fail "a headless run did not start in the game"

# 4. The same in a window under Xvfb, with pictures.
if ! command -v xvfb-run >/dev/null; then
  echo "title_flow: xvfb-run is missing; the windowed part is skipped" >&2
  exit 77
fi
export LIBGL_ALWAYS_SOFTWARE=1
unset SDL_VIDEODRIVER
shots=${EMBERLOFT_KEEP_SHOTS:-$tmp/shots}
mkdir -p "$shots"
x() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
# A PNG of the window's size (its header's width and height).
check() {
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); sys.exit(0 if d[:8]==b"\x89PNG\r\n\x1a\n" and struct.unpack(">II",d[16:24])==(1280,720) else 1)' "$1" ||
    fail "$1 is not a 1280x720 picture"
}
x "$exe" --window --start title --frames 20 --data-dir "$tmp/w1" --screenshot "$shots/title.png" \
  --report "$tmp/w1.json" > /dev/null
grep -q '"scene": "Title"' "$tmp/w1.json" || fail "the window did not show the title"
printf '5 Click Settings\n' > "$tmp/settings.txt"
x "$exe" --window --start title --frames 20 --data-dir "$tmp/w2" --input "$tmp/settings.txt" \
  --screenshot "$shots/title_settings.png" > /dev/null
printf '1 Click Play\n' > "$tmp/early.txt"
x "$exe" --window --start title --frames 2 --data-dir "$tmp/w3" --input "$tmp/early.txt" \
  --screenshot "$shots/loading.png" --report "$tmp/w3.json" > /dev/null
grep -q '"scene": "Loading"' "$tmp/w3.json" || fail "the window did not show the loading scene"
x "$exe" --window --start title --frames 400 --data-dir "$tmp/w4" --input "$tmp/early.txt" \
  --report "$tmp/w4.json" > /dev/null
grep -q '"scene": "Game Scene"' "$tmp/w4.json" || fail "the window did not reach the game"
for p in title title_settings loading; do check "$shots/$p.png"; done
echo "title_flow: title, loading and game reached headless and in a window"
