#!/usr/bin/env bash
# The chat end to end: two players' games against the local game server and the npm chat server.
# The second player is only a second data folder: it signs in as a guest account of its own. One
# sends a line and the other sees it, as an event and on its short screen; a flex is thanked once
# by each; a blocked sender's lines are hidden; the chat server stops and starts again and both
# games connect again.
# Usage: chat_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
game_pid=
open_local_session "$1" "$2"
chat_dir="$here/../../server/chat"
[ -d "$chat_dir/node_modules" ] || { echo "SKIP: server/chat/node_modules is missing (run scripts/setup.sh)"; exit 77; }

pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  close_local_session
}
trap stop_all EXIT
fail() {
  echo "FAIL: $*"
  for who in ann bob; do echo "--- $who"; tail -30 "$work/$who.out" 2>/dev/null || true; done
  exit 1
}

# The chat server's admin calls stand in for the other side; they need its secret.
export CHAT_SERVER_ADMIN_SECRET="e2e-$RANDOM$RANDOM$RANDOM"
start_chat() {
  node "$chat_dir/chat_server.js" --port "${1:-0}" >"$work/chat.log" 2>&1 &
  chat_pid=$!
  pids+=("$chat_pid")
  # Node can take many seconds to start on a loaded machine; one that ended will not.
  local give_up=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$give_up" ]; do
    chat_port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/chat.log")
    [ -n "$chat_port" ] && return 0
    kill -0 "$chat_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "the chat server did not start"
}
start_chat
export GAME_CHAT_PORT=$chat_port
chat_received() { curl -sf -H "adminsecret: $CHAT_SERVER_ADMIN_SECRET" "http://127.0.0.1:$chat_port/admin/received"; }

# Two players: Ann (the usual test device) and Bob (a fresh data folder), each past the tutorial.
returning_player
echo "== first run: a second player in a folder of his own"
sed 's/NickNameInput Ann/NickNameInput Bob/' "$here/../scenes/launch_new_player.script" >"$work/bob_first.script"
bob_game() { env -u GAME_DEVICE_ID "$game" "$@"; }
bob_game --realtime --data-dir "$work/bob" --script "$work/bob_first.script" \
  >"$work/bob_first.out" || { cat "$work/bob_first.out"; exit 1; }
bob_device=$(cat "$work/bob/device_id")
[ -n "$bob_device" ] && [ "$bob_device" != test-device-0001 ] || fail "Bob's folder is device '$bob_device'"
bob_login() {
  curl -sf -d authType=guest -d authId="$bob_device" -d deviceId="$bob_device" "$base/auth/login" |
    jq -r .result.ACCESSTOKEN
}
bob_token=$(bob_login)
curl -sf -H "accesstoken: $bob_token" --data-urlencode 'elements={"TutorialSate":"Y","User_Attend_Check_Received_Today":"Y","NewPlayerGetState":"Y"}' "$base/userdata/setElements" |
  jq -e '.status == "1"' >/dev/null

# Each game on a pipe of its own, stepping only on the commands sent to it, paced to the clock.
mkfifo "$work/ann.in" "$work/bob.in"
"$game" --realtime --data-dir "$work/play" <"$work/ann.in" >"$work/ann.out" 2>"$work/ann.err" &
pids+=($!)
exec 3>"$work/ann.in"
bob_game --realtime --data-dir "$work/bob" <"$work/bob.in" >"$work/bob.out" 2>"$work/bob.err" &
pids+=($!)
exec 4>"$work/bob.in"
ann() { printf '%s\n' "$@" >&3; }
bob() { printf '%s\n' "$@" >&4; }
# wait_for WHO TEXT SECONDS: the text in that game's output within the time.
wait_for() {
  for _ in $(seq $(($3 * 10))); do
    grep -qF -- "$2" "$work/$1.out" && return 0
    sleep 0.1
  done
  fail "$1: no \"$2\" within $3 s"
}
to_town='run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
run 2s
press ChatView/SmallChat_Btn'
ann "$to_town" "show"
bob "$to_town" "show"
wait_for ann "Button_Send" 30
wait_for bob "Button_Send" 30

