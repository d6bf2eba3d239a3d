#!/usr/bin/env bash
# Thirty seconds of game time headless: the world streams in around the start,
# the loading screen goes, and nothing but the deliberate save line is an error.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$exe" --headless --frames 1800 --data-dir "$tmp/data" --report "$tmp/r.json" > "$tmp/out.txt" 2> "$tmp/err.txt"
r="$tmp/r.json"

# The number after "key": in the report, or "null" / nothing.
value() { sed -n "s/^ *\"$1\": *\([^,]*\),\{0,1\}$/\1/p" "$r" | head -n 1; }
fail() { echo "headless_stream: $*"; cat "$r"; exit 1; }

[ "$(value frames)" = "1800" ] || fail "expected 1800 frames"
missing=$(value disc_chunks_missing)
[ "$missing" = "0" ] || fail "chunks of the disc around the start not loaded: ${missing:-absent}"
loaded=$(value chunks_loaded)
[ -n "$loaded" ] && [ "$loaded" -ge 193 ] || fail "only ${loaded:-no} chunks loaded"
hidden=$(value loading_hidden_frame)
case "$hidden" in
  ''|null) fail "the loading screen never hid" ;;
  *[!0-9]*) fail "odd loading_hidden_frame: $hidden" ;;
esac
[ "$hidden" -le 1800 ] || fail "the loading screen hid after the run: $hidden"
[ "$(value errors)" = "0" ] || { grep -i "error" "$tmp/err.txt" | head -n 20; fail "error lines in the log"; }
# Quitting saves once; 30 s is too short for an autosave.
[ "$(value saves)" = "1" ] || fail "expected exactly the quit save"
echo ok
