#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for the given number
# of seconds each (default 60), in fork mode (-fork=N: N jobs, each a fresh
# process started by the program's relative name, from this folder; N is
# ZQ_FUZZ_FORKS, default 2), starting from its seed inputs in
# fuzz/corpus/<target>/ when there are any (and the example project's inputs
# and the shared corpus of real scripts), with fuzz/<target>.dict as its
# dictionary when there is one. Every input kept in fuzz/regressions/<target>/
# (faults found before, since fixed) is replayed first. Exits non-zero as
# soon as a target finds something (crash, leak, timeout, out-of-memory); the
# input that shows it is left in build/fuzz/findings/.
#
# ZQ_FUZZ_MAX_LEN sets the input size limit (default 1 MiB: real scripts and
# sources run to hundreds of kilobytes).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
max_len=${ZQ_FUZZ_MAX_LEN:-1048576}
forks=${ZQ_FUZZ_FORKS:-2}
case "$seconds$forks" in
  ''|*[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "${ZQ_JOBS:-2}"

build=build/fuzz
list=$build/fuzz/fuzzers.txt
[ -s "$list" ] || { echo "no fuzz targets listed in $list" >&2; exit 1; }
mkdir -p "$build/findings"

while read -r target; do
  [ -n "$target" ] || continue
  # The run grows a copy of the seeds, so the tree stays as committed.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if [ -d "fuzz/corpus/$target" ]; then
    cp -R "fuzz/corpus/$target/." "$work/"
  fi
  # Real inputs as further seeds: the example project's and, when it is
  # there, the shared corpus of real scripts (copied, never committed).
  case "$target" in
    panelgen_fuzz)
      for f in examples/dialogs/*.dlg ../shared/corpus/dlg/*.dlg; do
        [ -f "$f" ] && cp "$f" "$work/real-$(basename "$f")"
      done
      ;;
    pagegen_fuzz)
      # An input is a definition file, a NUL byte, a documentation file.
      for d in tools/pagegen/share/*.def; do
        for f in examples/docs/*.doc; do
          { cat "$d"; printf '\0'; cat "$f"; } >"$work/real-$(basename "$d" .def)-$(basename "$f")"
        done
      done
      ;;
  esac
  regressions=fuzz/regressions/$target
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    echo "== $target: replaying $regressions"
    if ! "$build/fuzz/$target" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
         "$regressions"/*; then
      echo "$target fails on a kept regression input" >&2
      exit 1
    fi
  fi
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  echo "== $target: $seconds s, $forks jobs"
  if ! "$build/fuzz/$target" "$work" "${dict[@]}" -fork="$forks" -max_total_time="$seconds" \
       -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
       -print_final_stats=1 -artifact_prefix="$build/findings/$target-"; then
    echo "$target found a fault; see $build/findings/" >&2
    exit 1
  fi
  rm -rf "$work"
  trap - EXIT
done <"$list"
