#!/usr/bin/env bash
# The block menu's house advert in a real window under Xvfb. A small HTTP server on
# 127.0.0.1 serves the advert list and a banner picture; a copy of the assets whose keys
# name that server starts the game. The player opens the menu, goes to the News page,
# and the last frame must show the served banner in the page's advert slot. The server
# must have been asked for the list and the picture, and nothing else.
# Usage: desktop_menu_advert.sh <emberloft> <build-dir>
set -euo pipefail
exe=$1
build=$2
if ! command -v xvfb-run >/dev/null; then
  echo "desktop_menu_advert: xvfb-run is missing (scripts/deps installs xvfb and xauth)" >&2
  exit 1
fi
assets=${EMBERLOFT_ASSETS:-$build/assets}
[ -f "$assets/Keys.json" ] || { echo "desktop_menu_advert: no assets at $assets" >&2; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
unset SDL_VIDEODRIVER
tmp=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "desktop_menu_advert: $*" >&2
  exit 1
}
shots=${EMBERLOFT_KEEP_SHOTS:-$tmp/shots}
mkdir -p "$shots" "$tmp/www/ads" "$tmp/data/voxelGameSaves/world61"

# The server: the banner (320 x 80, magenta left, teal right) and the list pointing at it.
# It binds a free port on the loopback address and writes it down once it listens.
cat >"$tmp/serve.py" <<'PY'
import http.server, os, socketserver, struct, sys, zlib

root, port_file, log_file = sys.argv[1:4]

def png(w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

with open(os.path.join(root, "banner.png"), "wb") as f:
    f.write(png(320, 80, lambda x, y: (230, 40, 160, 255) if x < 160 else (40, 180, 220, 255)))

class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def log_message(self, fmt, *args):
        with open(log_file, "a") as f:
            f.write(self.path + "\n")

with socketserver.TCPServer(("127.0.0.1", 0), Handler) as httpd:
    base = "http://127.0.0.1:%d" % httpd.server_address[1]
    with open(os.path.join(root, "ads", "true"), "w") as f:
        f.write('<adverts><container><ad slotid="menuBanner" updatetime="7" adurl="com.example.othergame" '
                'imgurl="%s/banner.png" active="1"/></container></adverts>' % base)
    with open(port_file + ".tmp", "w") as f:
        f.write(base)
    os.rename(port_file + ".tmp", port_file)
    httpd.serve_forever()
PY
python3 "$tmp/serve.py" "$tmp/www" "$tmp/address" "$tmp/requests.log" &
server_pid=$!
for _ in $(seq 100); do [ -f "$tmp/address" ] && break; sleep 0.1; done
[ -f "$tmp/address" ] || fail "the local server did not start"
address=$(cat "$tmp/address")

# The game's assets with keys that name the local server.
mkdir -p "$tmp/assets"
for f in "$assets"/*; do ln -s "$f" "$tmp/assets/$(basename "$f")"; done
rm "$tmp/assets/Keys.json"
python3 - "$assets/Keys.json" "$tmp/assets/Keys.json" "$address/ads" <<'PY'
import json, sys
keys = json.load(open(sys.argv[1]))
keys["HouseAds"]["AndroidLink"] = sys.argv[3]
json.dump(keys, open(sys.argv[2], "w"), indent=2)
PY

# The list is asked for when the menu is made (its download waits 2 s); the News page
# is opened at once and the run lasts long enough for the picture to come in. Opening the
# menu also shows the advert layer's own card, which is closed first.
printf '100 Inventory 1\n101 Inventory 0\n105 Click HouseCard/Card/Close\n110 Click Panel/Tabs/News\n' >"$tmp/menu.txt"
EMBERLOFT_ASSETS="$tmp/assets" xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --window --data-dir "$tmp/data" \
  --frames 420 --input "$tmp/menu.txt" --screenshot "$shots/menu_advert.png" --report "$tmp/report.json"
! grep -q 'ScriptedUi: no' "$tmp/data/emberloft.log" || fail "a scripted click found nothing: $(grep 'ScriptedUi' "$tmp/data/emberloft.log")"
tr -d ' \n' <"$tmp/report.json" | grep -q '"open":true' || fail "the menu is not open at the end"
[ "$(sort "$tmp/requests.log" | tr '\n' ' ')" = "/ads/true /banner.png " ] ||
  fail "the server was asked for: $(tr '\n' ' ' <"$tmp/requests.log")"
[ -f "$tmp/data/HouseAds/menuBanner7.png" ] || fail "the banner was not cached"
EMBERLOFT_CHECK_ADVERT_SHOT="$shots/menu_advert.png" "$build/test_inventory" --gtest_filter='MenuAdvertShot.*' --gtest_brief=1
echo "desktop_menu_advert: the served banner shows on the menu's News page"
