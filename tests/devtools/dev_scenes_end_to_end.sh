#!/usr/bin/env bash
# The developer scenes as a person opens them: the game program started on each scene by name,
# pressed and stepped through the driver, and what it then shows read back.
# Usage: dev_scenes_end_to_end.sh GAME
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- game output"; cat "$work/out" 2>/dev/null || true; exit 1; }
# play SCENE: runs the script on stdin in the scene, with a data folder of its own.
play() {
  cat >"$work/script"
  "$game" --scene "$1" --script "$work/script" --data-dir "$work/data-$1" >"$work/out" 2>&1 ||
    fail "the script in $1 did not pass"
}

echo "== the tile grid: a path found, walked and cut by a wall"
play DevTileGrid <<'SCRIPT'
press Button_FindPath
step 200
expect 9 nodes: 0,0 1,0
press Button_Walk
expect walker at 1,0
press Button_Wall
press Button_FindPath
step 200
expect No path found :(
SCRIPT

echo "== the tile map: a tile laid where the pointer presses"
play DevTileMap <<'SCRIPT'
step 2
overlay press [2,1]
expect tiles: 1, Ground orders 1..1
SCRIPT

echo "== the test components: a text escaped and decoded again"
play DevTestComponents <<'SCRIPT'
type TextInput a가b
press Button_Escape
expect escaped: a\uac00b
expect decoded: a가b
SCRIPT

echo "== the sprite checker's report"
play DevSpriteChecker <<'SCRIPT'
press Button_Check
expect missing (2): Ghost_Sprite, Not_A_Sprite
press Button_FindMissing
expect blank images: CheckRoot=Blank
SCRIPT

echo "== the lucky box's result, by level: level 5 holds both gems; closing it leaves nothing open"
play DevLuckyBoxResult <<'SCRIPT'
press Button_Level_5
step 2
expect [Popup_LuckyBoxClear] "250000" "1500" "gems" "100" "2"
press OK
step 2
expect-not Popup_LuckyBoxClear
press Button_Level_1
step 2
expect [Popup_LuckyBoxClear] "10000" "OK"
SCRIPT

echo "== the demo shooter: slimes fall to fire balls and the overlay's watch tab fills"
play MLogExample_game <<'SCRIPT'
run 12s
expect-not killed: 0
overlay press window 1000
overlay press window 1000
overlay press WATCH
SCRIPT
grep -qF "Continue | [Player] localPosition | GameObject | = (0.0, -80.0, 0.0)" "$work/out" || fail "the watch tab shows no player"
echo "dev scenes end to end: ok"
