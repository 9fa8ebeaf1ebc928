#!/usr/bin/env bash
# Throughput of clvault on real code, in the case users meet: the outputs
# are already there from a run before. Copies the header/source pairs of the
# corpus, flattened into one folder, until they reach each size (10 and
# 40 MB), archives them once, restores them once, and then times, in
# alternating rounds:
#   clvault -a      over all units, one process, the archives already there
#   clvault -j8 -a  the same with eight workers
#   clvault -u      over all archives, the restored files already there
#   clvault -j8 -u  the same with eight workers
#   ctags           --languages=C++ --langmap=C++:+.h --c++-kinds=+p -f tags
#                   over the same files (where installed)
# and prints the median wall, user and system times of each, MB/s, the
# throughput against ctags, and the time per MB of -a at each size. At the
# first size, with the program of the default preset, the same units are
# also built once as a project of the CMake package (zq_class_archive with
# an environment and a page): a full build, a build with nothing changed and
# one after a touched header.
#
#   bash bench/clvault.sh [path of clvault]
#
# Without a path, the optimised program of the default preset is built.
# ZQ_BENCH_ROUNDS (default 7) sets the rounds, ZQ_BENCH_SIZES (default
# "10 40") the sizes in MB. Other work on the machine makes the times
# noisy: the medians of alternating rounds keep the comparison fair.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/../shared/corpus/cxx"
program=${1:-}
rounds=${ZQ_BENCH_ROUNDS:-7}
sizes=${ZQ_BENCH_SIZES:-10 40}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault pagegen panelgen >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
if [ ! -d "$corpus" ]; then
  echo "no corpus at ../shared/corpus/cxx: skipped"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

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

# timed <label> <folder> <command...>: appends "wall user sys" of one run
# (children included) to $work/<label>.times.
timed() {
  local label=$1 folder=$2
  shift 2
  local TIMEFORMAT='%R %U %S'
  { time (cd "$folder" && "$@" >/dev/null 2>&1); } 2>>"$work/$label.times"
}

# median <label> <column>: the median of one column of the label's times.
median() {
  cut -d' ' -f"$2" "$work/$1.times" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

have_ctags=0
if command -v ctags >/dev/null && ctags --version 2>/dev/null | grep -q Universal; then
  have_ctags=1
fi

declare -A per_mb
for size in $sizes; do
  dir="$work/$size"
  bytes=$(fill "$dir/src" $((size * 1000 * 1000)))
  mb=$(echo "$bytes / 1000000" | bc -l)
  (cd "$dir/src" && ls ./*.h | sed 's/\.h$//; s/^\.\///') >"$dir/names"
  count=$(wc -l <"$dir/names")
  mapfile -t names <"$dir/names"
  # The outputs of a run before: archives beside the sources, and a folder
  # holding the archives and the files restored from them.
  (cd "$dir/src" && "$program" -a "${names[@]}" >/dev/null)
  mkdir -p "$dir/restore"
  cp "$dir"/src/*.arc "$dir/restore/"
  (cd "$dir/restore" && "$program" -u "${names[@]}" >/dev/null)
  archives=$(ls "$dir"/src/*.arc | wc -l)
  rm -f "$work"/*.times
  for ((round = 0; round < rounds; round++)); do
    timed a "$dir/src" "$program" -a "${names[@]}"
    timed a8 "$dir/src" "$program" -j8 -a "${names[@]}"
    timed u "$dir/restore" "$program" -u "${names[@]}"
    timed u8 "$dir/restore" "$program" -j8 -u "${names[@]}"
    if [ "$have_ctags" -eq 1 ]; then
      timed ctags "$dir/src" ctags --languages=C++ --langmap=C++:+.h --c++-kinds=+p -f "$dir/tags" \
        "${names[@]/%/.h}" "${names[@]/%/.cpp}"
    fi
  done

  printf '%d MB (%d units, %d archives), medians of %d alternating rounds\n' \
    "$size" "$count" "$archives" "$rounds"
  printf '  %-16s %8s %8s %8s %9s %s\n' "" wall user sys MB/s "throughput / ctags"
  ctags_wall=""
  [ "$have_ctags" -eq 1 ] && ctags_wall=$(median ctags 1)
  for label in a a8 u u8 ctags; do
    [ -f "$work/$label.times" ] || continue
    case $label in
    a) title="clvault -a" ;;
    a8) title="clvault -j8 -a" ;;
    u) title="clvault -u" ;;
    u8) title="clvault -j8 -u" ;;
    ctags) title="ctags" ;;
    esac
    wall=$(median "$label" 1)
    ratio="-"
    [ -n "$ctags_wall" ] && ratio=$(printf '%.2f' "$(echo "$ctags_wall / $wall" | bc -l)")
    printf '  %-16s %7.3fs %7.3fs %7.3fs %9.2f %s\n' "$title" "$wall" "$(median "$label" 2)" \
      "$(median "$label" 3)" "$(echo "$mb / $wall" | bc -l)" "$ratio"
  done
  [ "$have_ctags" -eq 1 ] || echo "  Universal Ctags not installed: no comparison"
  per_mb[$size]=$(echo "$(median a 1) / $mb" | bc -l)

  # The same units as a project of the CMake package, at the first size:
  # a full build, a build with nothing changed, and one after a touched
  # header (each once: Ninja's own steps).
  if [ "$size" = "${sizes%% *}" ] && [ -z "${1:-}" ] && command -v ninja >/dev/null; then
    cmake --install "$root/build/default" --prefix "$work/prefix" >/dev/null
    {
      echo 'cmake_minimum_required(VERSION 3.21)'
      echo 'project(bench NONE)'
      echo 'find_package(zq REQUIRED)'
      echo "zq_class_archive(TARGET docs ENVIRONMENT project HTML classes.html UNITS ${names[*]/#/src/})"
    } >"$dir/CMakeLists.txt"
    cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    : >"$work/package.times"
    timed package "$dir" ninja -C build
    timed package "$dir" ninja -C build
    touch "$dir/src/${names[$((count / 2))]}.h"
    timed package "$dir" ninja -C build
    read -r full _ < <(sed -n 1p "$work/package.times")
    read -r none _ < <(sed -n 2p "$work/package.times")
    read -r touched _ < <(sed -n 3p "$work/package.times")
    printf '  CMake package (Ninja): full build %.3fs, nothing changed %.3fs, one header touched %.3fs\n' \
      "$full" "$none" "$touched"
  fi
  rm -rf "$dir"
done
set -- $sizes
if [ $# -ge 2 ]; then
  first=$1
  last=${!#}
  printf 'clvault -a time per MB: %.4f s at %d MB, %.4f s at %d MB (ratio %.2f, linear within 1.3)\n' \
    "${per_mb[$first]}" "$first" "${per_mb[$last]}" "$last" "$(echo "${per_mb[$last]} / ${per_mb[$first]}" | bc -l)"
fi
