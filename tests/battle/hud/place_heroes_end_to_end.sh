#!/usr/bin/env bash
# Heroes placed from the hero bar on the first stage, against the local game server: a new player's
# first run, then the same player in the battle. Exits 77 (skipped) while the game has no figure
# for the hero the script places. Usage: place_heroes_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$1" "$2"

returning_player

echo "== second run: heroes onto the field"
play "$here/place_heroes.script" "the hero"
