#!/usr/bin/env bash
# The ranking season's reward against the local game server: a returning player who last saw an
# old season placed first in the devil dome ranking of the season just ended; opening the town
# asks the server, shows the reward screen, and the reward mails are in the player data the
# server holds. Usage: rank_reward_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

returning_player '{"Last_Played_Ranking_Schedule": "1"}'
admin pastRank '{"authType": "guest", "authId": "test-device-0001", "kind": "M", "floor": 12, "time": 300}' >/dev/null
season=$(curl -sf -H "accesstoken: $(login)" -d userId=0 "$base/rank/rankInfo" | jq -r .data.RANK_NO)

echo "== second run: the town pays the season just ended"
play "$here/rank_reward.script"
data=$(player_data)
expect_value "$data" Last_Played_Ranking_Schedule "$season"
mails=$(jq -c '[.GetLocalMailListJson // {} | .[] | .item + " " + .itemdesc + " " + .itemCount]' <<<"$data")
for mail in "Honor C 3000" "ItemBox S 5"; do
  jq -e --arg m "$mail" 'index($m) != null' <<<"$mails" >/dev/null || { echo "no mail \"$mail\" in $mails"; exit 1; }
done
echo "rank reward end to end: ok"
