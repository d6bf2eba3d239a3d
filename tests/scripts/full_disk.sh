#!/usr/bin/env bash
# The whole game on a real full disk (a small tmpfs in a mount namespace of its own): it
# starts with no room at all, room comes back while it runs, and then the preferences,
# the log and the saves all recover. Skipped (77) where no tmpfs can be mounted.
set -euo pipefail
exe="$1"
if [ "${EMBERLOFT_IN_NAMESPACE:-}" != 1 ]; then
  if ! unshare -m true 2>/dev/null; then echo "full_disk: skipped, no mount namespace here"; exit 77; fi
  EMBERLOFT_IN_NAMESPACE=1 exec unshare -m bash "$0" "$@"
fi
tmp=$(mktemp -d)
mnt="$tmp/mnt"
mkdir -p "$mnt"
mount --make-rprivate / 2>/dev/null || true
if ! mount -t tmpfs -o size=4m tmpfs "$mnt" 2>/dev/null; then echo "full_disk: skipped, cannot mount a tmpfs"; exit 77; fi
game=""
trap '[ -n "$game" ] && kill -9 "$game" 2>/dev/null; umount "$mnt" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "full_disk: $*"; exit 1; }
data="$mnt/data"
mkdir -p "$data"
cat > "$tmp/dig.txt" <<'SCRIPT'
100 Mouse Y -8
130 Mouse Y 0
140 Dig 1
150 Vertical 1
900 Vertical 0
SCRIPT

dd if=/dev/zero of="$mnt/filler" bs=4k > /dev/null 2>&1 || true
[ "$(df --output=avail -k "$mnt" | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the disk did not fill up"

"$exe" --headless --frames 3000 --data-dir "$data" --input "$tmp/dig.txt" --report "$tmp/r.json" \
  > "$tmp/out.txt" 2> "$tmp/err.txt" &
game=$!
sleep 1
kill -0 "$game" 2>/dev/null || { cat "$tmp/err.txt"; fail "the game ended while the disk was full"; }
rm -f "$mnt/filler"
wait "$game" || { cat "$tmp/err.txt"; fail "the game failed"; }
game=""

log="$data/emberloft.log"
grep -q "PreferenceStore: cannot open" "$tmp/err.txt" || fail "the full disk at start was not reported"
grep -q "lines could not be written to this file" "$log" || { cat "$log"; fail "the log does not count the lines it lost"; }
grep -q "can be written again" "$log" || { cat "$log"; fail "the preferences were not opened once there was room"; }
# The quit save, after room came back, is in the log.
sed -n '/lines could not be written/,$p' "$log" | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z error: save game$' || { cat "$log"; fail "the quit save is missing from the log"; }
[ -z "$(tail -c 1 "$log")" ] || fail "the log ends in a torn line"
z=$(sqlite3 "$data/config/prefs.db" "SELECT fval FROM prefs WHERE key='Playerworld2z';")
[ -n "$z" ] || fail "the player position was not stored"
ls "$data/voxelGameSaves/world2/"*.bin > /dev/null 2>&1 || fail "no chunk was saved after room came back"
echo "ok (stored z = $z)"
