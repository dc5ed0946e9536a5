#!/usr/bin/env bash
# The equipment screens end to end against the local game server: a returning player with an item
# on the battle bar and one in the town inventory levels the first up for gold while a hero fights,
# takes it to its top for gems and enchants it, and breaks the other; the inventory and the wallet
# are checked on the server, and the hero on the field shows the new bonus without being placed
# again. Exits 77 (skipped) while the game has no figure for the starting hero.
# Usage: equipment_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/local_server.sh
. "$here/../support/local_server.sh"
open_local_session "$1" "$2"

# Item 11 raises every hero's HP by 5 % and 1 more a level; item 1 (grade C) is the one broken.
returning_player '{
  "NewItemContainer": [
    {"PID": "ITEM1", "Key": "Item_Type_11", "Level": "1", "CURRENT_STATE": "BATTLE"},
    {"PID": "ITEM2", "Key": "Item_Type_01", "Level": "3", "CURRENT_STATE": "HOUSE"}],
  "ConvertItemManaging": "Y", "ItemPidCreator": "2", "HouseItemInventoryCount": "1",
  "PLAYER_GOLD": "1000", "PLAYER_GEM": "40", "PLAYER_RAINBOW_GEM": "10"}'

echo "== the item screens in the battle"
play "$here/equipment.script" "the starting hero"

# The hero's maximum HP as the two views after its placing show it: the level-up raised it.
hp=$(sed -n 's/^  A .* hero .* HP [0-9]*\/\([0-9]*\) .*/\1/p' "$work/out")
before=$(sed -n 1p <<<"$hp")
after=$(sed -n 2p <<<"$hp")
[ -n "$before" ] && [ -n "$after" ] || { echo "the hero on the field was not shown twice"; exit 1; }
[ "$after" -gt "$before" ] || { echo "the hero's maximum HP stayed $before after the level-up"; exit 1; }

data=$(player_data)
items=$(jq -c '.NewItemContainer' <<<"$data")
[ "$(jq 'length' <<<"$items")" = 1 ] || { echo "the inventory on the server is $items"; exit 1; }
jq -e '.[0] | .PID == "ITEM1" and .Level == "10" and
  (.StatusType | IN("Atk", "Cri", "Hp", "AtkSpeed", "SkillPer")) and (.StatusValue | length > 0)' \
  <<<"$items" >/dev/null || { echo "the levelled, enchanted item on the server is $items"; exit 1; }
# 400 gold for the level-up, then 100 to 599 for the broken item; 8 gem level-ups of 4; the
# enchant's 10 rainbow gems, and the break's one rainbow gem at 1 in 100.
gold=$(value "$data" PLAYER_GOLD)
[ "$gold" -ge 700 ] && [ "$gold" -le 1199 ] || { echo "the gold on the server is $gold"; exit 1; }
expect_value "$data" PLAYER_GEM 8
rainbow=$(value "$data" PLAYER_RAINBOW_GEM)
[ "$rainbow" = 0 ] || [ "$rainbow" = 1 ] || { echo "the rainbow gems on the server are $rainbow"; exit 1; }
echo "equipment end to end: ok"
