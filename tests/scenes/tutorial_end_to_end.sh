#!/usr/bin/env bash
# The new player's road end to end against the local game server: the intro, the nickname, the
# story, the whole tutorial and the first stage in the first battle, then a second start that lands
# in the town.
# Usage: tutorial_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

echo "== first run: a new player through the story, the tutorial and the first stage"
play_paced "$here/tutorial_new_player.script"
first=$(player_data)
expect_value "$first" UserNickName Ann
expect_value "$first" TutorialSate Y
# The tutorial's five tickets and the first clear's one.
expect_value "$first" Ticket_GetRandomHero 6
expect_value "$first" DoevCreateTime Time_1
expect_value "$first" Normal_Stage_Clear_Map_01_01 Y
expect_value "$first" recent_normal_play_stage Map_01_02

echo "== second run: the same player lands in the town"
play_paced "$here/tutorial_returning_player.script"
second=$(player_data)
expect_value "$second" TutorialSate Y
expect_value "$second" Ticket_GetRandomHero 6
echo "tutorial end to end: ok"
