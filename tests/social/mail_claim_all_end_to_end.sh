#!/usr/bin/env bash
# Claim all against the local game server: a gold mail and a read gem mail are claimed at once, and
# the server holds the new balances while the game still runs, before any quit upload could carry
# them. Usage: mail_claim_all_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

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
gold=$(value "$(player_data)" PLAYER_GOLD)
gold=${gold:-0}
mail_to_player Gold 300 >/dev/null
gem_mail=$(mail_to_player Gem 40)
# A mail already read is claimed all the same.
curl -sf -H "accesstoken: $(login)" --data-urlencode "mailNoArr=[\"$gem_mail\"]" "$base/mail/readIndividual" |
  jq -e '.status == "1"' >/dev/null || { echo "the gem mail could not be read"; exit 1; }

# While the game runs, the server's copy is read through the admin route: a login of our own
# would end the game's session.
server_data() {
  admin user '{"authType":"guest","authId":"test-device-0001"}' | jq -c '.result.DATA_TEXT | fromjson'
}

"$game" --realtime --verbose --data-dir "$work/play" --script "$here/mail_claim_all.script" \
  >"$work/out" 2>"$work/log" &
game_pid=$!
data=
for _ in $(seq 300); do
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/out"; tail -40 "$work/log"; echo "the game ended early"; exit 1; }
  data=$(server_data)
  [ "$(value "$data" PLAYER_GOLD)" = $((gold + 300)) ] && [ "$(value "$data" PLAYER_GEM)" = 40 ] && break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null || { echo "the game quit before the server's copy was read"; exit 1; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
expect_value "$data" PLAYER_GOLD $((gold + 300))
expect_value "$data" PLAYER_GEM 40
[ "$(server_mails)" = "[]" ] || { echo "the server still lists mails: $(server_mails)"; exit 1; }
echo "mail claim all end to end: ok"
