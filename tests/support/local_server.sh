# Sourced by the end-to-end scripts: starts the local game server on a free port with a fresh
# database in the folder $work, and sets $server_pid and $port (exits when it does not come up).
# Usage: start_local_server GAME_SERVER
start_local_server() {
  "$1" --port 0 --db "$work/server.db" >"$work/server.log" 2>&1 &
  server_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "game_server did not start"; cat "$work/server.log"; exit 1; }
}
