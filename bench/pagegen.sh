#!/usr/bin/env bash
# Throughput of pagegen: formats 500 and 2,000 generated documentation files
# (about 5 and 20 MB) under a definition file that uses every directive,
# reports MB/s, and checks that the time per file at 2,000 files stays
# within 1.3 times the time per file at 500.
#
#   bash bench/pagegen.sh [path of pagegen]
#
# Without a path, the optimised program of the default preset is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target pagegen >/dev/null)
  program="$root/build/default/tools/pagegen/pagegen"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/pagegen-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
FF = "\f"
definition = r'''<html><body>
preamble
tag "Class"<h2>CLASSNAME</h2>
"
tag "Super Classes"<p>Bases: ...</p>"
tag "Sub Classes"<p>Subclasses: ...</p>"
tag "Classes Used"<p>Uses: ...</p>"
tag "Declaration"<pre>...</pre>"
tag "Id"<a id=\"CLASSNAME-...\"></a>"
tag "Method"<p>...</p>"
...
delimit "<>"&lt;...&gt;"
delimit "\[\]"<i>...</i>"
escape "&"&amp;"
escape "$"$"
replace "None"<em>none</em>"
replace "NULL"<code>NULL</code>"
replace "\\t"    "
postamble
</body></html>
'''
rng = random.Random(2024)
words = ("the of a to is in returns value list element string count index when and "
         "or not key set stream file name text None NULL position length").split()
def sentence(n):
    return " ".join(rng.choice(words) for _ in range(n))
def doc(i):
    name = "Class%04d" % i
    parts = ["$Class$%s%s" % (name, FF), "$Super Classes$Base%d%s" % (i % 17, FF),
             "$Sub Classes$None%s" % FF, "$Classes Used$String, OrdCollect%s" % FF]
    size = sum(map(len, parts))
    k = 0
    while size < 10000:
        k += 1
        member = ("$Declaration$OrdCollect<String>* find%d(const String& key,\tint n)%s"
                  "$Id$find%d%s$Method$%s [see %s] \\& \\$%d\n    %s. %s"
                  % (k, FF, k, FF, sentence(12), sentence(2), k, sentence(14), FF))
        parts.append(member)
        size += len(member)
    return "".join(parts)
for count in (500, 2000):
    d = os.path.join(work, str(count))
    os.makedirs(d)
    with open(os.path.join(d, "word.def"), "w") as f:
        f.write(definition)
for i in range(2000):
    text = doc(i)
    for count in (500, 2000):
        if i < count:
            with open(os.path.join(work, str(count), "class%04d.doc" % i), "w") as f:
                f.write(text)
PY

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# Best of three runs: seconds for formatting the folder.
measure() {
  local dir=$1 best=""
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N)
    (cd "$dir" && "$program" '*.doc' >/dev/null)
    end=$(date +%s.%N)
    t=$(calc "$end - $start")
    if [ -z "$best" ] || [ "$(calc "$t < $best")" = "1.000000" ]; then best=$t; fi
  done
  echo "$best"
}

report() {
  local count=$1 seconds=$2 bytes
  bytes=$(cat "$work/$count"/*.doc | wc -c)
  printf '%5d files  %6.1f MB  %7.3f s  %6.1f MB/s  %7.1f us per file\n' "$count" \
    "$(calc "$bytes / 1000000")" "$seconds" "$(calc "$bytes / 1000000 / $seconds")" \
    "$(calc "$seconds * 1000000 / $count")"
}

t500=$(measure "$work/500")
t2000=$(measure "$work/2000")
report 500 "$t500"
report 2000 "$t2000"
ratio=$(calc "($t2000 / 2000) / ($t500 / 500)")
printf 'time per file at 2,000 / at 500: %.3f (limit 1.3)\n' "$ratio"
[ "$(calc "$ratio <= 1.3")" = "1.000000" ]
