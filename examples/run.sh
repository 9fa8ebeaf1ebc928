#!/usr/bin/env bash
# Builds the tools and runs them on the example project. The outputs are left
# under build/example/ (one folder per tool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default
out="$root/build/example"
rm -rf "$out"
mkdir -p "$out"
export ZQ_BIN="$root/build/default/tools"
for step in examples/*/run.sh; do
  [ -f "$step" ] || continue
  bash "$step" "$out"
done
echo
echo "Example outputs are in build/example/"
