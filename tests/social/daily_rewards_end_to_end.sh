#!/usr/bin/env bash
# The daily boards end to end against the local game server: a returning player comes back on the
# next game day (the server's clock moved on), the town opens the new player's gift and the
# attendance board, each takes its day's reward by mail, and the mailbox pays both out; an hour after
# quitting the town hands over the offline reward the server counted, and the mailbox pays it. The
# counts and the wallet are checked on the server. Usage: daily_rewards_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

returning_player '{"PLAYER_GOLD": "0", "PLAYER_GEM": "0"}'
admin time '{"advance":86400}' >/dev/null

echo "== the next day: the first gift and the first attendance day, claimed from the mailbox"
play_paced "$here/daily_rewards.script"
data=$(player_data)
expect_value "$data" NewPlayerGetCount Count_1
expect_value "$data" NewPlayerGetState Y
expect_value "$data" User_Attend_Check_Received_Today Y
expect_value "$data" AgoRewardCount Count_1
expect_value "$data" User_Attend_Check_Count 1
# The gift's 30000 gold and the first attendance day's 2000.
expect_value "$data" PLAYER_GOLD 32000
jq -e '(.GetLocalMailListJson // [] | length) == 0' <<<"$data" >/dev/null ||
  { echo "mails are left on the server: $(jq -c '.GetLocalMailListJson' <<<"$data")"; exit 1; }

echo "== an hour after quitting: the offline reward, claimed from the mailbox"
set_values '{"Popup_Attendance_New_NotShowToday": "Y", "Popup_Attendance_NotShowToday": "Y"}'
gems=$(value "$data" PLAYER_GEM)
# An hour and a minute: the game's clock runs ahead of the server's while frames are paced, and the
# gap between runs is real time, so the count is 30 gems either way.
admin time '{"advance":3660}' >/dev/null
play_paced "$here/offline_reward.script"
data=$(player_data)
expect_value "$data" QuitRewardState N
expect_value "$data" PLAYER_GEM $((${gems:-0} + 30))
echo "daily rewards end to end: ok"
