#!/usr/bin/env bash
# clvault -jN against one process: the same files, byte for byte, and the
# same console output (messages per unit, in the order of the names) in
# every mode, with and without an environment; the exit status of a run in
# which one unit fails; environment units found along BROWSE; -o keeping
# the folder of the inputs unwritten.
#   jobs.sh <clvault> <scratch dir> <folder of units> [jobs]
# A folder of project folders (the real-code corpus) is flattened first;
# when it is absent the script says so and ends with status 77 (skipped).
set -u
clvault=$1
work=$2
units_dir=$3
jobs=${4:-4}
source "${BASH_SOURCE[0]%/*}/../../../../test/support/checks.sh"
source "${BASH_SOURCE[0]%/*}/every_mode.sh"
if [ ! -d "$units_dir" ]; then
    echo "no folder $units_dir: skipped"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
if ! ls "$units_dir"/*.h >/dev/null 2>&1; then
    mkdir units
    cp "$units_dir"/*/*.h "$units_dir"/*/*.cpp units/
    units_dir=$work/units
fi

every_mode_names "$units_dir" || { echo "no units in $units_dir"; exit 1; }
every_mode s "$clvault" "" "$units_dir"
every_mode p "$clvault" "-j$jobs" "$units_dir"
diff -r s p >differences.txt || { fail "-j$jobs differs from one process:"; head -40 differences.txt; }
for out in s/*.out; do
    [ -s "$out" ] || fail "no console output in $out"
done
grep -q "^cannot read header file \`missing.h'" p/archive.out ||
    fail "-j$jobs: no message for the unit without files"
grep -qx "cannot open \`missing.h'" p/update-stops.out && [ "$(tail -1 p/update-stops.out)" = "status 1" ] ||
    fail "-j$jobs: the update did not stop at its first unit without files"
[ "$(ls p/project/*.arc | wc -l)" -eq "$(echo $names | wc -w)" ] ||
    fail "-j$jobs -a -e: not every unit was archived"

# One unit whose archive cannot be written: the run ends with status 1, the
# others are archived, and the messages come as from one process.
if [ -w /dev/full ]; then
    first=$(echo $names | awk '{ print $1 }')
    second=$(echo $names | awk '{ print $2 }')
    for option in "" "-j$jobs"; do
        rm -rf full && mkdir full && cp "$units_dir"/*.h "$units_dir"/*.cpp full/
        ln -s /dev/full "full/$second.arc"
        (cd full && "$clvault" $option -a $names >../full.out)
        status=$?
        [ "$status" -eq 1 ] || fail "$option: a unit that could not be written gave status $status"
        grep -qxF "cannot write \`$second.arc'" full.out || fail "$option: the failure is not reported"
        [ -s "full/$first.arc" ] || fail "$option: the other units were not archived"
        mv full.out "full${option:--serial}.out"
    done
    cmp -s full-serial.out "full-j$jobs.out" || fail "-j$jobs: the failing run printed otherwise"
fi

# Units of an environment are found along BROWSE; -o puts the outputs into
# the current folder, and the folder of the inputs is not written.
rm -rf browse && mkdir -p browse/src && cp "$units_dir"/*.h "$units_dir"/*.cpp browse/src/
cd browse || exit 1
printf '%s\n' $names >proj.env
BROWSE=src "$clvault" proj >/dev/null || fail "BROWSE: the update failed"
ls -l --time-style=+%s src >src.before
BROWSE=src "$clvault" "-j$jobs" -a -o -e proj >archive.out
BROWSE=src "$clvault" -d -o -e proj >document.out
ls -l --time-style=+%s src | cmp -s - src.before || fail "BROWSE with -o: the folder of the inputs changed"
! grep -q "cannot" archive.out document.out || fail "BROWSE: $(grep -h cannot archive.out document.out | head -1)"
[ "$(ls ./*.arc | wc -l)" -eq "$(echo $names | wc -w)" ] || fail "BROWSE -o: not every archive is here"
[ "$(ls ./*.doc | wc -l)" -eq "$(echo $names | wc -w)" ] || fail "BROWSE -o: not every documentation file is here"
# Without -o the outputs go beside the headers read, as they do for units
# named on the command line.
BROWSE=src "$clvault" -a -e proj >archive.out
[ "$(ls src/*.arc | wc -l)" -eq "$(echo $names | wc -w)" ] || fail "BROWSE: the archives are not beside the headers"
cmp -s "src/$(echo $names | awk '{ print $1 }').arc" "$(echo $names | awk '{ print $1 }').arc" ||
    fail "BROWSE: -o wrote another archive"
cd "$work" || exit 1

finish "clvault -j$jobs: the same files and output as one process ($(echo $names | wc -w) units)"
