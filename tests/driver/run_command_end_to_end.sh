#!/usr/bin/env bash
# The run command as a player uses it: the game live on a pipe against the local game server, the
# session ended by the server, and the run script stopping at once on a taken port.
# Usage: run_command_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
game_pid=
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; echo "--- game output"; cat "$work/out" 2>/dev/null || true; echo "--- game errors"; cat "$work/err" 2>/dev/null || true; exit 1; }
# Waits up to $2 seconds for the text in the game's output.
wait_for() {
  for _ in $(seq $(($2 * 10))); do
    grep -qF -- "$1" "$work/out" && return 0
    sleep 0.1
  done
  fail "no \"$1\" within $2 s"
}

echo "== live: commands arrive at once, with no run between them"
mkfifo "$work/in"
"$game" --live --data-dir "$work/play" <"$work/in" >"$work/out" 2>"$work/err" &
game_pid=$!
exec 3>"$work/in"
printf 'press Button_Start\ntype NickNameInput Ann\npress Button_OK\nexpect-scene SceneStory\n' >&3
wait_for "* scene SceneStory" 30
for line in "* scene SceneLoading" "* scene SceneIntro" "pressed Canvas_UI/Button_Start" \
            "* opened Indicator \"Please Wait\"" "* opened Popup_NickNameSet \"Choose your nickname\"" \
            "* closed Popup_NickNameSet"; do
  grep -qxF -- "$line" "$work/out" || fail "no line \"$line\""
done

echo "== the same account logs in elsewhere: the server ends the game's session"
curl -sf -d authType=guest -d authId=test-device-0001 -d deviceId=another-device "$base/auth/login" >/dev/null
reason="Your session has expired. Please start the game again."
wait_for "* game ended: $reason" 30
status=0
wait "$game_pid" || status=$?
game_pid=
exec 3>&-
[ "$status" = 1 ] || fail "the game exited $status, not 1"
grep -qxF "* the server ended the session: $reason" "$work/out" || fail "no line naming the server's answer"
grep -qxF "game: the game ended: $reason" "$work/err" || fail "the reason is not on stderr"

echo "== the run command on a taken port"
start=$(date +%s)
status=0
BUILD_DIR=$(dirname "$game") GAME_PLAY_DIR="$work/taken" bash "$here/../../scripts/play.sh" --no-build --port "$port" \
  </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "play.sh exited $status on a taken port"
grep -qF "port $port is taken" "$work/err" || fail "play.sh did not say the port is taken"
[ $(($(date +%s) - start)) -lt 10 ] || fail "play.sh took too long to give up"
status=0
BUILD_DIR=$(dirname "$game") bash "$here/../../scripts/play.sh" --no-build --port 99999 </dev/null >"$work/out" 2>"$work/err" ||
  status=$?
[ "$status" = 2 ] && grep -qF "not a number from 1 to 65535" "$work/err" || fail "play.sh took port 99999"
echo "run command end to end: ok"
