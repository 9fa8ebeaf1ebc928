#!/usr/bin/env bash
# Peak memory of `clvault -a -e` over 500 and 2,000 generated units of about
# 10 KB each: with every unit unloaded once its archive is written, the peak
# grows only by the class data the environment keeps per unit (names, bases,
# includes), not by the parse results.
#
#   bash bench/clvault_memory.sh [path of clvault]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT

for count in 500 2000; do
  dir="$work/$count"
  mkdir -p "$dir"
  python3 - "$dir" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
names = []
for i in range(count):
    name = "unit%04d" % i
    cls = "Unit%04d" % i
    base = "Unit%04d" % (i // 2) if i else None
    h = ['#include "unit%04d.h"' % (i // 2)] if i else []
    h.append("class %s%s {" % (cls, " : public " + base if base else ""))
    h.append("public:")
    for m in range(60):
        h.append("    /*@Method Member %d of %s. */" % (m, cls))
        h.append("    int member%d(int a, const char* b);" % m)
    h.append("    int field;")
    h.append("};")
    s = ['#include "%s.h"' % name, "defineClass(%s%s)" % (cls, "," + base if base else "")]
    for m in range(60):
        s += ["int %s::member%d(int a, const char* b)" % (cls, m), "{", "    return a + b[0];", "}"]
    with open(os.path.join(folder, name + ".h"), "w", newline="\r\n") as f:
        f.write("\n".join(h) + "\n")
    with open(os.path.join(folder, name + ".cpp"), "w", newline="\r\n") as f:
        f.write("\n".join(s) + "\n")
    names.append(name)
with open(os.path.join(folder, "proj.env"), "w") as f:
    f.write("\n".join(names) + "\n")
PY
  (cd "$dir" && "$program" proj >/dev/null)
  mb=$(cat "$dir"/*.h "$dir"/*.cpp | wc -c | awk '{printf "%.1f", $1 / 1e6}')
  peak=$(cd "$dir" && /usr/bin/time -v "$program" -a -e proj 2>&1 >/dev/null |
         awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  archives=$(ls "$dir"/*.arc | wc -l)
  printf '%5d units (%s MB, %d archives): peak resident memory %d KB\n' "$count" "$mb" "$archives" "$peak"
  rm -rf "$dir"
done
