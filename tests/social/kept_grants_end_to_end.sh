#!/usr/bin/env bash
# A mail claim and a purchase, each with the game killed after the server deleted the mail (or the
# store consumed the purchase) and before its upload reached the server: the next start grants it
# once and the server holds it; the start after that grants nothing more. The uploads of the killed
# runs are held by a proxy between the game and the local server, as a connection lost in flight.
# Usage: kept_grants_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; exit 1; }

proxy_pid=
stop_proxy() { [ -n "$proxy_pid" ] && { kill "$proxy_pid" 2>/dev/null || true; wait "$proxy_pid" 2>/dev/null || true; }; proxy_pid=; }
trap 'stop_proxy; close_local_session' EXIT

server_mails() {
  curl -sf -H "accesstoken: $(login)" -d RARADIVAV=GOOD "$base/mail/getList" | jq -c '[.result[].MAIL_NO]'
}
kept_on_device() { grep -qs "PendingGrants" "$work/play/prefs.txt"; }

# killed_run SCRIPT READY: the script played through the proxy ($work/paths lists its requests),
# and the game killed once READY (a command) holds; the game must not end by itself first.
killed_run() {
  rm -f "$work/proxy.port"
  : >"$work/paths"
  python3 "$here/../support/held_upload_proxy.py" "$port" "$work/proxy.port" "$work/paths" &
  proxy_pid=$!
  # A loaded machine can take seconds to start it.
  for _ in $(seq 1200); do [ -s "$work/proxy.port" ] && break; kill -0 "$proxy_pid" 2>/dev/null || break; sleep 0.05; done
  [ -s "$work/proxy.port" ] || fail "the proxy did not start"
  GAME_SERVER_PORT=$(cat "$work/proxy.port") "$game" --net-paced --verbose --data-dir "$work/play" \
    --script "$1" >"$work/out" 2>"$work/log" &
  game_pid=$!
  local ready=
  for _ in $(seq 600); do
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/out"; tail -40 "$work/log"; fail "the game ended before it was killed"; }
    if $2; then ready=1; break; fi
    sleep 0.1
  done
  [ -n "$ready" ] || { cat "$work/out"; tail -40 "$work/log"; fail "no upload was held after the irreversible step"; }
  kill -9 "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  stop_proxy
}

town_start='expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close'

# A start straight to the server: the kept grant is applied and uploaded, then the game quits.
cat >"$work/restart.script" <<SCRIPT
$town_start
run 3s
quit
SCRIPT

returning_player '{"PLAYER_GEM":"0"}'

echo "== a 500-gem mail claimed, the game killed before its upload"
[ "$(admin mail '{"authType":"guest","authId":"test-device-0001",
  "MAIL_INFO":{"title":"Gift","message":"For you","item":"Gem","itemdesc":"","itemCount":"500"}}' |
  jq -r '.MAIL_NO[0]')" = 1 ] || fail "the server's mail is not number 1"
cat >"$work/claim.script" <<SCRIPT
$town_start
press Button_Mail
run 1s
press Mail_1/Button_Read
press ReadPopup/Button_Claim
run 60s
SCRIPT
# The whole upload held after the server answered the deletion.
upload_after_deletion() { sed -n '/mail\/delete/,$p' "$work/paths" | grep -q '^held .*/userdata/setAll' && kept_on_device; }
killed_run "$work/claim.script" upload_after_deletion
data=$(player_data)
[ "$(value "$data" PLAYER_GEM)" = 0 ] || fail "the claim's upload reached the server: $(value "$data" PLAYER_GEM) gems"
[ "$(server_mails)" = "[]" ] || fail "the mail is still on the server"

echo "== the next start grants it once"
play_paced "$work/restart.script" >/dev/null
expect_value "$(player_data)" PLAYER_GEM 500
kept_on_device && fail "the applied mail grant is still kept on the device"

echo "== a purchase consumed, the game killed before its upload"
cat >"$work/buy.script" <<SCRIPT
$town_start
press Button_Shop
expect popups: Popup_Shop
press Popup_Shop/Tabs/Button_Tab_Gem
store confirm
press Popup_Shop/Pages/Page_Gem/Content/vozuvored_inapp_20000
run 60s
SCRIPT
upload_held_and_kept() { grep -q '^held .*/userdata/setAll' "$work/paths" && kept_on_device; }
killed_run "$work/buy.script" upload_held_and_kept
data=$(player_data)
expect_value "$data" PLAYER_GEM 500
expect_value "$data" Prev_InAppCount_vozuvored_inapp_20000 ""

echo "== the next start grants it once"
play_paced "$work/restart.script" >/dev/null
data=$(player_data)
expect_value "$data" PLAYER_GEM 720
expect_value "$data" Prev_InAppCount_vozuvored_inapp_20000 1
kept_on_device && fail "the applied purchase is still kept on the device"

echo "== a start after that grants nothing more"
play_paced "$work/restart.script" >/dev/null
data=$(player_data)
expect_value "$data" PLAYER_GEM 720
expect_value "$data" Prev_InAppCount_vozuvored_inapp_20000 1
echo "kept grants end to end: ok"
