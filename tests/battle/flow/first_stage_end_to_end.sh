#!/usr/bin/env bash
# The first playable stage end to end against the local game server: a new player's first run,
# then the same player placing the starting heroes and playing through the boss to the next
# stage, then a restart that opens on that stage. Exits 77 (skipped) while the game has no figure
# for a starting hero. Usage: first_stage_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$1" "$2"

returning_player

echo "== second run: the first stage through its boss"
play "$here/first_stage.script" "a starting hero"
data=$(player_data)
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" current_player_play_stage Map_01_02
expect_value "$data" recent_normal_play_stage Map_01_02
gold=$(value "$data" PLAYER_GOLD)
[ "${gold:-0}" -ge 500 ] || { echo "the first clear's 500 gold did not reach the server: '$gold'"; exit 1; }

echo "== third run: the game started again"
play "$here/first_stage_again.script" "a starting hero"
data=$(player_data)
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" recent_normal_play_stage Map_01_02
[ "$(value "$data" PLAYER_GOLD)" = "$gold" ] || { echo "the gold changed on a restart"; exit 1; }
echo "ok"