echo "== Ann sends a line and Bob sees it"
ann "type ChatInput hello from Ann" "press ChatView/BigChat_View/Button_Send" "run 2s"
bob "run 3s" "expect hello from Ann"
wait_for bob "* chat [Ann] hello from Ann" 15
# The short screen ends with the panel's last lines.
bob "show"
wait_for bob "  Ann: hello from Ann" 15
ann_id=$(chat_received | jq -r '[.[] | select(.event == "message" and .data.UserNick == "Ann")][0].data.UserID')
[ -n "$ann_id" ] && [ "$ann_id" != null ] || fail "the chat server did not get Ann's line"

echo "== a flex is thanked once by each player"
curl -sf -H "adminsecret: $CHAT_SERVER_ADMIN_SECRET" -d '{"MessageType":"UserFlex","UserID":"flexer","UserNick":"Flexer","UserMessage":"look at me"}' \
  "http://127.0.0.1:$chat_port/admin/emit" >/dev/null
ann "run 2s"
bob "run 2s"
wait_for bob "* chat (UserFlex) [Flexer] look at me" 15
wait_for ann "* chat (UserFlex) [Flexer] look at me" 15
# Each game thanks on its own thread; a loaded machine may take a while to relay both.
for _ in $(seq 300); do
  thanks=$(chat_received | jq -c '[.[] | select(.event == "thanks_flex") | .data.UserNick] | sort')
  [ "$(jq length <<<"$thanks")" -ge 2 ] && break
  sleep 0.1
done
sleep 1
thanks=$(chat_received | jq -c '[.[] | select(.event == "thanks_flex") | .data.UserNick] | sort')
[ "$thanks" = '["Ann","Bob"]' ] || fail "thanks were $thanks"

echo "== Bob blocks Ann, and her next line stays out of his list"
# The server holds no older chat, so Ann's line is the list's first row.
bob 'press "Cell 0/UserMessageBase/Button_Block"' "expect popups: Popup_Choice" "press Button_Yes" "run 1s"
ann "run 5s" "type ChatInput second from Ann" "press ChatView/BigChat_View/Button_Send" "run 2s"
wait_for ann "* chat [Ann] second from Ann" 20
bob "run 2s" "expect-not second from Ann" "expect-not hello from Ann" "show"
sleep 3
grep -qF "second from Ann" "$work/bob.out" && fail "Bob sees a blocked line"

echo "== the chat server stops and starts again; both connect again"
kill "$chat_pid"
wait "$chat_pid" 2>/dev/null || true
ann "run 2s"
bob "run 2s"
sleep 2
start_chat "$chat_port"
bob "run 4s" "type ChatInput Bob is back" "press ChatView/BigChat_View/Button_Send" "run 2s"
ann "run 6s"
wait_for ann "* chat [Bob] Bob is back" 30

echo "== Bob's block list reaches the game server"
bob "back" "press Button_Yes" "run 5s"
exec 4>&-
wait_for bob "* game ended" 20
# The game's own login ended the one made for the set-up.
bob_token=$(bob_login)
for _ in $(seq 300); do
  blocked=$(curl -sf -H "accesstoken: $bob_token" -d Func=/drovel/userdata/getAll "$base/userdata/getAll" |
    jq -r --arg id "$ann_id" '.result.DATA.VAN_USER_LIST[$id] // ""' 2>/dev/null || true)
  [ -n "$blocked" ] && break
  sleep 0.1
done
[ "$blocked" = Ann ] || fail "Bob's VAN_USER_LIST on the server holds '$blocked' for Ann"
ann "quit"
exec 3>&-
# Every command either game was given went through (a failed expect says "error:").
if grep -H "^error: " "$work/ann.out" "$work/bob.out"; then fail "a command failed"; fi
echo "chat end to end: ok"
