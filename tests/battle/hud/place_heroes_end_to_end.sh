#!/usr/bin/env bash
# Heroes placed from the hero bar on the first stage, against the local game server: a new player's
# first run, then the same player in the battle. Exits 77 (skipped) while the game has no figure
# for the hero the script places. Usage: place_heroes_end_to_end.sh GAME GAME_SERVER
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
# The tutorial is behind the player.
set_values '{"TutorialSate":"Y"}'

echo "== second run: heroes onto the field"
if "$game" --realtime --verbose --data-dir "$work/play" --script "$here/place_heroes.script" >"$work/out" 2>"$work/log"; then
  cat "$work/out"
  exit 0
fi
cat "$work/out"
if grep -q "No object template at 'Prefabs/char/" "$work/log"; then
  echo "SKIP: the hero's figure is not in the game yet: $(grep -m1 "No object template at 'Prefabs/char/" "$work/log")"
  exit 77
fi
tail -40 "$work/log"
exit 1
