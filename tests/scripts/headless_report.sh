#!/usr/bin/env bash
# The program's command line: a headless run writes its report; bad flags and inputs fail clearly.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$exe" --headless --frames 120 --data-dir "$tmp/data" --report "$tmp/r.json" > "$tmp/out.txt"
grep -q '"frames": 120' "$tmp/r.json" || { echo "report lacks frames: 120"; cat "$tmp/r.json"; exit 1; }
for key in '"seconds"' '"median"' '"p99"' '"max"'; do
  grep -q "$key" "$tmp/r.json" || { echo "report lacks $key"; exit 1; }
done
grep -q "ran 120 frames headless" "$tmp/out.txt" || { echo "no summary line"; cat "$tmp/out.txt"; exit 1; }
[ -f "$tmp/data/emberloft.log" ] || { echo "no log file in the data folder"; exit 1; }

expect_fail() {
  local what="$1"; shift
  if "$exe" "$@" > "$tmp/o" 2> "$tmp/e"; then echo "$what: should have failed"; exit 1; fi
  grep -q "emberloft:" "$tmp/e" || { echo "$what: no clear message"; cat "$tmp/e"; exit 1; }
}
expect_fail "unknown flag" --headless --bogus
expect_fail "missing input file" --headless --frames 1 --input "$tmp/none.txt"
printf '1 Jump\n' > "$tmp/bad.txt"
expect_fail "bad input line" --headless --frames 1 --input "$tmp/bad.txt"
grep -q "line 1" "$tmp/e" || { echo "bad input: no line number"; exit 1; }
"$exe" --help | grep -q -- "--report FILE" || { echo "--help lacks --report"; exit 1; }
echo ok
