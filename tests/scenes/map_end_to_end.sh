#!/usr/bin/env bash
# The world map end to end against the local game server: a set-up player with the first stage
# cleared picks stages from the town and from the battle, and the stage keys reach the server.
# Usage: map_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
game=$1
server=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
start_local_server "$server"
base="http://127.0.0.1:$port/drovel"
export GAME_SERVER_PORT=$port

run_game() {
  "$game" --realtime --data-dir "$work/play" --script "$1"
}
login() {
  curl -sf -d authType=guest -d authId=test-device-0001 -d deviceId=test-device-0001 "$base/auth/login" |
    jq -r .result.ACCESSTOKEN
}
player_data() {
  curl -sf -H "accesstoken: $(login)" -d Func=/drovel/userdata/getAll "$base/userdata/getAll" | jq -c .result.DATA
}
set_values() {
  curl -sf -H "accesstoken: $(login)" --data-urlencode "elements=$1" "$base/userdata/setElements" |
    jq -e '.status == "1"' >/dev/null
}
expect_value() {
  local got
  got=$(jq -r --arg k "$2" '.[$k] // ""' <<<"$1")
  [ "$got" = "$3" ] || { echo "player value $2 is '$got', not '$3'"; exit 1; }
}

echo "== a new player is set up"
run_game "$here/launch_new_player.script"

# The first stage's boss has fallen (its clear flag) and the tutorial is behind the player.
set_values '{"TutorialSate":"Y","Normal_Stage_Clear_Map_01_01":"Y"}'

echo "== the world map, from the town and from the battle"
run_game "$here/map_stage_selection.script"
data=$(player_data)
# The town chose 1-2; the battle then went back to 1-1; 2-1 was refused.
expect_value "$data" current_player_play_stage Map_01_01
expect_value "$data" prev_player_play_stage Map_01_02
expect_value "$data" recent_normal_play_stage Map_01_01
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" Normal_Stage_Clear_Map_01_02 ""
echo "map end to end: ok"
