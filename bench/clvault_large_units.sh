#!/usr/bin/env bash
# Peak memory and time of `clvault -a` and `clvault -u` on one large unit:
# a header of many declared members (dense: one-line members with a line of
# comment, about 80 bytes each; documented: a comment block of five lines
# each, about 330 bytes) with a small source, and a small header with a
# large source (dense: short definitions; bodies: ten-line bodies). Each
# unit is archived with no archive there and again over its archive, and
# restored into an empty folder and again over the files restored. Prints
# the input's size, each run's peak resident memory, its ratio to the
# input, and the time.
#
#   bash bench/clvault_large_units.sh [path of clvault]
#
# ZQ_BENCH_MB (default 50) sets the size of the large file in MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
megabytes=${ZQ_BENCH_MB:-50}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-large-XXXXXX")
trap 'rm -rf "$work"' EXIT

# run <label> <input bytes> <clvault arguments>...: one line of figures.
run() {
  local label=$1 bytes=$2
  shift 2
  local out
  out=$( { /usr/bin/time -f '%M %e' "$program" "$@" >/dev/null; } 2>&1 | tail -1)
  local kb=${out% *} seconds=${out#* }
  awk -v l="$label" -v kb="$kb" -v b="$bytes" -v s="$seconds" \
    'BEGIN { printf "  %-28s %8.1f MB  %5.2f x input  %6.2f s\n", l, kb / 1024, kb * 1024 / b, s }'
}

for shape in dense-header documented-header dense-source bodies-source; do
  dir="$work/$shape"
  mkdir -p "$dir/restored"
  python3 - "$dir" "$shape" "$megabytes" <<'PY'
import os, sys
folder, shape, megabytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
target = megabytes * 1000 * 1000
big, size, i = [], 0, 0
while size < target:
    if shape == "dense-header":
        t = "    /// Member %d returns the value it was given.\n    int value%d(int a, const char* name = 0);" % (i, i)
    elif shape == "documented-header":
        t = ("    /**\n     * Returns the value of entry %d, computed from the given arguments.\n"
             "     * @param a the first argument, taken as it is\n"
             "     * @param name the name under which the value is kept, or null\n"
             "     * @return the value, or -1 when there is none\n"
             "     */\n    virtual int value%d(int a, const char* name = 0) const;") % (i, i)
    elif shape == "dense-source":
        t = "// Definition %d.\nint Big::value%d(int a, const char* name)\n{\n    return a + %d;\n}" % (i, i, i)
    else:
        t = ("// Computes entry %d from its arguments.\nint Big::value%d(int a, const char* name)\n{\n"
             "    int total = a;\n    for (int k = 0; k < %d; ++k) {\n"
             "        if (name != 0 && name[k %% 7] == 'x')\n            total += k * 3;\n"
             "        else\n            total -= k;\n    }\n    return total;\n}") % (i, i, i % 100)
    big.append(t)
    size += len(t) + 1
    i += 1
if shape.endswith("header"):
    header = ["class Big {", "public:"] + big + ["};"]
    source = ['#include "big.h"', "int Big::value1(int a, const char* name)", "{", "    return a;", "}"]
else:
    header = ["class Big {", "public:"] + ["    int value%d(int a, const char* name);" % k for k in range(0, i, 100)] + ["};"]
    source = ['#include "big.h"'] + big
with open(os.path.join(folder, "big.h"), "w") as f:
    f.write("\n".join(header) + "\n")
with open(os.path.join(folder, "big.cpp"), "w") as f:
    f.write("\n".join(source) + "\n")
PY
  bytes=$(( $(stat -c %s "$dir/big.h") + $(stat -c %s "$dir/big.cpp") ))
  printf '%s: %s bytes\n' "$shape" "$bytes"
  cd "$dir"
  run "-a" "$bytes" -a big
  run "-a, the archive there" "$bytes" -a big
  cp big.arc restored/
  cd restored
  run "-u" "$bytes" -u big
  run "-u, the files there" "$bytes" -u big
  cmp -s big.h ../big.h && cmp -s big.cpp ../big.cpp || echo "  the restored files differ"
  cd "$root"
  rm -rf "$dir"
done
