#!/usr/bin/env bash
# The new player's road end to end against the local game server: the intro, the nickname, the
# story and the tutorial up to its pointer walk, which waits at the chest in the item bar until the
# chest screens are in the game; then, with the tutorial put behind the player, a second start
# that lands in the town.
# Usage: tutorial_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

echo "== first run: a new player through the story and the tutorial's lines and practice battle"
run_game "$here/tutorial_new_player.script"
first=$(player_data)
expect_value "$first" UserNickName Ann
[ "$(value "$first" TutorialSate)" != Y ] || { echo "the tutorial ended before its walk did"; exit 1; }
set_values '{"TutorialSate": "Y"}'

echo "== second run: the same player lands in the town"
run_game "$here/tutorial_returning_player.script"
second=$(player_data)
expect_value "$second" TutorialSate Y
echo "tutorial end to end: ok"
