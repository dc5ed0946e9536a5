#!/usr/bin/env bash
# A field chest opened from the item bar against the local game server: a returning player's chest
# started counting half an hour before the server's clock is moved past its countdown, so the
# player finds it ready, collects it and taps it open, and the game is quit with the results still
# on screen. The server then holds the chest gone and its loot paid.
# Usage: chest_open_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$1" "$2"
gold_key=PLAYER_GOLD

started=$(admin time '{"advance": 0}' | jq -r .TIMESTAMP_STRING)
chest=$(jq -cn --arg at "$started" '[{Key: "Box_1_4", Top: "box_C_2", Bottom: "box_C_1", StartServerTime: $at,
  OpenIngTime: "0", OpenBoxPushIndex: "0", EndTime: "1800", OpenState: "Ing", Name: "Grassland", Class: "C"}]')
returning_player "$(jq -cn --argjson box "$chest" '{CurrentUserBoxList: $box, Box_Count: "Count_1"}')"
before=$(player_data)
[ "$(jq -r '.CurrentUserBoxList | length' <<<"$before")" = 1 ] || { echo "the chest is not filed: $before"; exit 1; }
gold_before=$(value "$before" "$gold_key")

echo "== the server's clock moves past the chest's countdown"
admin time '{"advance": 1900}' >/dev/null

echo "== second run: the chest opened"
play "$here/chest_open.script"
after=$(player_data)
[ "$(jq -r '.CurrentUserBoxList // [] | length' <<<"$after")" = 0 ] || { echo "the chest is still filed: $after"; exit 1; }
expect_value "$after" Box_Count Count_0
gold_after=$(value "$after" "$gold_key")
# The chest's row pays 300 to 599 gold, whatever else it gives.
paid=$((gold_after - gold_before))
[ "$paid" -ge 300 ] && [ "$paid" -lt 600 ] || { echo "the chest paid $paid gold"; exit 1; }
echo "chest open end to end: ok"
