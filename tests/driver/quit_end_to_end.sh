#!/usr/bin/env bash
# The driver's quit and the end of live input leave as a player leaves: the game's own whole
# upload goes to the local game server before the game ends, with what the game holds then.
# Usage: quit_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
game_pid=
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; exit 1; }

echo "== quit in a script, before any part upload was due"
cat >"$work/quit.script" <<'SCRIPT'
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect popups: Popup_NickNameSet
type NickNameInput Ann
press Button_OK
run 2s
expect-scene SceneStory
quit
SCRIPT
play "$work/quit.script"
data=$(player_data)
echo "$data" | jq -e '.IntroSceneState == "Y" and .NewPlayerState == "Y" and has("PLAYER_GOLD")' >/dev/null ||
  fail "the quit did not upload the player data: $data"

echo "== the end of live input"
set_values '{"PLAYER_GOLD":"9"}'
status=0
printf 'run 1s\npress Button_Start\nrun 3s\n' |
  "$game" --live --data-dir "$work/play" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || { cat "$work/out" "$work/err"; fail "the game exited $status"; }
grep -qxF "* game ended" "$work/out" || { cat "$work/out"; fail "the game did not end by itself"; }
data=$(player_data)
echo "$data" | jq -e '.IntroSceneState == "Y" and .PLAYER_GOLD != "9"' >/dev/null ||
  fail "the end of input did not upload the player data: $data"
echo "quit end to end: ok"
