#!/usr/bin/env bash
# The new player's road end to end against the local game server: the intro, the nickname, the
# story and the whole tutorial in the first battle, then a second start that lands in the town.
# Usage: tutorial_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
game=$1
server=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$server"

echo "== first run: a new player through the story and the tutorial"
run_game "$here/tutorial_new_player.script"
first=$(player_data)
expect_value "$first" UserNickName Ann
expect_value "$first" TutorialSate Y
expect_value "$first" Ticket_GetRandomHero 5
expect_value "$first" DoevCreateTime Time_1

echo "== second run: the same player lands in the town"
run_game "$here/tutorial_returning_player.script"
second=$(player_data)
expect_value "$second" TutorialSate Y
expect_value "$second" Ticket_GetRandomHero 5
echo "tutorial end to end: ok"
