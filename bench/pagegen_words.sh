#!/usr/bin/env bash
# Time of pagegen with many replace words: a word.def of 10,000, 20,000 and
# 40,000 `replace` words (member names made of English words, all beginning
# with "get", as a project's glossary would be) with one small documentation
# file, and a document of
# 200,000 words under a word.def of 10,000 keys, where every word is looked
# up. Each case runs three times; the median counts. The time per word at
# the largest word.def must stay within 2 times that at the smallest (linear
# cost); the script fails otherwise.
#
#   bash bench/pagegen_words.sh [path of pagegen] [sizes...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 20000 40000)
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target pagegen >/dev/null)
  program="$root/build/default/tools/pagegen/pagegen"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/pagegen-words-XXXXXX")
trap 'rm -rf "$work"' EXIT

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# make_case folder keys docwords: a word.def of `keys` replace words and a
# documentation file of `docwords` words, half of them keys.
make_case() {
  mkdir -p "$1"
  python3 - "$1" "$2" "$3" <<'PY'
import os, random, sys
folder, keys, docwords = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
words = ("Account Buffer Cache Dialog Event Frame Graph Handle Index Journal Kernel Ledger "
         "Matrix Node Object Packet Query Record Stream Table Unit Vector Window Array Block "
         "Channel Device Entry Filter Group Header Image Layer Message Network Option Parser "
         "Reader Socket Thread").split()
def key(i):
    n = len(words)
    name = "get" + words[i % n] + words[(i // n) % n] + words[(i // (n * n)) % n]
    return name + (str(i // n ** 3) if i >= n ** 3 else "")
with open(os.path.join(folder, "word.def"), "w") as f:
    f.write("<html><body>\npreamble\ntag \"Class\"<h2>CLASSNAME</h2>\"\n")
    for i in range(keys):
        f.write('replace "%s"<b>%s</b>"\n' % (key(i), key(i).upper()))
    f.write("postamble\n</body></html>\n")
rng = random.Random(15)
text = []
for i in range(docwords):
    text.append(key(rng.randrange(keys)) if i % 2 == 0 else rng.choice(words).lower())
    if i % 12 == 11:
        text.append("\n")
with open(os.path.join(folder, "doc.doc"), "w") as f:
    f.write("$Class$Glossary\f$Description$" + " ".join(text) + "\f")
PY
}

# run folder: the median of three runs, in seconds.
run() {
  local times=() start end
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    (cd "$1" && "$program" doc.doc >/dev/null)
    end=$(date +%s.%N)
    times+=("$(calc "$end - $start")")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n 2p
}

first="" firstCount=""
for count in "${sizes[@]}"; do
  make_case "$work/$count" "$count" 100
  t=$(run "$work/$count")
  printf 'word.def of %6d replace words  %8.3f s  %6.2f us per word\n' "$count" "$t" \
    "$(calc "$t * 1000000 / $count")"
  if [ -z "$first" ]; then first=$t firstCount=$count; fi
  last=$t lastCount=$count
  rm -rf "${work:?}/$count"
done
make_case "$work/document" 10000 200000
t=$(run "$work/document")
printf 'document of 200000 words, 10000 keys  %8.3f s\n' "$t"
if [ "$lastCount" != "$firstCount" ]; then
  ratio=$(calc "($last / $lastCount) / ($first / $firstCount)")
  printf 'time per word at %d / at %d: %.3f (limit 2)\n' "$lastCount" "$firstCount" "$ratio"
  [ "$(calc "$ratio <= 2")" = "1.000000" ]
fi
