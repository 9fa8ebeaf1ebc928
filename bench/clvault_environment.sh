#!/usr/bin/env bash
# Time of loading a generated environment of 10,000, 30,000 and 100,000 units
# with distinct class names made of English words (as a real project names
# its classes), each unit under the unit of its base class. The run is
# `clvault -a -e proj` in a folder without headers, so that after the load
# each unit costs only a failed look for its header. Each size runs three
# times; the median counts. The time per unit at the largest size must stay
# within 2 times that at the smallest (linear cost); the script fails
# otherwise.
#
#   bash bench/clvault_environment.sh [path of clvault] [sizes...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 30000 100000)
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-environment-XXXXXX")
trap 'rm -rf "$work"' EXIT

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

first="" firstCount=""
for count in "${sizes[@]}"; do
  dir="$work/$count"
  mkdir -p "$dir"
  python3 - "$dir" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
words = ("Account Buffer Cache Dialog Event Frame Graph Handle Index Journal Kernel Ledger "
         "Matrix Node Object Packet Query Record Stream Table Unit Vector Window Array Block "
         "Channel Device Entry Filter Group Header Image Layer Message Network Option Parser "
         "Reader Socket Thread").split()
def class_name(i):
    n = len(words)
    name = words[i % n] + words[(i // n) % n] + words[(i // (n * n)) % n]
    return name + (str(i // n ** 3) if i >= n ** 3 else "")
with open(os.path.join(folder, "proj.env"), "w") as f:
    for i in range(count):
        base = class_name(i // 2) + " " if i else ""
        f.write("unit%06d|%s|1700000000|%s|unit%06d |unit%06d |\n" % (i, class_name(i), base, i // 2, i))
PY
  times=()
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    (cd "$dir" && "$program" -a -e proj >/dev/null) || true
    end=$(date +%s.%N)
    times+=("$(calc "$end - $start")")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 2p)
  printf '%7d units  %8.3f s (median of %s)  %6.2f us per unit\n' "$count" "$median" \
    "$(IFS=' '; echo "${times[*]}")" "$(calc "$median * 1000000 / $count")"
  if [ -z "$first" ]; then first=$median firstCount=$count; fi
  last=$median lastCount=$count
  rm -rf "$dir"
done
if [ "$lastCount" != "$firstCount" ]; then
  ratio=$(calc "($last / $lastCount) / ($first / $firstCount)")
  printf 'time per unit at %d / at %d: %.3f (limit 2)\n' "$lastCount" "$firstCount" "$ratio"
  [ "$(calc "$ratio <= 2")" = "1.000000" ]
fi
