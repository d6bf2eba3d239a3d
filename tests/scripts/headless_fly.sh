#!/usr/bin/env bash
# The flying offer, whole game, headless: the player presses "Fly", the offer's box
# is answered from the script, and the rewarded video runs through our own advert
# layer (five seconds of real time over the paused game) or, with no layer, is granted
# at once. Each case checks the report's video and message-box facts and whether the
# player flies at the end.
# Usage: headless_fly.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: headless_fly.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "headless_fly: $*" >&2
    exit 1
}
flat() { tr -d ' \n' <"$1"; }

# run <name> <adverts> <frames> <script lines...>
run() {
    local name=$1 adverts=$2 frames=$3
    shift 3
    printf '%s\n' "$@" >"$work/$name.txt"
    "$game" --headless --frames "$frames" --data-dir "$work/$name" --adverts "$adverts" \
        --input "$work/$name.txt" --report "$work/$name.json" >/dev/null
}
# expect <name> <fragment of the flattened report>
expect() {
    flat "$work/$1.json" | grep -qF "$2" || fail "$1: the report lacks $2: $(flat "$work/$1.json" | head -c 600)"
}

# Accepted; the video plays to its end and the player flies.
run watched desktop 700 "120 Toggle Fly 1" "130 Answer ADVERT"
expect watched '"videos":{"granted":["Fly"],"requested":["Fly"]}'
expect watched '"fly":true'
expect watched '"message_box":null'
expect watched '"advert_layer":"desktop"'
grep -q "notification" "$work/watched/native.log" || fail "watched: no notification recorded in native.log"

# Still watching at the end: asked, not yet granted, not flying.
run still desktop 300 "120 Toggle Fly 1" "130 Answer ADVERT"
expect still '"videos":{"granted":[],"requested":["Fly"]}'
expect still '"fly":false'

# Closed early: the layer answers "fail", nothing is granted.
run closed desktop 700 "120 Toggle Fly 1" "130 Answer ADVERT" "200 Click Video/Card/Close"
expect closed '"videos":{"granted":[],"requested":["Fly"]}'
expect closed '"fly":false'

# No advert layer: the reward is granted at once.
run none none 200 "120 Toggle Fly 1" "130 Answer ADVERT"
expect none '"videos":{"granted":["Fly"],"requested":["Fly"]}'
expect none '"fly":true'
expect none '"advert_layer":"none"'

# Declined: no video, no flying; the box left open shows in the report.
run declined none 200 "120 Toggle Fly 1" "130 Answer NO"
expect declined '"videos":{"granted":[],"requested":[]}'
expect declined '"fly":false'
run open none 200 "120 Toggle Fly 1"
expect open '"message_box":{"title":"飞行","type":"ADVERT"}'

echo "headless_fly: all cases passed"
