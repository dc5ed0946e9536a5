#!/usr/bin/env bash
# The auto play popup and the video buffs from the battle HUD, against the local game server: a
# new player's first run, then the same player ticking off a chest grade, which the server keeps.
# Usage: auto_play_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
game=$1
server=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$server"

echo "== first run: a new player"
"$game" --realtime --data-dir "$work/play" --script "$here/../../scenes/launch_new_player.script" >"$work/first.out" ||
  { cat "$work/first.out"; exit 1; }
set_values '{"TutorialSate":"Y","BoxAutoOpenState":"Y"}'

echo "== second run: the auto play popup"
if ! "$game" --realtime --verbose --data-dir "$work/play" --script "$here/auto_play.script" >"$work/out" 2>"$work/log"; then
  cat "$work/out"
  tail -40 "$work/log"
  exit 1
fi
cat "$work/out"
data=$(player_data)
expect_value "$data" BoxAutoGetState_2 N
expect_value "$data" BoxAutoGetState_0 ""
echo "ok"
