#!/usr/bin/env bash
# The README's road end to end against the local game server, as a person plays it from the short
# screen: a new player from the intro into the tutorial's pointer walk, then (the tutorial put
# behind the player) the town, the first stage's boss and clear with its event lines, and back to
# the town. Usage: readme_road_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

said() {
  grep -qF -- "$1" "$work/out" || { echo "no line: $1"; exit 1; }
}

echo "== a new player into the tutorial"
play "$here/readme_road_new_player.script"
expect_value "$(player_data)" UserNickName Ann
said "* opened Popup_NickNameSet \"Choose your nickname\""
said "* chest dropped"
said "* game ended"
set_values '{"TutorialSate": "Y", "User_Attend_Check_Received_Today": "Y", "NewPlayerGetState": "Y"}'

echo "== the town, the first clear and the town again"
play "$here/readme_road_first_clear.script" "a starting hero"
said "* scene SceneBattle"
said "* boss warning: the boss of Grassland 1-1 is coming"
grep -qE '^\* boss [A-Za-z0-9_]+ arrived: 60 s to beat it$' "$work/out" || { echo "no boss arrival"; exit 1; }
grep -qE '^\* boss [A-Za-z0-9_]+ beaten$' "$work/out" || { echo "no boss beaten"; exit 1; }
grep -qE "^\* stage cleared: Grassland 1-1 \(Map_01_01\), paid [0-9]+ gold" "$work/out" || { echo "no stage clear with its gold"; exit 1; }
said "* scene SceneHouse"
said "* game ended"
data=$(player_data)
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
echo "readme road end to end: ok"
