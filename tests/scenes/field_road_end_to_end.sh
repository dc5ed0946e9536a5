#!/usr/bin/env bash
# The stages end to end against the local game server: a returning player clears the first field
# stage by stage and goes on into the next fields by the chain, then moves back and into the third
# field with the map list; the stages and the map on the server follow.
# Usage: field_road_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

hero() {
  jq -cn --arg k "$1" '{Key: $k, Level: "55", State: "Slot", BattleState: "Ready", HeroLockState: "UnLock",
                        DieTimeAddCount: "0", HeroCount: "0", HeroUpGradeCount: "0"}'
}
returning_player "$(jq -cn --argjson h "[$(hero Hero_36), $(hero Hero_30), $(hero Hero_12), $(hero Hero_10)]" '{HeroInfo: $h}')"

echo "== the stages one after another, then the map list"
play_paced "$here/field_road.script" >/dev/null
# Every stage of the first field was cleared, in the chain's order, and the chain went on into the
# desert and the cave.
cleared=$(grep -oE '^\* stage cleared: [^(]*\(Map_0[0-9]_0[0-9]' "$work/out" | sed 's/.*(//' | tr '\n' ' ')
case "$cleared" in
  "Map_01_01 Map_01_02 Map_01_03 Map_01_04 Map_01_05 Map_02_01 Map_02_02 Map_02_03 Map_02_04 Map_02_05 Map_03_01"*) ;;
  *) echo "stages cleared: $cleared"; exit 1 ;;
esac
grep -qF "* scene SceneStory" "$work/out" || { echo "the cave's story did not play"; exit 1; }

data=$(player_data)
for stage in 01_01 01_02 01_03 01_04 01_05 02_05 03_01; do
  expect_value "$data" "Normal_Stage_Clear_Map_$stage" Y
done
# The list's move: the grassland left waiting, the cave entered, its story seen, the battle on a
# cave stage.
expect_value "$data" MapNumber Number_3
expect_value "$data" MapState_2 Battle
expect_value "$data" StoryState_2 Y
expect_value "$data" MapMoveCount Count_2
case "$(value "$data" recent_normal_play_stage)" in
  Map_03_0[1-5]) ;;
  *) echo "the battle plays $(value "$data" recent_normal_play_stage), not a cave stage"; exit 1 ;;
esac
echo "field road end to end: ok"
