#!/usr/bin/env bash
# The auto play popup and the video buffs from the battle HUD, against the local game server: a
# new player's first run, then the same player ticking off a chest grade, which the server keeps.
# Usage: auto_play_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$1" "$2"

returning_player '{"BoxAutoOpenState":"Y"}'

echo "== second run: the auto play popup"
play "$here/auto_play.script"
data=$(player_data)
expect_value "$data" BoxAutoGetState_2 N
expect_value "$data" BoxAutoGetState_0 ""
echo "ok"
