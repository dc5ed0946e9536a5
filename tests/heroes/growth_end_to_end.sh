#!/usr/bin/env bash
# Hero growth end to end against the local game server: a starred hero's ability bought, its carving
# taken to 100 %, a skill switched and a sealed memory unsealed, all from the town as a player does;
# the hero's record and the player's counters on the server hold the new values.
# Usage: growth_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

returning_player '{"PLAYER_BADGE": "5000", "PLAYER_RAINBOW_GEM": "200", "CarvingValue_Hero_36": "99",
  "Memory_Hero_36": "1", "Memory_Unknown": "1"}'
roster=$(player_data | jq -c '.HeroInfo')
# The first hero of the bar gets a star so that its abilities count.
set_values "$(jq -cn --argjson r "$roster" \
  '{HeroInfo: ($r | map(if .Key == "Hero_36" then .HeroUpGradeCount = "1" else . end))}')"

echo "== an ability, a carving, a skill switch and an unsealing"
play_paced "$here/growth.script"
data=$(player_data)
hero=$(jq -c '.HeroInfo[] | select(.Key == "Hero_36")' <<<"$data")
# One ability bought for 1000 badges: the count and exactly one of the rolled shares.
jq -e '.StatusCount == "1"' <<<"$hero" >/dev/null || { echo "the hero's record is $hero"; exit 1; }
jq -e '[.StatusHp, .StatusGold, .StatusAtk, .StatusCri] | map(tonumber? // 0) | map(select(. > 0)) | length == 1' \
  <<<"$hero" >/dev/null || { echo "the hero's record holds not exactly one roll: $hero"; exit 1; }
expect_value "$data" PLAYER_BADGE 4000
# The carving took the hero's one memory and 100 rainbow gems; the unsealing 30 more.
carving=$(value "$data" CarvingValue_Hero_36)
[ "${carving:-0}" -ge 100 ] || { echo "the carving is '$carving'"; exit 1; }
expect_value "$data" PLAYER_RAINBOW_GEM 70
expect_value "$data" Hero_36_IsSkillChange_1 Y
expect_value "$data" Memory_Unknown 0
# The carving's memory went and the unsealed one came, whichever hero's it is.
memories=$(jq '[to_entries[] | select(.key | test("^Memory_Hero_")) | .value | tonumber] | add' <<<"$data")
[ "$memories" = 1 ] || { echo "the player holds $memories hero memories, not 1"; exit 1; }
grep -qF '* Popup_Unseal shows "memories of ' "$work/out" || { echo "the unsealing showed no memory"; exit 1; }
echo "growth end to end: ok"
