#!/usr/bin/env bash
# Runs clvault on the example project of account classes: writes the
# environment file, archives every unit, restores the archives into a scratch
# folder and compares the files with the originals, writes the documentation
# files with every member (-m) and formats them with pagegen into classes.html.
# Called by examples/run.sh with the output folder; ZQ_BIN holds the tools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$1/clvault"
clvault="$ZQ_BIN/clvault/clvault"
pagegen="$ZQ_BIN/pagegen/pagegen"
units="account savings checking student ledger"
rm -rf "$out"
mkdir -p "$out/project" "$out/restored" "$out/pages"
for unit in $units; do
  cp "$here/$unit.h" "$here/$unit.cpp" "$out/project/"
done
cd "$out/project"

# The environment file starts as a list of unit names; the update mode fills
# in each unit's class, time, bases and includes.
printf '%s\n' $units >bank.env
"$clvault" bank >/dev/null

# One class archive per unit.
"$clvault" -a -e bank >/dev/null

# Restore every unit from its archive alone and compare with the original.
cp bank.env ./*.arc "$out/restored/"
cd "$out/restored"
"$clvault" -u -e bank >/dev/null
for unit in $units; do
  for file in "$unit.h" "$unit.cpp"; do
    if ! cmp -s "$file" "$out/project/$file"; then
      echo "clvault: the restored $file differs from the original:" >&2
      diff "$out/project/$file" "$file" >&2 || true
      exit 1
    fi
  done
done

# Documentation files listing every member, formatted into one HTML page
# with the class index and linked class names.
cd "$out/project"
"$clvault" -d -m -e bank >/dev/null
cp ./*.doc "$out/pages/"
cp "$here/../../tools/pagegen/share/html.def" "$out/pages/word.def"
cd "$out/pages"
"$pagegen" '*.doc' >/dev/null
cp classes.out "$out/classes.html"
echo "clvault: environment bank.env, archives and documentation in $out/project;"
echo "  every unit restored from its archive alone is identical to the original ($out/restored);"
echo "  formatted page in $out/classes.html"
