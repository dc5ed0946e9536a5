#!/usr/bin/env bash
# The dungeon hub, the crack, the ranking, the leader and the language end to end against the
# local game server: from the town the player opens the dungeon hub, enters the first crack, reads
# its help and leaves for the town; there opens the ranking from the settings and chooses a leader,
# then changes the language and sees the labels change. The values are checked on the server. Exits 77 (skipped) while the game has no figure for
# a starting hero. Usage: dungeon_rank_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"
fail() { echo "FAIL: $*"; exit 1; }

returning_player '{"UserNickName":"Mira"}'

cat >"$work/dungeon.script" <<'SCRIPT'
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
press Button_Dungeon
expect popups: Popup_DnSEnter
press CrackButtonEnableBase
expect > Popup_Crack
expect X 10-20
press Popup_Crack/Button_Enter
run 3s
expect-scene SceneCrack
drag-hero 1 -0.3 0
drag-hero 2 0.3 0
run 5s
expect popups: Popup_Crack_Ingame_Tuto
expect time scale: 0
press Popup_Crack_Ingame_Tuto/Button_Right
press Popup_Crack_Ingame_Tuto/Button_Close
expect popups: (none)
press Button_Exit
press Button_Yes
run 4s
expect-scene SceneHouse
press Button_Menu
press Popup_Menu/Buttons/Button_Option
press Button_Rank
run 2s
expect > Popup_Rank
expect Mira
press Button_Leader
expect > Popup_Leader_Select
press List/Row_0/Cell_0
run 2s
press Popup_Leader_Select/Button_Close
press Popup_Rank/Button_Close
press Button_Language
expect > Popup_Language
press Language_ko
press Popup_Language/Button_Ok
press Popup_Menu/Buttons/Button_Close
press Button_Dungeon
expect 균열 던전
press Popup_DnSEnter/Button_Close
back
expect popups: Popup_Choice
press Button_Yes
run 5s
SCRIPT
echo "== the dungeon, the crack shop, the ranking, the leader and the language"
play_paced "$work/dungeon.script"
data=$(player_data)
expect_value "$data" MapNumber Number_30
expect_value "$data" Playing_Crack_MapKey Crack_01_01
expect_value "$data" CURRENT_PLAYER_LANGUAGE ko
[ -n "$(value "$data" LeaderCharacter)" ] || fail "no leader was stored"
echo "dungeon and ranking end to end: ok"
