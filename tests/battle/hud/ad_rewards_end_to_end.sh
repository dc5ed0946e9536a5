#!/usr/bin/env bash
# Rewarded ads in the battle against the local game server: a new player's first run, then the
# same player asks for badges for an ad. Usage: ad_rewards_end_to_end.sh GAME GAME_SERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../support/local_server.sh
. "$here/../../support/local_server.sh"
open_local_session "$1" "$2"

returning_player

echo "== second run: badges for an ad"
play "$here/ad_rewards.script"
