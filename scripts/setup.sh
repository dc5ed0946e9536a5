#!/usr/bin/env bash
# Installs every Debian package the build, tests, benchmarks and local play need.
# Safe to run again: it only calls apt when something is missing.
set -euo pipefail

packages=(
  build-essential g++ libtsan2 cmake ninja-build pkg-config git
  clang clang-format-14 libclang-rt-14-dev llvm clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgmp-dev libssl-dev libcurl4-openssl-dev libpugixml-dev
  libcpp-httplib-dev libboost-dev libsqlite3-dev sqlite3 rapidjson-dev nlohmann-json3-dev libzip-dev
  libboost-stacktrace-dev
  ca-certificates curl jq python3 nodejs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian's npm, unless the installed nodejs brings its own.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The local chat server's npm packages, from its lock file.
chat=$(cd "$(dirname "$0")/../server/chat" && pwd)
if [ ! -d "$chat/node_modules" ]; then
  (cd "$chat" && npm ci --no-audit --no-fund)
fi
