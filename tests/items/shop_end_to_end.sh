#!/usr/bin/env bash
# The shop end to end against the local game server: from the town the player opens the shop,
# buys a gem pack that the store first refuses (nothing is granted) and then confirms, takes the
# free chest, and in a second visit trades badges and buys a devil chest in the black market; the
# wallet and the shop's values are checked on the server.
# Usage: shop_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; exit 1; }

returning_player '{"PLAYER_GEM":"0","PLAYER_BADGE":"3000","PLAYER_RAINBOW_GEM":"15",
  "ShopFreeBoxOpenState":"End","ShopFreeBox":"0",
  "Black_Box_Type_0":"Devil","Black_Box_Type_1":"Angel","Black_Box_Type_2":"Angel",
  "BlackMarket_Slot_0":"N","BlackMarket_Slot_1":"N","BlackMarket_Slot_2":"N","BlackMarket_Slot_3":"N",
  "BlackMarket_Slot_4":"N","Black_Honor_Count":"Count_3000","Black_Gem_Count":"Count_20",
  "BlackStartServerTime":"","BlackIngTime":"Time_0"}'

cat >"$work/shop.script" <<'SCRIPT'
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
press Button_Shop
expect popups: Popup_Shop
press Popup_Shop/Tabs/Button_Tab_Gem
store cancel
press Popup_Shop/Pages/Page_Gem/Content/vozuvored_inapp_20000
run 1s
expect Please Wait!
run 20s
store confirm
press Popup_Shop/Pages/Page_Gem/Content/vozuvored_inapp_20000
run 2s
press Popup_Shop/Tabs/Button_Tab_Box
press Popup_Shop/Pages/Page_Box/Buttons/Button_FreeBox
run 2s
expect popups: Popup_Shop > Popup_ChestOpen
quit
SCRIPT
play "$work/shop.script"

data=$(player_data)
expect_value "$data" PLAYER_GEM 220
expect_value "$data" Prev_InAppCount_vozuvored_inapp_20000 1
expect_value "$data" ShopFreeBox 1
expect_value "$data" ShopFreeBoxOpenState Ready

cat >"$work/market.script" <<'SCRIPT'
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
press Button_BlackMarket
expect popups: Popup_BlackMarket
press Popup_BlackMarket/Slots/Slot_3/Button_Buy
press Popup_Choice/Button_Yes
run 1s
press Popup_BlackMarket/Slots/Slot_0/Button_Buy
press Popup_Choice/Button_Yes
run 2s
expect popups: Popup_BlackMarket > Popup_ChestOpen
quit
SCRIPT
play "$work/market.script"

data=$(player_data)
expect_value "$data" PLAYER_BADGE 0
expect_value "$data" PLAYER_RAINBOW_GEM 1
expect_value "$data" BlackMarket_Slot_3 Y
expect_value "$data" BlackMarket_Slot_0 Y
expect_value "$data" BlackMarket_Slot_1 N
expect_value "$data" PLAYER_GEM 220
echo "shop end to end: ok"
