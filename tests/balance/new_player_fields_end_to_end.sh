#!/usr/bin/env bash
# A new player from 1-1 to the end of the desert against the local game server, with the two heroes
# the game starts it with and the balance check's policy (tools/balance/balance_check.cpp): every
# owned hero placed, a fallen one placed again (each sitting starts with the whole team in the bar),
# the mailed stage heroes collected and moved from the hero house to the bar, every recruit ticket
# drawn, the gold spent on levels, lowest first, as it comes. Each
# sitting is one run of the game: the town, the mail, the battle, the levels, a while of play, then
# quit with the upload. The stages the server holds as cleared decide when the road is done.
# Usage: new_player_fields_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

returning_player
data=$(player_data)
heroes=$(jq '.HeroInfo | length' <<<"$data")
[ "$heroes" = 2 ] || { echo "a new player holds $heroes heroes, not the two it starts with"; exit 1; }

# sitting STATES: the script of one sitting whose bar holds heroes in these battle states, in order.
# The gold of the sitting before goes on levels, lowest first (a tap a hero cannot pay only says
# so) and again every 30 s of play; every ready hero is placed, and a recovering one waits for the
# next sitting.
sitting() {
  local states=("$@") i
  cat <<SCRIPT
expect-scene SceneLoading
run 1s
press Button_Start
run 3s
expect-scene SceneHouse
press Popup_Attendance/Button_Close
press Popup_Attendance_New/Button_Close
press Button_Mail
run 1s
press Button_ClaimAll
run 2s
press Popup_Mail/Button_Close
press Button_Battle
run 2s
expect-scene SceneBattle
SCRIPT
  # Every recruit ticket is drawn on the battle's recruit page; the heroes drawn come by mail.
  if [ "$tickets" -gt 0 ]; then
    echo "press HeroPanel/Button_HeroBuy"
    echo "press Button_RandomPage"
    for _ in $(seq "$tickets"); do printf 'press Button_Ticket_1\nrun 1s\npress Button_Skip\npress Button_OK\n'; done
    echo "press Popup_HeroRecruit_New/Button_Close"
    echo "run 1s"
  fi
  # The heroes the mail brought wait in the hero house: each goes to the bar while it has room.
  if [ "$moving" -gt 0 ]; then
    echo "press Button_HeroHouse"
    for key in "${housed[@]:0:$moving}"; do echo "press $key/Hero/Button_ToBattle"; done
    echo "press Popup_HeroHouse/Button_Close"
  fi
  levels() {
    local _ i
    for _ in 1 2 3 4; do
      # A hero's level button, tapped where it sits on its slot: a fallen hero's slot or a
      # popup on top only takes the tap and nothing is bought.
      for i in $(seq "${#states[@]}"); do echo "tap $((230 + 150 * (i - 1))) 215"; done
    done
  }
  levels
  for i in $(seq "${#states[@]}"); do
    [ "${states[$((i - 1))]}" = Ready ] || continue
    echo "drag-hero $i $(awk -v i="$i" 'BEGIN { printf "%.2f", -0.6 + 0.3 * (i - 1) }') 0"
  done
  # The bag holds little, so the gold is spent each time it has had a while to fill.
  for _ in 1 2 3 4 5 6 7 8; do
    echo "run 30s"
    levels
  done
  echo "quit"
}

cleared() { jq -r '[to_entries[] | select(.key | test("^Normal_Stage_Clear_Map_0[12]_0[1-5]$")) |
                    select(.value == "Y")] | length' <<<"$1"; }
for round in $(seq 60); do
  data=$(player_data)
  done_stages=$(cleared "$data")
  [ "$done_stages" -ge 10 ] && break
  tickets=$(jq -r '.Ticket_GetRandomHero // "0" | tostring | ltrimstr("Count_")' <<<"$data")
  mapfile -t states < <(jq -r '[.HeroInfo[] | select(.State == "Slot")][:4][] | .BattleState // "Ready"' <<<"$data")
  mapfile -t housed < <(jq -r '.HeroInfo[] | select(.State == "House" or .State == "HousePopup") | .Key' <<<"$data")
  moving=$((4 - ${#states[@]}))
  [ "${#housed[@]}" -lt "$moving" ] && moving=${#housed[@]}
  for _ in $(seq "$moving"); do states+=(Ready); done
  echo "== sitting $round: $done_stages of the first two fields' ten stages cleared, heroes ${states[*]}"
  sitting "${states[@]}" >"$work/sitting.script"
  (play_paced "$work/sitting.script") >"$work/sitting.out" || {
    grep -E "sitting.script:[0-9]+:|^\* " "$work/sitting.out"; exit 1
  }
  grep -E '^\* (stage cleared|boss timer ran out|the whole team)' "$work/sitting.out" || true
done
data=$(player_data)
for stage in 01_01 01_02 01_03 01_04 01_05 02_01 02_02 02_03 02_04 02_05; do
  expect_value "$data" "Normal_Stage_Clear_Map_$stage" Y
done
# The stage heroes came by mail; the drawn ones too, and the bar is full.
for hero in Hero_09 Hero_10; do
  jq -e --arg h "$hero" '.HeroInfo | map(.Key) | index($h)' <<<"$data" >/dev/null ||
    { echo "$hero, mailed by a first clear, is not in the roster on the server"; exit 1; }
done
owned=$(jq '.HeroInfo | length' <<<"$data")
[ "$owned" -gt 4 ] || { echo "the player holds $owned heroes: the recruit tickets drew none"; exit 1; }
in_bar=$(jq '[.HeroInfo[] | select(.State == "Slot")] | length' <<<"$data")
[ "$in_bar" = 4 ] || { echo "the hero bar holds $in_bar heroes, not 4"; exit 1; }
echo "new player fields end to end: ok ($round sittings)"
