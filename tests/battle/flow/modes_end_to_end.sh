#!/usr/bin/env bash
# The timed modes end to end against the local game server: a returning player breaks the gold
# mine's rock and is paid, then plays the first stage of a crack dungeon. Exits 77 (skipped) while
# the game has no figure for a starting hero. Usage: modes_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$1" "$2"

returning_player

echo "== the gold mine"
play "$here/gold_mine.script" "a starting hero"
data=$(player_data)
expect_value "$data" GoldMineLevel Level_1
gold=$(value "$data" PLAYER_GOLD)
[ "${gold:-0}" -ge 8000 ] || { echo "the gold mine's 8000 gold did not reach the server: '$gold'"; exit 1; }

echo "== a crack stage"
# The crack's floor hazards and bosses are for a grown team: the two starting heroes at level 30.
set_values "$(jq -c '{HeroInfo: (.HeroInfo | map(.Level = "30"))}' <<<"$data")"
play "$here/crack_stage.script" "a starting hero"
data=$(player_data)
expect_value "$data" current_player_play_stage Crack_01_01
expect_value "$data" IsShowCrackIngameTutorial Y
echo "ok"
