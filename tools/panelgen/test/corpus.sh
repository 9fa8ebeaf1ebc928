#!/usr/bin/env bash
# Runs panelgen on every real resource script of the shared corpus, in both
# modes: each run must end normally (status 0, nothing on standard error,
# within the test's time limit) and convert at least one dialog. Skips (77)
# when the corpus is not there.
set -u
program=$1 corpus=$2 share=$3 work=$4
[ -d "$corpus" ] || { echo "no corpus at $corpus"; exit 77; }
shopt -s nullglob
scripts=("$corpus"/*.dlg)
[ ${#scripts[@]} -gt 0 ] || { echo "no scripts in $corpus"; exit 77; }
failed=0
for script in "${scripts[@]}"; do
  for mode in "" -r; do
    dir="$work/$(basename "$script" .dlg)${mode}"
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$script" "$dir/input.dlg"
    cp "$share/dlgtmpl.h" "$share/dlgtmpl.cpp" "$dir/"
    (cd "$dir" && "$program" $mode input >stdout 2>stderr)
    status=$?
    if [ $status -ne 0 ] || [ -s "$dir/stderr" ] || ! grep -q '^dialog `' "$dir/stdout"; then
      echo "FAILED: $(basename "$script") ${mode:-(coordinates)}: status $status"
      cat "$dir/stderr"
      failed=1
    fi
  done
done
exit $failed
