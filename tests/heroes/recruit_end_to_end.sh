#!/usr/bin/env bash
# Recruiting end to end against the local game server: after the tutorial the five recruit tickets
# are spent on the battle's recruit page, each hero revealed and mailed; a hero is sold from the hero
# book and a locked one's sale is refused; the roster, the wallet and the mails on the server match.
# Usage: recruit_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

returning_player '{"Ticket_GetRandomHero": "5"}'
before=$(player_data)
jq -e '[.HeroInfo[].Key] == ["Hero_36", "Hero_30"]' <<<"$before" >/dev/null ||
  { echo "the starting roster is not Hero_36 and Hero_30: $(jq -c '[.HeroInfo[].Key]' <<<"$before")"; exit 1; }

echo "== five tickets, five reveals, a sale and a refused sale"
play "$here/recruit_tickets.script"
data=$(player_data)
expect_value "$data" Ticket_GetRandomHero 0
expect_value "$data" Hero_Recruit_Level_EXP 5
expect_value "$data" RandomGetHeroMileage_L 5
expect_value "$data" RandomGetHeroMileage_LH 5
mailed=$(jq -c '[.GetLocalMailListJson[] | select(.item == "Hero") | .itemdesc]' <<<"$data")
[ "$(jq length <<<"$mailed")" = 5 ] || { echo "the server holds these recruit mails: $mailed"; exit 1; }
jq -e 'all(startswith("Hero_"))' <<<"$mailed" >/dev/null || { echo "a recruit mail names no hero: $mailed"; exit 1; }
roster=$(jq -c '[.HeroInfo[] | {Key, HeroLockState}]' <<<"$data")
[ "$roster" = '[{"Key":"Hero_36","HeroLockState":"Lock"}]' ] ||
  { echo "the roster on the server is $roster"; exit 1; }
# Night Blade sells for 400 badges.
expect_value "$data" PLAYER_BADGE 400
echo "recruit end to end: ok"
