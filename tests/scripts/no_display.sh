#!/usr/bin/env bash
# Without a display: --window fails with one sentence and status 1; the plain start
# says it falls back and runs headless; neither fills the terminal with diagnostics.
# Usage: no_display.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=null
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$exe" --data-dir "$tmp/data" "$@"; }
fail() { echo "no_display: $*" >&2; exit 1; }

set +e
run --window --frames 5 >"$tmp/out" 2>"$tmp/err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "--window without a display exited with $rc, not 1"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "--window without a display said more than one line: $(cat "$tmp/err")"
grep -q '^emberloft: cannot open a window: no display' "$tmp/err" || fail "unclear reason: $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "--window without a display printed: $(cat "$tmp/out")"

run --frames 30 >"$tmp/out" 2>"$tmp/err" || fail "the plain start without a display failed"
grep -q 'no display.*so the game runs headless for 30 frames' "$tmp/out" || fail "no fallback note: $(cat "$tmp/out")"
if grep -E 'save game|XDG_RUNTIME_DIR|_Instance is null' "$tmp/err"; then fail "diagnostics on the terminal"; fi
grep -q 'error: save game' "$tmp/data/emberloft.log" || fail "the game's save line is missing from the log file"
grep -q '^---- .* emberloft started ----$' "$tmp/data/emberloft.log" || fail "no run separator in the log file"

# --verbose shows everything on the terminal too.
run --frames 30 --verbose >"$tmp/out" 2>"$tmp/err" || fail "--verbose run failed"
grep -q 'error: save game' "$tmp/err" || fail "--verbose hid the save line"
echo "no_display: passed"
