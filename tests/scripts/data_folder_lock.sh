#!/usr/bin/env bash
# One game per data folder, with real processes: a second game on a folder in use says so
# and leaves the folder alone, and a game killed with SIGKILL leaves no stale lock, so the
# next one starts at once. EMBERLOFT_KILL_ROUNDS sets how many kill-and-restart rounds
# (default 3); a long run, e.g. EMBERLOFT_KILL_ROUNDS=1000, is a separate command.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
first=""
trap '[ -n "$first" ] && kill -9 "$first" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "data_folder_lock: $*"; exit 1; }
data="$tmp/data"
cat > "$tmp/dig.txt" <<'SCRIPT'
100 Mouse Y -8
130 Mouse Y 0
140 Dig 1
150 Vertical 1
900 Vertical 0
SCRIPT

# Waits until the game has its lock (the file exists and the game has written its log).
wait_started() {
  for _ in $(seq 1 200); do
    [ -s "$data/emberloft.log" ] && [ -e "$data/emberloft.lock" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
# The saved world of a folder: its chunk files with their checksums. The creature file is
# left out: a wandering pony's path is not yet the same from run to run on a busy machine.
saves() { (cd "$1/voxelGameSaves" && find . -type f -name '*.bin' ! -name 'creature.bin' -exec md5sum {} + | sort); }

# What the first game saves when it plays alone (runs are reproducible).
"$exe" --headless --frames 4000 --seed 7 --data-dir "$tmp/alone" --input "$tmp/dig.txt" > /dev/null 2>&1 ||
  fail "the game alone failed"
alone=$(saves "$tmp/alone")
[ -n "$alone" ] || fail "the game alone saved nothing"

# ---- Two games on one folder ----
"$exe" --headless --frames 4000 --seed 7 --data-dir "$data" --input "$tmp/dig.txt" --report "$tmp/first.json" \
  > "$tmp/first.out" 2> "$tmp/first.err" &
first=$!
wait_started "$first" || fail "the first game did not start"
set +e
"$exe" --headless --frames 60 --data-dir "$data" > "$tmp/second.out" 2> "$tmp/second.err"
rc=$?
set -e
kill -0 "$first" 2>/dev/null || fail "the first game ended before the second was tried; make its run longer"
[ "$rc" -ne 0 ] || fail "a second game on a folder in use exited 0"
grep -q "is in use by another running game" "$tmp/second.err" || { cat "$tmp/second.err"; fail "the second game did not say the folder is in use"; }
[ "$(wc -l < "$tmp/second.err")" -eq 1 ] || { cat "$tmp/second.err"; fail "the refusal is more than one line"; }
wait "$first" || fail "the first game failed"
first=""
grep -q '"errors": 0' "$tmp/first.json" || fail "the first game logged errors"
[ "$(saves "$data")" = "$alone" ] || { diff <(echo "$alone") <(saves "$data"); fail "the first game's saves differ from its run alone"; }

# ---- SIGKILL, then a new game at once ----
rounds="${EMBERLOFT_KILL_ROUNDS:-3}"
for round in $(seq 1 "$rounds"); do
  "$exe" --headless --frames 100000 --data-dir "$data" --input "$tmp/dig.txt" > /dev/null 2> "$tmp/kill.err" &
  first=$!
  wait_started "$first" || fail "round $round: the game did not start"
  # Somewhere in the run: while it loads, digs or saves.
  sleep "0.$((RANDOM % 9))$((RANDOM % 10))"
  kill -9 "$first"
  wait "$first" 2>/dev/null || true
  first=""
  if ! "$exe" --headless --frames 30 --data-dir "$data" --report "$tmp/next.json" > /dev/null 2> "$tmp/next.err"; then
    cat "$tmp/next.err"; fail "round $round: the game after a SIGKILL did not start"
  fi
  grep -q '"errors": 0' "$tmp/next.json" || { grep -i error "$tmp/next.err" | head; fail "round $round: errors after a SIGKILL"; }
done
ls "$data"/voxelGameSaves/world2/*.tmp* > /dev/null 2>&1 && fail "temporaries left after the last clean run"
echo "ok ($rounds kill rounds)"
