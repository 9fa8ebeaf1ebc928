#!/usr/bin/env bash
# Throughput of clvault on real code: copies the header/source pairs of the
# corpus repeatedly until they reach 10 MB and 40 MB, times `clvault -a` over
# all units and `clvault -u` over all archives, and ctags (where installed)
# on the same files in the same run. Prints MB/s, the ratio to ctags, and the
# time per MB at 40 MB against 10 MB.
#
#   bash bench/clvault.sh [path of clvault]
#
# Without a path, the optimised program of the default preset is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/../shared/corpus/cxx"
program=${1:-}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
if [ ! -d "$corpus" ]; then
  echo "no corpus at ../shared/corpus/cxx: skipped"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# seconds <command...>: wall time of one run, in seconds.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# fill <dir> <bytes>: copies of every pair under new unit names (the class
# names stay, as in a project with many similar classes) until <bytes>.
fill() {
  local dir=$1 target=$2 copy=0 total=0
  mkdir -p "$dir"
  while [ "$total" -lt "$target" ]; do
    copy=$((copy + 1))
    for header in "$corpus"/*/*.h; do
      local base folder
      base=$(basename "$header" .h)
      folder=$(dirname "$header")
      [ -f "$folder/$base.cpp" ] || continue
      cp "$header" "$dir/${base}_$copy.h"
      cp "$folder/$base.cpp" "$dir/${base}_$copy.cpp"
    done
    total=$(cat "$dir"/*.h "$dir"/*.cpp | wc -c)
  done
  echo "$total"
}

declare -A per_mb
for size in 10 40; do
  dir="$work/$size"
  bytes=$(fill "$dir/src" $((size * 1000 * 1000)))
  mb=$(echo "$bytes / 1000000" | bc -l)
  names=$(cd "$dir/src" && ls ./*.h | sed 's/\.h$//; s/^\.\///')
  count=$(echo "$names" | wc -l)
  # A warm-up read, so that every tool meets the files in the page cache.
  cat "$dir"/src/* >/dev/null

  archive=$(cd "$dir/src" && seconds "$program" -a $names)
  archives=$(ls "$dir"/src/*.arc | wc -l)
  mkdir -p "$dir/restore"
  mv "$dir"/src/*.arc "$dir/restore/"
  unarchive=$(cd "$dir/restore" && seconds "$program" -u $names)
  printf '%d MB (%d units, %d archives)\n' "$size" "$count" "$archives"
  printf '  clvault -a  %6.2f s  %7.2f MB/s\n' "$archive" "$(echo "$mb / $archive" | bc -l)"
  printf '  clvault -u  %6.2f s  %7.2f MB/s\n' "$unarchive" "$(echo "$mb / $unarchive" | bc -l)"
  if command -v ctags >/dev/null; then
    # The same job: classes and their members, member-function declarations
    # (off by default) included; no extra fields, written to a file.
    ctags_time=$(cd "$dir/src" && seconds ctags --c++-kinds=+p -f "$dir/tags" ./*.h ./*.cpp)
    printf '  ctags       %6.2f s  %7.2f MB/s   clvault -a / ctags throughput: %.2f\n' \
      "$ctags_time" "$(echo "$mb / $ctags_time" | bc -l)" "$(echo "$ctags_time / $archive" | bc -l)"
  else
    echo "  ctags not installed: no comparison"
  fi
  per_mb[$size]=$(echo "$archive / $mb" | bc -l)
  rm -rf "$dir"
done
printf 'clvault -a time per MB: %.4f s at 10 MB, %.4f s at 40 MB (ratio %.2f, linear within 1.3)\n' \
  "${per_mb[10]}" "${per_mb[40]}" "$(echo "${per_mb[40]} / ${per_mb[10]}" | bc -l)"
