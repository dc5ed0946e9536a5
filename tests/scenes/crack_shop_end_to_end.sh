#!/usr/bin/env bash
# The crack shop end to end against the local game server: a returning player with a strong team
# enters the first crack from the town's dungeon hub, defends its gate through three stages, takes
# the shop the cover offers and buys its first offer, then leaves for the town; on the way it
# looks at the ranking's reward table. The purchase and the spent offer are checked on the server.
# The shop's stock is rolled: the run is the same each time, and the checks hold whatever its first
# offer is; a change that makes the roll come out empty shows as "Offer_0 is not shown".
# Usage: crack_shop_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; exit 1; }

hero() {
  jq -cn --arg k "$1" '{Key: $k, Level: "40", State: "Slot", BattleState: "Ready", HeroLockState: "UnLock",
                        DieTimeAddCount: "0", HeroCount: "0", HeroUpGradeCount: "0"}'
}
# Enough of the shop's three prices that whatever comes first can be bought.
returning_player "$(jq -cn --argjson h "[$(hero Hero_36), $(hero Hero_30), $(hero Hero_12), $(hero Hero_10)]" \
  '{HeroInfo: $h, UserNickName: "Mira", PLAYER_RAINBOW_GEM: "100", Memory_Chip: "100", Memory_Unknown: "100"}')"

cat >"$work/crack_shop.script" <<'SCRIPT'
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
# The ranking's reward table, from the settings: the devil dome's first bracket pays 3000.
press Button_Menu
press Popup_Menu/Buttons/Button_Option
press Button_Rank
run 2s
expect > Popup_Rank
press Popup_Rank/Button_Info
expect 3000
press Popup_Rank/RankRewardInfo/Button_Close
press Popup_Rank/Button_Close
press Popup_Setting/Buttons/Button_Close
press Popup_Menu/Buttons/Button_Close
press Button_Dungeon
expect popups: Popup_DnSEnter
press CrackButtonEnableBase
expect > Popup_Crack
press Popup_Crack/Button_Enter
run 3s
expect-scene SceneCrack
drag-hero 1 -0.45 0
drag-hero 2 -0.15 0
drag-hero 3 0.15 0
drag-hero 4 0.45 0
run 5s
expect popups: Popup_Crack_Ingame_Tuto
press Popup_Crack_Ingame_Tuto/Button_Close
# Three stages of a minute, each followed by its cover; the third's cover offers the shop and
# waits for the player.
run 210s
expect Crack of Ashes[4/5]
expect Stage 4
press Popup_CrackCover/Panel/Button_Shop
expect popups: Popup_Crack_Shop
show
press Popup_Crack_Shop/Offers/Offer_0
press Popup_Crack_Shop/Button_Buy
show
press Popup_Crack_Shop/Button_Close
press Popup_CrackCover/Panel/Button_Next
run 2s
press Button_Exit
press Button_Yes
run 4s
expect-scene SceneHouse
back
expect popups: Popup_Choice
press Button_Yes
run 5s
SCRIPT

echo "== the crack's three stages, its shop and a purchase"
play_paced "$work/crack_shop.script"

data=$(player_data)
expect_value "$data" IsShowCrackShop_0 Y
expect_value "$data" Playing_Crack_MapKey Crack_01_01
# One price was paid and one grant came: the three currencies started at 100 each.
rainbow=$(value "$data" PLAYER_RAINBOW_GEM)
chip=$(value "$data" Memory_Chip)
unknown=$(value "$data" Memory_Unknown)
heroes=$(jq -r '[to_entries[] | select(.key | test("^Memory_Hero_[0-9]+$")) | .value | tonumber] | add // 0' <<<"$data")
echo "rainbow $rainbow, chips $chip, unknown memories $unknown, hero memories $heroes"
[ "$rainbow" -lt 100 ] || [ "$chip" -lt 100 ] || [ "$unknown" -lt 100 ] || fail "no price was paid"
[ "$heroes" -gt 0 ] || [ "$unknown" -gt 100 ] || [ "$rainbow" -gt 100 ] || fail "nothing was granted"
# The server holds the memory counts the shop showed after the purchase.
shown=$(grep '^\[Popup_Crack_Shop\]' "$work/out" | tail -1 | grep -oE '"[0-9]+" "[0-9]+" "Buy"' | tr -d '"')
[ "$shown" = "$unknown $chip Buy" ] || fail "the shop showed '$shown', the server holds $unknown and $chip"
echo "crack shop end to end: ok"
