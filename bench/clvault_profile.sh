#!/usr/bin/env bash
# Instruction counts of clvault on real code (valgrind's callgrind, which
# counts repeatably where times are noisy): the corpus flattened and copied
# to one size (bench/corpus.sh, 10 MB; each copy with class names of its
# own), every output already there from a
# run before, as bench/clvault.sh times it. Counts the token scan of
# bench/token_scan.cpp over the same files (the floor), `clvault -a` over all
# units and `clvault -d -m -e` over the environment of the same units, and
# prints for each the instructions in all and per input byte, and the
# functions that cost most, inclusive of what they call (the tokenizer over
# all its callers, say), with their share.
#
#   bash bench/clvault_profile.sh [path of clvault]
#
# Without a path, the optimised program of the default preset is built.
# ZQ_PROFILE_SIZE (default 10) sets the size in MB, ZQ_PROFILE_TOP (default
# 30) the number of functions listed, ZQ_PROFILE_KEEP=<folder> keeps the
# callgrind files there (for callgrind_annotate --tree=caller and the like).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/../shared/corpus/cxx"
program=${1:-}
size=${ZQ_PROFILE_SIZE:-10}
top=${ZQ_PROFILE_TOP:-30}
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "valgrind (callgrind) not installed: skipped"
  exit 0
fi
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
if [ ! -f "$corpus/PATHS.tsv" ]; then
  echo "no corpus at ../shared/corpus/cxx: skipped"
  exit 0
fi
source "$root/bench/corpus.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-profile-XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus_scanner "$work"
scanner="$work/token_scan"

dir="$work/src"
corpus_fill "$dir" $((size * 1000 * 1000)) >/dev/null
bytes=$(corpus_distinct "$dir" "$program")
mapfile -t names <"$dir/names"
mapfile -t files <"$dir/files"
# Each mode's outputs from a run before, in a folder of its own (-a and
# -d -e write archives that differ where angle-bracket includes name units).
(cd "$dir" && "$program" -a "${names[@]}" >/dev/null)
mkdir -p "$work/doc"
cp "$dir"/* "$work/doc/"
cp "$dir/names" "$work/doc/proj.env"
(cd "$work/doc" && "$program" proj >/dev/null && "$program" -d -m -e proj >/dev/null)

# profile <label> <title> <folder> <command...>: counts one run and prints
# its figures.
profile() {
  local label=$1 title=$2 folder=$3
  shift 3
  (cd "$folder" && valgrind --tool=callgrind --callgrind-out-file="$work/$label.out" "$@" \
    >/dev/null 2>"$work/$label.log")
  local total
  total=$(awk '/^summary:|^totals:/ { print $2; exit }' "$work/$label.out")
  printf '%s: %.3f G instructions, %.1f per input byte\n' "$title" \
    "$(awk -v t="$total" 'BEGIN { print t / 1e9 }')" "$(awk -v t="$total" -v b="$bytes" 'BEGIN { print t / b }')"
  if [ "$label" != scan ]; then
    # The functions by inclusive cost, without the program's entry frames
    # and the loop over the units, their names shortened (no file, no
    # object, std::string for the standard string).
    callgrind_annotate --inclusive=yes --threshold=100 "$work/$label.out" >"$work/$label.txt" 2>/dev/null
    awk -v top="$top" '
      /file:function/ { on = 1; next }
      !on || NF < 2 || $1 !~ /^[0-9,]+$/ { next }
      {
        line = $0
        sub(/ \[[^]]*\]$/, "", line)
        count = line; sub(/\).*/, ")", count)
        name = line; sub(/^[^)]*\) +/, "", name); sub(/^[^:]*:/, "", name)
        gsub(/std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >/, "std::string", name)
        gsub(/std::vector<std::string, std::allocator<std::string > >/, "std::vector<std::string>", name)
        if (name ~ /^(0x[0-9a-f]+|_start|__libc_start_main.*|\(below main\)|main|runClvault.*|UnitWorkers::run.*|.*processUnits.*|.*processUnit\(.*|_dl_.*)$/)
          next
        if (++shown <= top)
          printf "  %s  %s\n", count, name
      }' "$work/$label.txt"
  fi
  if [ -n "${ZQ_PROFILE_KEEP:-}" ]; then
    mkdir -p "$ZQ_PROFILE_KEEP" && cp "$work/$label.out" "$ZQ_PROFILE_KEEP/callgrind.$label"
  fi
}

printf '%d MB (%d units, %d bytes), every output already there\n' "$size" "${#names[@]}" "$bytes"
profile scan "token scan" "$dir" "$scanner" "${files[@]}"
profile a "clvault -a" "$dir" "$program" -a "${names[@]}"
profile d "clvault -d -m -e" "$work/doc" "$program" -d -m -e proj
