#!/usr/bin/env bash
# A conversation with a creature in a whole game: a dragon is called over, the creature
# panel's CHAT opens the chat screen, and three messages are typed and sent (English,
# Chinese, English). The report, taken with the screen still open, holds the bubbles in
# order (each message answered by the same dragon, the greeting by its keyword row),
# the last message and reply, the dragon's happiness three steps of 0.05 above the
# others' and its live picture switched on.
# Usage: headless_chat.sh <path-to-emberloft> <build-dir>
set -euo pipefail

game=${1:?usage: headless_chat.sh <emberloft> <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0

cat >"$work/chat.txt" <<'SCRIPT'
340 Summon BananaDragon
420 Click Creature Panel/Chat
430 Click Chat Screen/Conversation/Message
431 Type Hello, how are you?
432 Key Enter
500 Click Chat Screen/Conversation/Message
501 Type 你好，小龙! 我们去冒险吧
502 Key Enter
570 Click Chat Screen/Conversation/Message
571 Type What is your name?
572 Key Enter
SCRIPT

# A player of the older release: the first-run tutorial stays out of the way.
mkdir -p "$work/data/voxelGameSaves/world61"
"$game" --headless --frames 640 --seed 5 --data-dir "$work/data" --input "$work/chat.txt" \
    --report "$work/chat.json" >/dev/null
if grep -q "ScriptedUi:" "$work/data/emberloft.log"; then
    grep "ScriptedUi:" "$work/data/emberloft.log" >&2
    exit 1
fi

python3 - "$work/chat.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
chat = r["chat"]
assert chat["open"] and chat["creature"] == "BananaDragon", chat
said = ["Hello, how are you?", "你好，小龙! 我们去冒险吧", "What is your name?"]
lines = chat["conversation"]
assert len(lines) == 6, lines
for i, message in enumerate(said):
    assert lines[2 * i] == "USER: " + message, lines
    who, _, reply = lines[2 * i + 1].partition(": ")
    assert who == "BANANA DRAGON" and reply, lines
assert lines[1] == "BANANA DRAGON: *Roars in greeting*", lines[1]
assert chat["last_message"] == said[-1] and "BANANA DRAGON: " + chat["last_reply"] == lines[-1], chat
others = [c["happiness"] for c in r["creatures"] if c["kind"] != "BananaDragon"]
assert others and chat["happiness"] - max(others) > 0.145, (chat["happiness"], others)
assert chat["picture"] is True, chat
assert r["errors"] == 0, r["errors"]
print("chat ok:", chat["happiness"], lines[3], "|", lines[5])
PY
echo "headless_chat: ok"
