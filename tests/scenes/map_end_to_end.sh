#!/usr/bin/env bash
# The world map end to end against the local game server: a set-up player with the first stage
# cleared picks stages from the town and from the battle, and the stage keys reach the server.
# Usage: map_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

# A new player set up, the tutorial behind them and the first stage's boss fallen (its clear flag).
returning_player '{"Normal_Stage_Clear_Map_01_01":"Y"}'

echo "== the world map, from the town and from the battle"
run_game "$here/map_stage_selection.script"
data=$(player_data)
# The town chose 1-2; the battle then went back to 1-1; 2-1 was refused.
expect_value "$data" current_player_play_stage Map_01_01
expect_value "$data" prev_player_play_stage Map_01_02
expect_value "$data" recent_normal_play_stage Map_01_01
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" Normal_Stage_Clear_Map_01_02 ""
echo "map end to end: ok"
