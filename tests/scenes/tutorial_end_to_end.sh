#!/usr/bin/env bash
# The new player's road end to end against the local game server: the intro, the nickname, the
# story and the whole tutorial in the first battle, then a second start that lands in the town.
# Usage: tutorial_end_to_end.sh GAME GAME_SERVER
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
player_data() {
  local token
  token=$(curl -sf -d authType=guest -d authId=test-device-0001 -d deviceId=test-device-0001 "$base/auth/login" |
    jq -r .result.ACCESSTOKEN)
  curl -sf -H "accesstoken: $token" -d Func=/drovel/userdata/getAll "$base/userdata/getAll" | jq -c .result.DATA
}
expect_value() {
  local got
  got=$(jq -r --arg k "$2" '.[$k] // ""' <<<"$1")
  [ "$got" = "$3" ] || { echo "player value $2 is '$got', not '$3'"; exit 1; }
}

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
