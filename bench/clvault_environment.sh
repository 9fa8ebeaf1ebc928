#!/usr/bin/env bash
# Time and peak memory of loading a generated environment of 10,000,
# 100,000 and 1,000,000 units with distinct class names made of English
# words (as a real project names its classes), each unit under the unit of
# its base class, each line with a header and a source include. Two runs at
# each size:
#   one unit   `clvault -d -e proj <unit>`: the environment loaded whole, and
#              one unit of it (a real header and source, in the middle of
#              the hierarchy) documented with its base, subclasses and the
#              classes it uses; median of three runs
#   all units  `clvault -a -e proj`: every unit of the environment worked on
#              (the others have no files, so each costs a failed look for
#              its header after the load); one run
# and prints the wall time, the peak resident memory (GNU time, where
# installed) and the memory per unit of each. The time per unit of the
# one-unit run at each size must stay within 2 times that at the size before
# (linear cost); the script fails otherwise.
#
#   bash bench/clvault_environment.sh [path of clvault] [sizes...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 100000 1000000)
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-environment-XXXXXX")
trap 'rm -rf "$work"' EXIT
gnu_time=""
/usr/bin/time -f '%e' true >/dev/null 2>&1 && gnu_time=/usr/bin/time

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# measure <folder> <command...>: prints "seconds peak-KB" of one run (the
# peak is 0 without GNU time).
measure() {
  local folder=$1 start end peak=0
  shift
  start=$(date +%s.%N)
  if [ -n "$gnu_time" ]; then
    (cd "$folder" && "$gnu_time" -f '%M' -o "$work/time.txt" "$@" >/dev/null) || true
    peak=$(tail -n 1 "$work/time.txt")
  else
    (cd "$folder" && "$@" >/dev/null) || true
  fi
  end=$(date +%s.%N)
  echo "$(calc "$end - $start") $peak"
}

# report <title> <count> <seconds> <peak-KB>
report() {
  local peak="-" per="-"
  if [ "$4" != 0 ]; then
    peak=$(awk -v k="$4" 'BEGIN { printf "%.1f MB", k * 1024 / 1e6 }')
    per=$(awk -v k="$4" -v n="$2" 'BEGIN { printf "%.0f bytes", k * 1024 / n }')
  fi
  printf '  %-10s %8.3f s  %6.2f us per unit  peak %10s  %12s per unit\n' "$1" "$3" \
    "$(calc "$3 * 1000000 / $2")" "$peak" "$per"
}

previous="" previousCount="" linear=1
for count in "${sizes[@]}"; do
  dir="$work/$count"
  mkdir -p "$dir"
  unit=$(python3 - "$dir" "$count" <<'PY'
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
# The unit documented: its class under its base's, two subclasses below
# it, the next unit's class used.
i = max(1, count // 4)
name, cls, base = "unit%06d" % i, class_name(i), class_name(i // 2)
with open(os.path.join(folder, name + ".h"), "w") as f:
    f.write('#include "unit%06d.h"\n#include "unit%06d.h"\nclass %s : public %s {\npublic:\n'
            '    /*@Method Gives the size. */\n    int size();\n};\n' % (i // 2, i + 1, cls, base))
with open(os.path.join(folder, name + ".cpp"), "w") as f:
    f.write('#include "%s.h"\ndefineClass(%s,%s)\nint %s::size()\n{\n    return 1;\n}\n'
            % (name, cls, base, cls))
print(name)
PY
)
  bytes=$(stat -c %s "$dir/proj.env")
  printf '%d units (environment file %.1f MB)\n' "$count" "$(calc "$bytes / 1000000")"
  times=() peaks=()
  for _ in 1 2 3; do
    read -r seconds peak < <(measure "$dir" "$program" -d -e proj "$unit")
    times+=("$seconds")
    peaks+=("$peak")
  done
  records=$(tr '\f' '\n' <"$dir/$unit.doc")
  grep -q '^\$Sub Classes\$[A-Z]' <<<"$records" && grep -q '^\$Classes Used\$[A-Z]' <<<"$records" ||
    { echo "  the unit $unit was not documented with its subclasses and classes used" >&2; exit 1; }
  median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 2p)
  peak=$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n 2p)
  report "one unit" "$count" "$median" "$peak"
  if [ "$count" = 1000000 ]; then
    goal="met"
    [ "$(calc "$median < 10 && $peak * 1024 < 1e9")" = "1.000000" ] || goal="not met"
    [ "$peak" != 0 ] || goal="not measured (no GNU time)"
    printf '  goal: one unit of 1,000,000 under 10 s and 1 GB: %s\n' "$goal"
  fi
  read -r seconds peak < <(measure "$dir" "$program" -a -e proj)
  report "all units" "$count" "$seconds" "$peak"
  if [ -n "$previous" ]; then
    ratio=$(calc "($median / $count) / ($previous / $previousCount)")
    printf '  time per unit of one unit against %d units: %.3f (limit 2)\n' "$previousCount" "$ratio"
    [ "$(calc "$ratio <= 2")" = "1.000000" ] || linear=0
  fi
  previous=$median previousCount=$count
  rm -rf "$dir"
done
[ "$linear" -eq 1 ]
