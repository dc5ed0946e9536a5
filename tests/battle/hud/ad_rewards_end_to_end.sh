#!/usr/bin/env bash
# Rewarded ads in the battle against the local game server: a new player's first run, then the
# same player asks for badges for an ad. Usage: ad_rewards_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
game=$1
server=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$server"

"$game" --realtime --data-dir "$work/play" --script "$here/../../scenes/launch_new_player.script" >"$work/first.out" ||
  { cat "$work/first.out"; exit 1; }
set_values '{"TutorialSate":"Y"}'

if "$game" --realtime --verbose --data-dir "$work/play" --script "$here/ad_rewards.script" >"$work/out" 2>"$work/log"; then
  cat "$work/out"
  exit 0
fi
cat "$work/out"
tail -40 "$work/log"
exit 1
