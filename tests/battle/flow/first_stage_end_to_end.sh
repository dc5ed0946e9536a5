#!/usr/bin/env bash
# The first playable stage end to end against the local game server: a new player's first run,
# then the same player placing the starting heroes and playing through the boss to the next
# stage, then a restart that opens on that stage. Exits 77 (skipped) while the game has no figure
# for a starting hero. Usage: first_stage_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
game=$1
server=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$server"

play() {
  if "$game" --realtime --verbose --data-dir "$work/play" --script "$1" >"$work/out" 2>"$work/log"; then
    cat "$work/out"
    return 0
  fi
  cat "$work/out"
  if grep -q "No object template at 'Prefabs/char/" "$work/log"; then
    echo "SKIP: a starting hero's figure is not in the game yet: $(grep -m1 "No object template at 'Prefabs/char/" "$work/log")"
    exit 77
  fi
  tail -40 "$work/log"
  exit 1
}

echo "== first run: a new player"
"$game" --realtime --data-dir "$work/play" --script "$here/../../scenes/launch_new_player.script" >"$work/first.out" ||
  { cat "$work/first.out"; exit 1; }
# The tutorial would finish here.
set_values '{"TutorialSate":"Y"}'

echo "== second run: the first stage through its boss"
play "$here/first_stage.script"
data=$(player_data)
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" current_player_play_stage Map_01_02
expect_value "$data" recent_normal_play_stage Map_01_02
gold=$(value "$data" PLAYER_GOLD)
[ "${gold:-0}" -ge 500 ] || { echo "the first clear's 500 gold did not reach the server: '$gold'"; exit 1; }

echo "== third run: the game started again"
play "$here/first_stage_again.script"
data=$(player_data)
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" recent_normal_play_stage Map_01_02
[ "$(value "$data" PLAYER_GOLD)" = "$gold" ] || { echo "the gold changed on a restart"; exit 1; }
echo "ok"
