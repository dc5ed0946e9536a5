#!/usr/bin/env bash
# Claim all against the local game server: a gold mail and a read gem mail are claimed at once, and
# the server holds the new balances while the game still runs (before any quit upload), within a
# few seconds of the mails going. Usage: mail_claim_all_end_to_end.sh GAME GAME_SERVER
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

"$game" --realtime --verbose --data-dir "$work/play" --script "$here/mail_claim_all.script" \
  >"$work/out" 2>"$work/log" &
game_pid=$!
for _ in $(seq 200); do
  [ "$(server_mails)" = "[]" ] && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/out"; tail -40 "$work/log"; echo "the game ended early"; exit 1; }
  sleep 0.1
done
[ "$(server_mails)" = "[]" ] || { cat "$work/out"; echo "the mails were not claimed: $(server_mails)"; exit 1; }
# The claim's own upload, not the next part save ten seconds on, brings the rewards.
for _ in $(seq 30); do
  data=$(player_data)
  [ "$(value "$data" PLAYER_GOLD)" = $((gold + 300)) ] && [ "$(value "$data" PLAYER_GEM)" = 40 ] && break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null || { echo "the game quit before the server's copy was read"; exit 1; }
expect_value "$data" PLAYER_GOLD $((gold + 300))
expect_value "$data" PLAYER_GEM 40
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
echo "mail claim all end to end: ok"
