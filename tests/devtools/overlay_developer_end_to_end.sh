#!/usr/bin/env bash
# The developer build's debug overlay as a person drives it in the demo scene: a command invoked from
# the COMMAND tab, an inspector opened from a watch row's button, the system information, the class
# finder, and a value edited in an inspector and seen on the watch tab. Needs a game built with
# GAME_DEVELOPER_TOOLS=ON. Usage: overlay_developer_end_to_end.sh GAME
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- game output"; cat "$work/out"; exit 1; }
# saw TEXT [AFTER]: the output shows the text, after the command line AFTER when given.
saw() {
  local from=1
  if [ -n "${2:-}" ]; then
    from=$(grep -nF -- "> $2" "$work/out" | head -1 | cut -d: -f1)
    [ -n "$from" ] || fail "the script never ran: $2"
  fi
  tail -n +"$from" "$work/out" | grep -qF -- "$1" || fail "no \"$1\"${2:+ after \"$2\"}"
}

cat >"$work/script" <<'SCRIPT'
run 2s
overlay press window 1000
overlay press window 1000
overlay press COMMAND
overlay press Invoke CreateRateUp
overlay press LOG
overlay press WATCH
overlay press [inspect]
overlay press [X]
overlay press inspect SystemInfo
overlay press [X]
overlay press inspect StaticWatch
overlay press {}
overlay type Debug
overlay press [inspect]
overlay press >
overlay press >
overlay press >
overlay press >
overlay press y edit
overlay press {y}
overlay type speed
overlay press Change
SCRIPT
"$game" --scene MLogExample_game --script "$work/script" --data-dir "$work/data" >"$work/out" 2>&1 ||
  fail "the script did not pass"

echo "== the command tab: each command with its button, a missing one marked, and one invoked"
saw "GameManager.AddLife | [Invoke AddLife]" "overlay press COMMAND"
saw "GameManager.Nothing | Not Found" "overlay press COMMAND"
saw "MonsterCreater : CreateRateUp" "overlay press LOG"
echo "== a watch row's inspect button opens an inspector on its object, and its X closes it"
saw "MTiskel::GameManager | [X]" "overlay press [inspect]"
echo "== the system information lists the device as static members"
saw "static | SystemInfo | [X]" "overlay press inspect SystemInfo"
saw "screenWidth" "overlay press inspect SystemInfo"
echo "== the class finder finds the log facade and opens its statics"
saw "[StaticWatch] Class finder" "overlay press inspect StaticWatch"
saw "{Debug} |  search result :  | 1" "overlay type Debug"
saw "static | Debug | [X]" "overlay press [inspect]"
echo "== a watch's name edited in the inspector shows on the watch tab"
saw "Continue | [Map Scroll Speed] speed | float" "overlay press Change"
saw "variableName | [speed edit]" "overlay press Change"
echo "overlay developer end to end: ok"
