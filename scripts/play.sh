#!/usr/bin/env bash
# Sets up, builds, starts the local game server and runs the game drawn as text.
# Extra arguments go to the game (e.g. --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target game game_server
mkdir -p build/play
port=${GAME_SERVER_PORT:-8893}
./build/server/game_server --port "$port" --db build/play/server.db >build/play/server.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break
  sleep 0.1
done
# Frames follow the wall clock, so the server's replies arrive while the commands run.
GAME_SERVER_PORT=$port ./build/game --realtime --data-dir build/play "$@"
