#!/usr/bin/env bash
# Sets up, builds, starts the local game server and runs the game drawn as text, live.
#
#   scripts/play.sh [--port N] [--fresh] [--no-build] [GAME OPTIONS...]
#
#   --port N     the local server's port (default: GAME_SERVER_PORT, else 8893)
#   --chat-port N  the local chat server's port (default: GAME_CHAT_PORT, else 8484)
#   --fresh      start from empty data: the game's data folder and the server's database go
#   --no-build   use what is already built (no package check, no build)
#   other options go to the game (e.g. --script FILE, --verbose; see game --help)
#
# Environment: GAME_SERVER_PORT (the port), BUILD_DIR (the build folder, default build),
# GAME_PLAY_DIR (the game's data, the server's database and its log; default $BUILD_DIR/play).
set -euo pipefail
cd "$(dirname "$0")/.."

port=${GAME_SERVER_PORT:-8893}
chat_port=${GAME_CHAT_PORT:-8484}
fresh=0
build=1
game_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --port)
      [ $# -ge 2 ] || { echo "play.sh: --port needs a number" >&2; exit 2; }
      port=$2
      shift 2
      ;;
    --port=*) port=${1#--port=}; shift ;;
    --chat-port)
      [ $# -ge 2 ] || { echo "play.sh: --chat-port needs a number" >&2; exit 2; }
      chat_port=$2
      shift 2
      ;;
    --chat-port=*) chat_port=${1#--chat-port=}; shift ;;
    --fresh) fresh=1; shift ;;
    --no-build) build=0; shift ;;
    *) game_args+=("$1"); shift ;;
  esac
done
for p in "$port" "$chat_port"; do
  if ! [[ $p =~ ^[0-9]+$ ]] || [ "$p" -lt 1 ] || [ "$p" -gt 65535 ]; then
    echo "play.sh: port '$p' is not a number from 1 to 65535" >&2
    exit 2
  fi
done

out=${BUILD_DIR:-build}
if [ "$build" = 1 ]; then
  bash scripts/setup.sh
  cmake -S . -B "$out" -G Ninja >/dev/null
  cmake --build "$out" --target game game_server
fi
for binary in "$out/game" "$out/server/game_server"; do
  [ -x "$binary" ] || { echo "play.sh: $binary is not built (run without --no-build)" >&2; exit 2; }
done

play=${GAME_PLAY_DIR:-$out/play}
if [ "$fresh" = 1 ] && [ -d "$play" ]; then
  # Only a folder this script filled is emptied, whatever GAME_PLAY_DIR names.
  if [ -n "$(ls -A "$play")" ] && [ ! -e "$play/server.db" ] && [ ! -e "$play/server.log" ]; then
    echo "play.sh: $play holds no server.db or server.log; not emptying a folder this script did not fill" >&2
    exit 2
  fi
  find "$play" -mindepth 1 -delete
  echo "play.sh: starting from empty data"
fi
mkdir -p "$play"
log="$play/server.log"

# Another program on the port would answer the game in place of this server.
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "play.sh: port $port is taken by another program; choose another with --port N" >&2
  exit 1
fi

# The database, the log and the admin secret are this user's alone. The admin requests
# (/admin/...) need the secret the server writes at start, sent as the "adminsecret" header:
#   curl -H "adminsecret: $(cat "$play/server.admin")" -d '{"advance":3600}' \
#        http://127.0.0.1:$port/admin/time
umask 077
"$out/server/game_server" --port "$port" --db "$play/server.db" --admin-secret-file "$play/server.admin" \
  >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
up=0
for _ in $(seq 100); do
  if grep -q "listening on" "$log"; then up=1; break; fi
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ "$up" = 0 ]; then
  if kill -0 "$server" 2>/dev/null; then
    reason="it did not say it was listening within 5 s"
  else
    wait "$server" && status=0 || status=$?
    reason="it stopped with exit code $status"
  fi
  echo "play.sh: the local game server did not start on port $port: $reason. Its log ($log):" >&2
  sed 's/^/  /' "$log" >&2
  exit 1
fi

# The chat server beside it; the game plays on without chat when it cannot start.
chat_log="$play/chat.log"
chat=
if (exec 3<>"/dev/tcp/127.0.0.1/$chat_port") 2>/dev/null; then
  echo "play.sh: chat port $chat_port is taken; the chat talks to whatever listens there" >&2
elif [ -d server/chat/node_modules ] && command -v node >/dev/null 2>&1; then
  node server/chat/chat_server.js --port "$chat_port" --admin-secret-file "$play/chat.admin" >"$chat_log" 2>&1 &
  chat=$!
  trap 'kill $server $chat 2>/dev/null || true; wait $server $chat 2>/dev/null || true' EXIT
else
  echo "play.sh: the chat server is not installed (run scripts/setup.sh); playing without chat" >&2
fi

# Frames go on in real time while the prompt waits; a --script still steps only on its commands.
status=0
GAME_SERVER_PORT=$port GAME_CHAT_PORT=$chat_port "$out/game" --live --data-dir "$play" "${game_args[@]}" || status=$?
exit "$status"
