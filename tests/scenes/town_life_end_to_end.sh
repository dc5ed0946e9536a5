#!/usr/bin/env bash
# Town life against the local game server: a returning player in the town moves a hero into the
# town, where it walks and takes a village job; holds it and drops it on the hero bar and sends it
# back; claims a mailed chest into the town's item bar and opens it for an ad; takes the day's pay.
# Then the server's clock moves past the job's end and the next run collects its pay. The values
# are checked on the server. Usage: town_life_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

# The S grade's first job opens with its stage cleared; its runs are left for today. A chest found
# in an earlier battle waits on the item bar; a grown gold bag holds the job's pay.
returning_player "$(jq -cn '{Normal_Stage_Clear_Map_08_01: "Y", Arbeit_Count_7: "2", PLAYER_GOLD: "0",
  Item_01_Level: "50",
  CurrentUserBoxList: [{Key: "Box_1_1", Top: "box_D_2", Bottom: "box_D_1", StartServerTime: "0",
    OpenIngTime: "0", OpenBoxPushIndex: "100", EndTime: "60", OpenState: "Ready", Name: "Grassland",
    Class: "C"}]}')"
admin mail "$(jq -cn '{authType: "guest", authId: "test-device-0001",
  MAIL_INFO: {title: "Chest", message: "For you", item: "ItemBox", itemdesc: "D_R", itemCount: "1"}}')" >/dev/null

echo "== the town: a hero moved in, held and dropped, a chest opened for an ad, the day's pay"
play "$here/town_life.script"
data=$(player_data)
expect_value "$data" HouseHeroCount Count_1
expect_value "$data" OneDayRewardState Y
expect_value "$data" VexoAddBoxOpenCount Count_9
jq -e '.HeroInfo[] | select(.Key == "Hero_30") | .State == "House" and .ArbeitIndex == "7"' <<<"$data" >/dev/null ||
  { echo "the town hero and its job are not on the server: $(jq -c '.HeroInfo' <<<"$data")"; exit 1; }
# The mailed chest was filed as the town files it; the chest opened for the ad has gone.
jq -e '.CurrentUserBoxList | map(.Key) == ["Box_10_1"]' <<<"$data" >/dev/null ||
  { echo "the chests on the server are not as filed: $(jq -c '.CurrentUserBoxList' <<<"$data")"; exit 1; }
gold=$(value "$data" PLAYER_GOLD)

echo "== the job's time has passed: its pay is collected"
admin time '{"advance":4300}' >/dev/null
play "$here/town_collect.script"
data=$(player_data)
expect_value "$data" Arbeit_Count_7 1
[ "$(value "$data" PLAYER_GOLD)" -gt "$gold" ] || { echo "the job's gold did not reach the server"; exit 1; }
echo "town life end to end: ok"
