#!/usr/bin/env bash
# Throughput of clvault on real code, in the case users meet: the outputs
# are already there from a run before. Copies the header/source pairs of the
# corpus, flattened into one folder (bench/corpus.sh: each copy with class
# names of its own, so that all units form one environment), until they
# reach each size (10 and 40 MB), makes the outputs once (archives, an
# environment proj.env, documentation files, restored files), and then
# times, in alternating rounds:
#   token scan          bench/token_scan.cpp over the same files: each read
#                       with one open, one status query and one read, its
#                       tokens counted in one pass (the floor)
#   clvault -a          over all units, one process
#   clvault -d -m -e    the documentation of every unit of proj.env
#   clvault -u          over all archives, the restored files already there
#   clvault -jN ...     each of the three with N workers (N = 8)
#   ctags               --languages=C++ --langmap=C++:+.h --c++-kinds=+p -f tags
#                       over the same files (where installed)
# and prints the median wall, user and system times of each, MB/s, and the
# ratios of one run that compare: -a against the token scan, -d -m -e
# against -a, the CPU (user and system time of all processes) of N workers
# against one process, and the throughput against ctags; then the time per
# MB of -a at each size. At the first size, with the program of the default
# preset, the same units are also built once as a project of the CMake
# package (zq_class_archive with an environment and a page): a full build, a
# build with nothing changed and one after a touched header.
#
#   bash bench/clvault.sh [path of clvault]
#
# Without a path, the optimised program of the default preset is built.
# ZQ_BENCH_ROUNDS (default 7) sets the rounds, ZQ_BENCH_SIZES (default
# "10 40") the sizes in MB, ZQ_BENCH_JOBS (default 8) N. Other work on the
# machine makes the times noisy: the medians of alternating rounds keep the
# comparison fair, and the CPU ratios move less than the wall ones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/../shared/corpus/cxx"
program=${1:-}
rounds=${ZQ_BENCH_ROUNDS:-7}
sizes=${ZQ_BENCH_SIZES:-10 40}
jobs=${ZQ_BENCH_JOBS:-8}
if [ -z "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault pagegen panelgen >/dev/null)
  program="$root/build/default/tools/clvault/clvault"
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
if [ ! -f "$corpus/PATHS.tsv" ]; then
  echo "no corpus at ../shared/corpus/cxx: skipped"
  exit 0
fi
source "$root/bench/corpus.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/clvault-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus_scanner "$work"
scanner="$work/token_scan"

# timed <label> <folder> <command...>: appends "wall user sys" of one run
# (children included) to $work/<label>.times.
timed() {
  local label=$1 folder=$2
  shift 2
  local TIMEFORMAT='%R %U %S'
  { time (cd "$folder" && "$@" >/dev/null 2>&1); } 2>>"$work/$label.times"
}

# median <label> <column>: the median of one column of the label's times
# (column 4: user + system).
median() {
  awk -v column="$2" '{ print column == 4 ? $2 + $3 : $column }' "$work/$1.times" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

# ratio <what> <label> <label> <column> <goal>: one line of the ratios.
ratio() {
  local value
  value=$(calc "$(median "$2" "$4") / $(median "$3" "$4")")
  printf '  %-44s %6s' "$1" "$value"
  [ -n "$5" ] && printf '   (goal at most %s: %s)' "$5" "$(awk -v v="$value" -v g="$5" 'BEGIN { print v <= g ? "met" : "not met" }')"
  printf '\n'
}

have_ctags=0
if command -v ctags >/dev/null && ctags --version 2>/dev/null | grep -q Universal; then
  have_ctags=1
fi

declare -A per_mb
for size in $sizes; do
  dir="$work/$size"
  corpus_fill "$dir/src" $((size * 1000 * 1000)) >/dev/null
  bytes=$(corpus_distinct "$dir/src" "$program")
  mb=$(echo "$bytes / 1000000" | bc -l)
  count=$(wc -l <"$dir/src/names")
  mapfile -t names <"$dir/src/names"
  mapfile -t files <"$dir/src/files"
  # The outputs of a run before, each mode in a folder of its own (with an
  # environment, angle-bracket includes of its units count, so -a and -d -e
  # write archives that differ): the archives of -a beside the sources; a
  # copy of the sources with the environment, its documentation files and
  # the archives -d -e writes; a folder of the archives and the files
  # restored from them.
  (cd "$dir/src" && "$program" -a "${names[@]}" >/dev/null)
  mkdir -p "$dir/doc" "$dir/restore"
  cp "$dir"/src/* "$dir/doc/"
  cp "$dir/src/names" "$dir/doc/proj.env"
  (cd "$dir/doc" && "$program" proj >/dev/null && "$program" -d -m -e proj >/dev/null)
  cp "$dir"/src/*.arc "$dir/restore/"
  (cd "$dir/restore" && "$program" -u "${names[@]}" >/dev/null)
  archives=$(ls "$dir"/src/*.arc | wc -l)
  # The rounds must find their outputs as they leave them: a mode that
  # rewrites another's files would be timed writing them.
  outputs() { (cd "$dir" && ls -l --time-style=+%s src/*.arc doc/*.arc doc/*.doc restore/*.h*); }
  before=$(outputs | md5sum)
  rm -f "$work"/*.times
  for ((round = 0; round < rounds; round++)); do
    timed scan "$dir/src" "$scanner" "${files[@]}"
    timed a "$dir/src" "$program" -a "${names[@]}"
    timed aN "$dir/src" "$program" "-j$jobs" -a "${names[@]}"
    timed d "$dir/doc" "$program" -d -m -e proj
    timed dN "$dir/doc" "$program" "-j$jobs" -d -m -e proj
    timed u "$dir/restore" "$program" -u "${names[@]}"
    timed uN "$dir/restore" "$program" "-j$jobs" -u "${names[@]}"
    if [ "$have_ctags" -eq 1 ]; then
      timed ctags "$dir/src" ctags --languages=C++ --langmap=C++:+.h --c++-kinds=+p -f "$dir/tags" \
        "${files[@]}"
    fi
  done

  printf '%d MB (%d units, %d archives), medians of %d alternating rounds\n' \
    "$size" "$count" "$archives" "$rounds"
  [ "$(outputs | md5sum)" = "$before" ] || echo "  (outputs were written again during the rounds: not the case users meet)"
  printf '  %-20s %8s %8s %8s %8s %9s %s\n' "" wall user sys cpu MB/s "throughput / ctags"
  ctags_wall=""
  [ "$have_ctags" -eq 1 ] && ctags_wall=$(median ctags 1)
  for label in scan a aN d dN u uN ctags; do
    [ -f "$work/$label.times" ] || continue
    case $label in
    scan) title="token scan" ;;
    a) title="clvault -a" ;;
    aN) title="clvault -j$jobs -a" ;;
    d) title="clvault -d -m -e" ;;
    dN) title="clvault -j$jobs -d -m -e" ;;
    u) title="clvault -u" ;;
    uN) title="clvault -j$jobs -u" ;;
    ctags) title="ctags" ;;
    esac
    wall=$(median "$label" 1)
    versus="-"
    [ -n "$ctags_wall" ] && versus=$(calc "$ctags_wall / $wall")
    printf '  %-20s %7.3fs %7.3fs %7.3fs %7.3fs %9.2f %s\n' "$title" "$wall" "$(median "$label" 2)" \
      "$(median "$label" 3)" "$(median "$label" 4)" "$(echo "$mb / $wall" | bc -l)" "$versus"
  done
  [ "$have_ctags" -eq 1 ] || echo "  Universal Ctags not installed: no comparison"
  echo "  ratios of this run:"
  ratio "clvault -a / token scan, wall" a scan 1 2
  ratio "clvault -a / token scan, cpu" a scan 4 ""
  ratio "clvault -d -m -e / clvault -a, wall" d a 1 1.3
  ratio "clvault -d -m -e / clvault -a, cpu" d a 4 ""
  ratio "clvault -j$jobs -a / clvault -a, cpu" aN a 4 1.05
  ratio "clvault -j$jobs -d -m -e / clvault -d -m -e, cpu" dN d 4 ""
  ratio "clvault -j$jobs -u / clvault -u, cpu" uN u 4 ""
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
    touch "$dir/src/${files[$((count / 2 * 2))]}"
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
