#!/usr/bin/env bash
# The launch road end to end against the local game server: a new player's first run, then the
# same player returning, then the kept managers in the town. Usage: launch_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

echo "== first run: a new player"
run_game "$here/launch_new_player.script"
first=$(player_data)
expect_value "$first" UserNickName Ann
expect_value "$first" YearDrovel 700000
expect_value "$first" OpenHeroButtonSlot_0 Y
expect_value "$first" MapNumber Number_1
expect_value "$first" TutorialSate ""
jq -e '[.HeroInfo[].Key] | sort == ["Hero_30","Hero_36"]' <<<"$first" >/dev/null ||
  { echo "first heroes missing: $(jq -c .HeroInfo <<<"$first")"; exit 1; }

# The tutorial (a later part of the game) would finish here; without it the player would be set
# up as new again at the next launch.
set_values '{"TutorialSate":"Y","User_Attend_Check_Received_Today":"Y","NewPlayerGetState":"Y"}'

echo "== second run: the same player returning"
run_game "$here/launch_returning_player.script"
second=$(player_data)
# Every value of the first run is still there, and the returning set-up kept what it must keep.
missing=$(jq -rn --argjson a "$first" --argjson b "$second" '[$a | keys[] as $k | select($b | has($k) | not) | $k] | join(" ")')
[ -z "$missing" ] || { echo "values lost on the second run: $missing"; exit 1; }
for key in UserNickName YearDrovel MapNumber Black_Honor_Count Black_Gem_Count Black_Box_Type_0 QuestCount; do
  expect_value "$second" "$key" "$(value "$first" "$key")"
done
expect_value "$second" TutorialSate Y
jq -e --argjson a "$first" '.HeroInfo == $a.HeroInfo' <<<"$second" >/dev/null ||
  { echo "heroes changed on the second run"; exit 1; }
echo "== third run: the managers the game keeps, in the town"
play "$here/launch_kept_managers.script"
logged() { grep -qF -- "$1" "$work/log" || { echo "not logged: $1"; tail -50 "$work/log"; exit 1; }; }
logged "csZavikInAppManager GetInstance"
logged "Inapp Key === vozuvored_package_honor"
logged "Inapp Key refused without a confirmed purchase or coupon: vozuvored_package_honor"
logged "PermissionResultSingle:READ_PHONE_STATE:TRUE"
logged "csZavikInAppManager DestoryInAPP"
# The town's inventory loaded the items and stored its one-time conversion.
expect_value "$(player_data)" ConvertItemManaging Y

echo "== fourth run: the device's language answer"
run_game "$here/launch_device_language.script"
echo "launch end to end: ok"
