#!/usr/bin/env bash
# The doves and the hero house end to end against the local game server: a white dove's mission
# accepted, fought and claimed in the quest book; the black dove's contract signed; a mailed hero,
# in the house at once, sent on a one-hour dispatch; the server's clock moved on an hour, and the
# reward collected in a new session. The values are checked on the server. Exits 77 (skipped)
# while the game has no figure for a starting hero. Usage: doves_house_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

# Both doves are due as the battle opens, and the first stage is behind the player, so its
# monsters keep coming without a boss.
returning_player '{"WhiteDoveCreateState":"Y","BlackDoveCreateState":"Y","Normal_Stage_Clear_Map_01_01":"Y"}'
admin mail "$(jq -cn '{authType: "guest", authId: "test-device-0001",
  MAIL_INFO: {title: "A new hero", message: "For you", item: "Hero", itemdesc: "Hero_01", itemCount: "1"}}')" >/dev/null

echo "== the mission, the contract and the dispatch"
play "$here/doves_house_first.script" "a starting hero"
data=$(player_data)
jq -e '.QuestInfo == [] or .QuestInfo == ""' <<<"$data" >/dev/null ||
  { echo "the claimed quest is still held: $(jq -c .QuestInfo <<<"$data")"; exit 1; }
expect_value "$data" FirstQuestCount Count_1
expect_value "$data" QuestCount 7
expect_value "$data" WhiteDoveCreateState N
expect_value "$data" YearDrovel 730000
expect_value "$data" DealCount Count_1
expect_value "$data" YearPer Per_3
expect_value "$data" DoevCreateTime Time_360
expect_value "$data" BlackDoveCreateState N
hero() { jq -r --arg f "$1" '.HeroInfo[] | select(.Key == "Hero_01") | .[$f] // ""' <<<"$data"; }
[ "$(hero State)" = HousePopup ] || { echo "the mailed hero is not in the house: $(hero State)"; exit 1; }
[ "$(hero DispatchState)" = Y ] || { echo "the hero is not away: $(hero DispatchState)"; exit 1; }
[ "$(hero DispatchSelectTime)" = 1 ] || { echo "the dispatch is not an hour: $(hero DispatchSelectTime)"; exit 1; }
jq -e '.TimeTableKeyList | tostring | contains("Dispatch_Hero_01")' <<<"$data" >/dev/null ||
  { echo "no dispatch countdown on the server"; exit 1; }
gold=$(value "$data" PLAYER_GOLD)

echo "== an hour later: the reward"
# The hour away is not the offline reward's business here.
set_values '{"QuitServerTime": ""}'
admin time '{"advance":3601}' >/dev/null
play "$here/doves_house_collect.script"
data=$(player_data)
[ "$(hero DispatchState)" = N ] || { echo "the dispatch was not collected: $(hero DispatchState)"; exit 1; }
[ "$(value "$data" PLAYER_GOLD)" = $((gold + 1000)) ] ||
  { echo "gold is $(value "$data" PLAYER_GOLD), not $gold + 1000"; exit 1; }
echo "doves and hero house end to end: ok"
