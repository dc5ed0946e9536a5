#!/usr/bin/env bash
# The devil dome, heaven and the crack guide end to end against the local game server: a returning
# player whose last field is cleared enters the devil dome from the map list once its wait is over,
# clears its first stage, sees the dome's clear and is back on the field; then buys heaven's entry
# with gems and clears its first stage too. The next start plays the animated story and, in the
# town, the crack guide walked by presses: the dungeon button, the hub's crack button, the crack
# list. The keys are checked on the server.
# Usage: special_maps_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

hero() {
  jq -cn --arg k "$1" '{Key: $k, Level: "90", State: "Slot", BattleState: "Ready", HeroLockState: "UnLock",
                        DieTimeAddCount: "0", HeroCount: "0", HeroUpGradeCount: "0"}'
}
returning_player "$(jq -cn --argjson h "[$(hero Hero_36), $(hero Hero_30), $(hero Hero_12), $(hero Hero_10)]" \
  '{HeroInfo: $h, MapClearState_6: "Y", MapClearState_7: "Y", PLAYER_GEM: "100", UserNickName: "Mira"}')"

echo "== the devil dome and heaven from the map list"
play_paced "$here/special_maps.script"
data=$(player_data)
expect_value "$data" DevilDomStage_1_Claer Y
expect_value "$data" HeavenStage_1_Claer Y
expect_value "$data" Normal_Stage_Clear_Map_S_07_01 Y
expect_value "$data" Normal_Stage_Clear_Map_S_08_01 Y
# Heaven's clear opens the lucky box's row; the dome's wait started at its entry, heaven's did not.
expect_value "$data" MapClearState_30 Y
[ "$(value "$data" DevilEnterStartServerTime)" != "Time_0" ] || { echo "the dome's wait did not start"; exit 1; }
expect_value "$data" DevilEnterTime Time_0
# Back on the field the dome and heaven were entered from.
expect_value "$data" MapNumber Number_1
expect_value "$data" MapState_0 Battle
expect_value "$data" MapState_6 Ready
expect_value "$data" MapState_7 Ready
expect_value "$data" recent_normal_play_stage Map_01_01
# The 80 gems of heaven's entry, and the two first stages' 50 each.
expect_value "$data" PLAYER_GEM $((100 - 80 + 50 + 50))

echo "== the next start: the animated story, then the crack guide in the town"
play_paced "$here/crack_tutorial.script"
data=$(player_data)
expect_value "$data" StoryState_8 Y
expect_value "$data" CrackTutorialSate Y
echo "special maps end to end: ok"
