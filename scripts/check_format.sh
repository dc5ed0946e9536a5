#!/usr/bin/env bash
# Fails on any tracked C++ file that clang-format 14 with the tree's .clang-format would change,
# naming each one. Pass file names to check only those.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format-14}
if ! "$format" --version 2>/dev/null | grep -q 'version 14\.'; then
  echo "check_format: $format is not clang-format 14 (scripts/setup.sh installs it)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc')
fi

# One run over many files is far faster than one a file; each finding starts with its file name.
mapfile -t differing < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 100 "$format" --style=file --dry-run -Werror 2>&1 >/dev/null |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
differ=${#differing[@]}
for f in "${differing[@]}"; do echo "$f differs from .clang-format"; done
if [ "$differ" -gt 0 ]; then
  echo "$differ file(s) differ; run: clang-format -i FILE..."
  exit 1
fi
echo "every C++ file follows .clang-format (${#files[@]} checked)"
