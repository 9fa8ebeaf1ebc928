#!/usr/bin/env bash
# Two clvault programs write the same files and print the same output: every
# mode over the example project and over the real-code corpus (flattened),
# and -a and -u over the corpus copied under new unit names, as the
# benchmark does. For checking a change that must not alter any stored
# form, output or message against the program before it.
#   same_outputs.sh <reference clvault> <clvault> <scratch dir> <folder of units>...
# A folder of project folders is flattened first; a folder that is absent
# is skipped with a message.
set -u
reference=$1
clvault=$2
work=$3
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../../../test/support/checks.sh"
source "$here/every_mode.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
case=0
declare -A programs=([reference]=$reference [new]=$clvault)
for units in "$@"; do
    if [ ! -d "$units" ]; then
        echo "no folder $units: skipped"
        continue
    fi
    case=$((case + 1))
    mkdir "$case"
    if ! ls "$units"/*.h >/dev/null 2>&1; then
        mkdir "$case/units" "$case/copies"
        cp "$units"/*/*.h "$units"/*/*.cpp "$case/units/"
        # Unit names that name no class, so that the search for the unit's
        # class reads each header to its end.
        for h in "$case"/units/*.h; do
            b=$(basename "$h" .h)
            [ -f "$case/units/$b.cpp" ] || continue
            cp "$h" "$case/copies/${b}_1.h"
            cp "$case/units/$b.cpp" "$case/copies/${b}_1.cpp"
        done
        units=$work/$case/units
    fi
    every_mode_names "$units" || { fail "no units in $units"; continue; }
    every_mode "$case/reference" "$reference" "" "$units"
    every_mode "$case/new" "$clvault" "" "$units"
    diff -r "$case/reference" "$case/new" >"$case/differences.txt" ||
        { fail "$units: the outputs differ:"; head -40 "$case/differences.txt"; }
    if [ -d "$case/copies" ]; then
        for program in reference new; do
            mkdir -p "$case/$program-copies/restored"
            cp -p "$case"/copies/* "$case/$program-copies/"
            (cd "$case/$program-copies" && "${programs[$program]}" -a ./*.h >archive.out &&
                cp ./*.arc restored/ && cd restored && "${programs[$program]}" -u ./*.arc >../unarchive.out)
        done
        diff -r "$case/reference-copies" "$case/new-copies" >"$case/copies.txt" ||
            { fail "$units under new names: the outputs differ:"; head -40 "$case/copies.txt"; }
    fi
done
[ "$case" -ne 0 ] || fail "no folder of units"
finish "the same files and output from both programs ($case folders)"
