#!/usr/bin/env bash
# The menu and the settings end to end against the local game server: in the battle the player
# opens the menu, turns the sound off, uses a coupon twice (taken once, refused the second time),
# sets a nickname through the ranking button and starts the battery saver, then slides it away.
# Usage: settings_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; exit 1; }

# A player the server knows, still without a chosen name, so the ranking asks for one.
returning_player '{"UserNickName":"NoName"}'
admin coupon '{"coupons":[{"couponId":"SPRING24","MAIL_INFO":{"title":"Spring","item":"GEM","count":"50"}}]}' \
  >/dev/null || fail "the coupon was not stored"

cat >"$work/settings.script" <<'SCRIPT'
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
press WorldMap/Button_BattleField
press Stage_0
press Button_Done
run 2s
expect-scene SceneBattle
press Button_Menu
expect popups: Popup_Menu
expect Ver.
press Popup_Menu/Buttons/Button_Option
expect popups: Popup_Menu > Popup_Setting
press Button_BgmOn
expect Button_BgmOff
type CouponInput SPRING24
press Button_CouponSend
run 1s
expect The coupon's reward is in your mailbox.
run 3s
type CouponInput SPRING24
press Button_CouponSend
run 1s
expect This coupon cannot be used.
press Button_Rank
run 1s
expect popups: Popup_Menu > Popup_Setting > Popup_NickNameSet
type NickNameInput Commander
press Popup_NickNameSet/Buttons/Button_OK
run 2s
press Popup_NickNameSet/Buttons/Button_Close
press Popup_Setting/Buttons/Button_Close
expect popups: Popup_Menu
press Button_BatterySafeMode
expect BatterySafeMode
slide BatterySafeMode/Slider 1
run 1s
quit
SCRIPT
play "$work/settings.script"

grep -q "BGM_AudioOption" -r "$work/play" || fail "the sound option was not stored on the device"
grep -rq '"BGM_AudioOption" *: *"N"\|BGM_AudioOption.*N' "$work/play" || fail "the sound option is not off"
token=$(login)
info=$(curl -sf -H "accesstoken: $token" -d default=default "$base/user/getInfo")
[ "$(jq -r '.result.NICK' <<<"$info")" = "Commander" ] || fail "the server has no new nickname: $info"
mails=$(curl -sf -H "accesstoken: $token" -d default=default "$base/mail/getList")
grep -q Spring <<<"$mails" || fail "the coupon's mail is not on the server: $mails"
data=$(player_data)
[ "$(value "$data" UserNickName)" = "Commander" ] || fail "the nickname did not reach the player data"
echo "settings end to end: ok"
