#!/usr/bin/env bash
# The panelgen step of the example project, called by examples/run.sh with
# the output folder: converts example.dlg in coordinate mode into
# "$1/panelgen" and in resource mode into "$1/panelgen/resource", then shows
# what was written.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
share="$here/../../tools/panelgen/share"
out="$1/panelgen"
program="$ZQ_BIN/panelgen/panelgen"

convert() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cp "$here/example.dlg" "$here/resource.h" "$here/colrbttn.h" "$share/dlgtmpl.h" "$share/dlgtmpl.cpp" "$dir/"
  (cd "$dir" && echo "\$ panelgen $*" && "$program" "$@")
}

convert "$out" example
convert "$out/resource" -r example

echo
echo "panelgen wrote, in $out:"
(cd "$out" && ls iddsttng.h iddsttng.cpp iddabout.h iddabout.cpp)
echo "and the same four files in resource mode in $out/resource."
for file in iddabout.h iddabout.cpp; do
  echo
  echo "---- $file"
  tr -d '\r' <"$out/$file"
done
