#!/usr/bin/env bash
# Formats the example's documentation files into one HTML page with pagegen.
# Called by examples/run.sh with the output folder; ZQ_BIN holds the tools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$1/pagegen"
mkdir -p "$out"
cp "$here"/*.doc "$out"/
cp "$here/../../tools/pagegen/share/html.def" "$out/word.def"
cd "$out"
"$ZQ_BIN/pagegen/pagegen" '*.doc'
# classes.out is the page itself; the copy lets a browser recognise it.
cp classes.out classes.html
echo "pagegen: formatted page in $out/classes.out (open $out/classes.html in a browser)"
