#!/usr/bin/env bash
# The world map's entries end to end against the local game server: a returning player enters the
# gold mine from the world map and collects, then enters the tower and clears a floor; the gold,
# the tower's gems and badges and the spent entry reach the server.
# Usage: map_entries_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

returning_player
data=$(player_data)
# The castle of the tower's first floor is for a grown team: the two starting heroes at level 30.
set_values "$(jq -c '{HeroInfo: (.HeroInfo | map(.Level = "30"))}' <<<"$data")"
gold=$(value "$data" PLAYER_GOLD)
gems=$(value "$data" PLAYER_GEM)
badges=$(value "$data" PLAYER_BADGE)

echo "== the gold mine and the tower from the world map"
play_paced "$here/map_entries.script"
data=$(player_data)
expect_value "$data" GoldMineLevel Level_1
[ -n "$(value "$data" GoldMine_LastEnterTime)" ] || { echo "the gold mine's entry time did not reach the server"; exit 1; }
now=$(value "$data" PLAYER_GOLD)
[ "$now" -ge $((${gold:-0} + 8000)) ] || { echo "the gold mine's 8000 gold did not reach the server: $gold -> $now"; exit 1; }

expect_value "$data" WaveEnterCount Count_2
expect_value "$data" WaveGetGem Count_0
expect_value "$data" WaveGetHonor Count_0
floor=$(value "$data" WaveStage)
floor=${floor#Wave_}
[ "$floor" -ge 2 ] || { echo "no floor of the tower was cleared: Wave_$floor"; exit 1; }
# What the result paid: the gems and badges of every floor below the one reached.
table="$here/../../data/TableData/Wave.json"
paid_gems=$(jq --argjson f "$floor" '[.[] | select((.Key | tonumber) < $f) | .Gem | tonumber] | add' "$table")
paid_badges=$(jq --argjson f "$floor" '[.[] | select((.Key | tonumber) < $f) | .Honor | tonumber] | add' "$table")
expect_value "$data" PLAYER_GEM $((${gems:-0} + paid_gems))
expect_value "$data" PLAYER_BADGE $((${badges:-0} + paid_badges))
expect_value "$data" MapState_11 Ready
echo "map entries end to end: ok"
