# Sourced by the end-to-end scripts, which find it from their own folder ($here).
# open_local_session GAME GAME_SERVER: $game is the game program; a fresh folder $work (gone at exit,
# with the server stopped, and a game left running in the background as $game_pid stopped first),
# the local game server on a free port with a fresh database there ($server_pid, $port, $base), and
# the game pointed at it. Exits when the server does not come up.
# The server's clock is set to 15:00 of today in its own zone (UTC+9), away from the day's reset
# and the hours that hand out timed rewards, so what a script sees does not hang on when it runs.
support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
start_local_server() {
  local now zone_day_seconds
  now=$(date +%s)
  zone_day_seconds=$(((now + 9 * 3600) % 86400))
  # The log is there before the server starts, so reading it for the port never races its creation.
  (umask 077 && : >"$work/server.log")
  (umask 077 && exec "$1" --port 0 --db "$work/server.db" --admin-secret-file "$work/server.admin" \
    --time-offset $((15 * 3600 - zone_day_seconds)) >"$work/server.log" 2>&1) &
  server_pid=$!
  port=
  # A loaded machine (or a sanitizer build) can take many seconds to start it; one that ended will not.
  local give_up=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$give_up" ] && kill -0 "$server_pid" 2>/dev/null; do
    port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "game_server did not start"; cat "$work/server.log"; exit 1; }
}
close_local_session() {
  local pid
  for pid in ${game_pid:-} ${server_pid:-}; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
open_local_session() {
  game=$1
  work=$(mktemp -d)
  server_pid=
  trap close_local_session EXIT
  start_local_server "$2"
  base="http://127.0.0.1:$port/drovel"
  export GAME_SERVER_PORT=$port
  # The scripts' player is the account the admin requests name; a second player names its own.
  export GAME_DEVICE_ID=${GAME_DEVICE_ID:-test-device-0001}
}

# A script run at real-time pacing: the frames wait for the server's replies as a player would.
run_game() {
  "$game" --realtime --data-dir "$work/play" --script "$1"
}
# play SCRIPT [WHO]: the script run with the game's log kept ($work/out, $work/log); its output is
# shown, and on a failure the end of the log too, and the script exits. With WHO (the hero the run
# needs, as the message names it), a failure for want of a hero's figure exits 77 (skipped).
play() {
  if "$game" --realtime --verbose --data-dir "$work/play" --script "$1" >"$work/out" 2>"$work/log"; then
    cat "$work/out"
    return 0
  fi
  cat "$work/out"
  if [ -n "${2:-}" ] && grep -q "No object template at 'Prefabs/char/" "$work/log"; then
    echo "SKIP: $2's figure is not in the game yet: $(grep -m1 "No object template at 'Prefabs/char/" "$work/log")"
    exit 77
  fi
  tail -40 "$work/log"
  exit 1
}
# play_paced SCRIPT: as play, with frames as fast as they run except while a request is in flight,
# so long battles take moments.
play_paced() {
  if "$game" --net-paced --verbose --data-dir "$work/play" --script "$1" >"$work/out" 2>"$work/log"; then
    cat "$work/out"
    return 0
  fi
  cat "$work/out"
  tail -40 "$work/log"
  exit 1
}
# returning_player [VALUES]: a new player set up by a first run (its output shown only on a
# failure), then the tutorial put behind it on the server, with the JSON object VALUES stored too.
# Today's attendance and new-player gift count as taken, so the town's boards open only to close,
# and the first run's stop time is forgotten, so moving the server's clock on brings no offline reward.
returning_player() {
  echo "== first run: a new player"
  "$game" --realtime --data-dir "$work/play" --script "$support/../scenes/launch_new_player.script" >"$work/first.out" ||
    { cat "$work/first.out"; exit 1; }
  set_values "$(jq -cn --argjson more "${1:-"{}"}" '{TutorialSate: "Y", User_Attend_Check_Received_Today: "Y", NewPlayerGetState: "Y", QuitServerTime: ""} + $more')"
}

# admin WHAT JSON: an admin request to the local server, with the secret it wrote at start.
admin() {
  curl -sf -H "adminsecret: $(cat "$work/server.admin")" -H "Content-Type: application/json" -d "$2" \
    "http://127.0.0.1:$port/admin/$1"
}

# A login of the game's guest account, and the player data the server holds for it, as JSON.
login() {
  curl -sf -d authType=guest -d authId=test-device-0001 -d deviceId=test-device-0001 "$base/auth/login" |
    jq -r .result.ACCESSTOKEN
}
player_data() {
  curl -sf -H "accesstoken: $(login)" -d Func=/drovel/userdata/getAll "$base/userdata/getAll" | jq -c .result.DATA
}
# Stores player values on the server as a JSON object of them.
set_values() {
  curl -sf -H "accesstoken: $(login)" --data-urlencode "elements=$1" "$base/userdata/setElements" |
    jq -e '.status == "1"' >/dev/null
}
value() { jq -r --arg k "$2" '.[$k] // ""' <<<"$1"; }
expect_value() {
  local got
  got=$(value "$1" "$2")
  [ "$got" = "$3" ] || { echo "player value $2 is '$got', not '$3'"; exit 1; }
}
