#!/usr/bin/env bash
# The mailbox end to end against the local game server: the first stage's clear mails a hero and
# an item, the town's mailbox claims one mail and then all (with a mail of the server's), and the
# wallet, roster and inventory reach the server; then the server refuses a deletion, and the claim
# gives nothing and keeps the mail. Exits 77 (skipped) while the game has no figure for a starting
# hero. Usage: mail_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

admin() { curl -sf "http://127.0.0.1:$port/admin/$1" -d "$2"; }
mail_to_player() {
  admin mail "$(jq -cn --arg item "$1" --arg count "$2" \
    '{authType: "guest", authId: "test-device-0001",
      MAIL_INFO: {title: "Gift", message: "For you", item: $item, itemdesc: "", itemCount: $count}}')" |
    jq -r '.MAIL_NO[0]'
}
server_mails() {
  curl -sf -H "accesstoken: $(login)" -d RARADIVAV=GOOD "$base/mail/getList" | jq -c '[.result[].MAIL_NO]'
}

returning_player
[ "$(mail_to_player Gem 50)" = 1 ] || { echo "the server's first mail is not number 1"; exit 1; }

echo "== the first clear's mails, claimed in the town"
play "$here/mail_first_clear.script" "a starting hero"
data=$(player_data)
expect_value "$data" Normal_Stage_Clear_Map_01_01 Y
expect_value "$data" PLAYER_GEM 50
jq -e '.HeroInfo | map(.Key) | index("Hero_09")' <<<"$data" >/dev/null ||
  { echo "the mailed hero is not in the roster on the server"; exit 1; }
jq -e '.NewItemContainer | map(.Key) | index("Item_Type_01")' <<<"$data" >/dev/null ||
  { echo "the mailed item is not in the inventory on the server"; exit 1; }
[ "$(server_mails)" = "[]" ] || { echo "the server still lists mails: $(server_mails)"; exit 1; }
gold=$(value "$data" PLAYER_GOLD)

echo "== a deletion the server refuses"
[ "$(mail_to_player Gold 777)" = 2 ] || { echo "the server's second mail is not number 2"; exit 1; }
admin mailDeletes '{"refuse":true}' >/dev/null
play "$here/mail_refused.script"
data=$(player_data)
expect_value "$data" PLAYER_GOLD "$gold"
[ "$(server_mails)" = '["2"]' ] || { echo "the refused mail is gone: $(server_mails)"; exit 1; }
echo "mail end to end: ok"
