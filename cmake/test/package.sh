#!/usr/bin/env bash
# The CMake package as a user meets it: the tools installed into a prefix,
# a small project of class units configured and built against it with
# Ninja. Each target's outputs (every header and source extension, a tree
# of include/ and src/, units wholly in their headers, with and without -m)
# equal those of the tools run by hand on the same files; a second build
# runs no step (Ninja's log), a touched header re-runs only its batch and
# what depends on it, a unit that clvault cannot read fails its step on
# every build until it is mended, two units of one class fail the
# environment, a unit taken out of the list leaves the page, the source tree
# is never written, sources added beside units and a header that goes away
# are noticed by the next build, a unit moved to another folder is followed
# there, unit names longer together than one argument build, and calls the
# package cannot carry out stop the configuration with a message.
#   package.sh <cmake> <build tree of zq> <units folder> <scratch dir>
set -u
cmake=$1
zq_build=$2
units_dir=$3
work=$4
source "${BASH_SOURCE[0]%/*}/../../test/support/checks.sh"
ninja=$(command -v ninja || command -v ninja-build) || { echo "no ninja: skipped"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

"$cmake" --install "$zq_build" --prefix "$work/prefix" >install.log 2>&1 || {
    cat install.log
    echo "cannot install the tools"
    exit 1
}
bin=$work/prefix/bin

# The project: five units under src/, one of them in a subfolder; the tree
# of the README (headers in include/geo/, sources in src/ with a source of
# no unit, a struct and a class wholly in their headers); units of every
# other header and source extension; a unit whose header declares no class,
# and a copy of a class under another name, in targets of their own.
units="account savings checking student ledger"
mkdir -p project/src/more
for unit in $units; do
    folder=project/src
    [ "$unit" = ledger ] && folder=project/src/more
    cp -p "$units_dir/$unit.h" "$units_dir/$unit.cpp" "$folder/"
done
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
cp -pr "$here/geo" "$here/shapes" project/
# A second source with the base name of one of no unit (two main.cpp): both left out.
mkdir -p project/geo/tools && printf 'int main() { return 0; }\n' >project/geo/tools/main.cpp
printf '// no class here\n' >project/src/plain.h
printf '// nor here\n' >project/src/plain.cpp
cp -p project/src/account.h project/src/copy.h
cp -p project/src/account.cpp project/src/copy.cpp
cat >project/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(bank NONE)
find_package(zq REQUIRED)
set(DOCS_UNITS src/account src/savings src/checking src/student src/more/ledger CACHE STRING "")
zq_class_archive(TARGET docs ENVIRONMENT bank HTML classes.html BATCH_SIZE 2 UNITS ${DOCS_UNITS})
zq_class_archive(TARGET archives UNITS src/account src/savings.h BATCH_SIZE 1)
file(GLOB headers geo/include/geo/*.hpp)
file(GLOB sources geo/src/*.cpp geo/tools/*.cpp)
zq_class_archive(TARGET geo HEADERS ${headers} SOURCES ${sources} ENVIRONMENT geo HTML geo.html)
zq_class_archive(TARGET shapes ENVIRONMENT shapes DOCUMENT_OPTIONS
                 UNITS shapes/Wheel shapes/Axle.hxx shapes/Cart.C shapes/Stack)
zq_class_archive(TARGET broken UNITS src/account src/plain EXCLUDE_FROM_ALL)
zq_class_archive(TARGET broken_env ENVIRONMENT broken UNITS src/account src/plain EXCLUDE_FROM_ALL)
zq_class_archive(TARGET twice ENVIRONMENT twice UNITS src/account src/copy EXCLUDE_FROM_ALL)
CMAKE
snapshot() { (cd project && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >source.before

"$cmake" -S project -B build -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_PREFIX_PATH="$work/prefix" \
    >configure.log 2>&1 || { cat configure.log; fail "the project does not configure"; finish ""; }
"$ninja" -C build >build1.log 2>&1 || { cat build1.log; fail "the first build failed"; finish ""; }

# by_hand <folder> <environment or -> <documenting options> <file>...: the
# tools run by hand on copies of the files in one folder, as the README
# shows them; the units are the headers, in their order.
by_hand() {
    local folder=$1 env=$2 options=$3
    shift 3
    mkdir -p "$folder" && cp -p "$@" "$folder/" || return 1
    local names
    names=$(for file in "$@"; do case $file in *.h | *.hpp | *.hh | *.hxx) file=${file##*/} && echo "${file%.*}" ;; esac; done)
    (
        cd "$folder" || exit 1
        if [ "$env" = - ]; then
            "$bin/clvault" -a $names >/dev/null && "$bin/clvault" -d $options $names >/dev/null
        else
            printf '%s\n' $names >"$env.env" && "$bin/clvault" "$env" >/dev/null &&
                "$bin/clvault" -d $options -e "$env" >/dev/null
        fi &&
            "$bin/pagegen" -f "$work/prefix/share/zq/pagegen/html.def" '*.doc' >/dev/null
    )
}
# same <by-hand folder> <target folder> <file>...: the files are equal.
same() {
    local hand=$1 built=$2
    shift 2
    for file in "$@"; do
        cmp -s "$hand/$file" "$built/$file" || fail "$built/$file differs from the tools' own"
    done
}
by_hand hand/docs bank -m project/src/{account,savings,checking,student}.{h,cpp} project/src/more/* ||
    fail "the tools by hand failed (docs)"
by_hand hand/archives - -m project/src/account.* project/src/savings.* || fail "the tools by hand failed (archives)"
by_hand hand/shapes shapes "" project/shapes/{Wheel,Axle,Cart,Stack}.* || fail "the tools by hand failed (shapes)"
for unit in $units; do
    same hand/docs build/docs "$unit.arc" "$unit.doc"
done
same hand/docs build/docs bank.env
cmp -s hand/docs/classes.out build/classes.html || fail "classes.html differs from pagegen's own"
same hand/archives build/archives account.arc account.doc savings.arc savings.doc
for unit in Wheel Axle Cart Stack; do
    same hand/shapes build/shapes "$unit.arc" "$unit.doc"
done
same hand/shapes build/shapes shapes.env
# The tree by the README's own command lines, in a copy of it.
cp -pr project/geo hand/geo
(
    cd hand/geo && printf '%s\n' include/geo/*.hpp >geo.env && BROWSE=src "$bin/clvault" geo >/dev/null &&
        mkdir doc && BROWSE=src "$bin/clvault" -d -m -odoc -e geo >/dev/null && cd doc &&
        "$bin/pagegen" -f "$work/prefix/share/zq/pagegen/html.def" '*.doc' >/dev/null
) || fail "the README's command lines failed on its tree"
for unit in Point Shape Square; do
    same hand/geo/doc build/geo "$unit.arc" "$unit.doc"
done
cmp -s hand/geo/doc/classes.out build/geo.html || fail "geo.html differs from pagegen's own"
grep -q 'Sub Classes.Square' build/geo/Shape.doc || fail "Shape.doc does not name its subclass"
grep -q 'Classes Used.Point' build/geo/Shape.doc || fail "Shape.doc does not name the class it includes"
[ -e build/geo/main.arc ] && fail "a source of no unit was archived"
# -m by default; DOCUMENT_OPTIONS with no value reached clvault as none.
grep -q 'Access' build/geo/Shape.doc || fail "the documentation files do not list every member by default"
grep -q 'Access' build/shapes/Wheel.doc && fail "DOCUMENT_OPTIONS without a value still listed every member"

# Nothing changed: no step runs.
log_lines() { wc -l <build/.ninja_log; }
before=$(log_lines)
"$ninja" -C build >build2.log 2>&1 || fail "the second build failed"
[ "$(log_lines)" -eq "$before" ] || fail "the second build ran: $(tail -n +$((before + 1)) build/.ninja_log)"
"$ninja" -C build -n | grep -q "no work to do" || fail "ninja -n has work after a build"

# A touched header: its batch (savings with account: finding its files and
# documenting it), the environment (it scans every header), and the
# archives target's batch of savings; not the page.
touch project/src/savings.h
stamp=$(stat -c %Y build/docs/savings.doc)
inode=$(stat -c %i build/docs/savings.doc)
sleep 1
before=$(log_lines)
"$ninja" -C build >build3.log 2>&1 || fail "the build after the touch failed"
ran=$(tail -n +$((before + 1)) build/.ninja_log | cut -f4 | sed "s|^$work/build/||" | sort -u | tr '\n' ' ')
expected="archives/batches/2.find archives/batches/2.found archives/batches/2.units archives/batches/2.done"
expected="$expected docs/batches/1.find docs/batches/1.found docs/batches/1.units docs/batches/1.done"
expected="$expected docs/batches/environment docs/bank.env docs/bank.links"
sorted() { printf '%s\n' $* | sort | tr '\n' ' '; }
if [ "$(stat -c %Y build/docs/savings.doc)" = "$stamp" ] && [ "$(stat -c %i build/docs/savings.doc)" = "$inode" ]; then
    # Unchanged documentation files kept their time: the page is not made again.
    [ "$ran" = "$(sorted $expected)" ] || fail "the touch of savings.h ran: $ran"
else
    fail "clvault rewrote the unchanged savings.doc"
fi

# A unit clvault cannot read fails its step with clvault's message, in the
# units' step and in the environment's.
for target in broken broken_env; do
    if "$ninja" -C build $target >$target.log 2>&1; then
        fail "$target: a unit without a class did not fail the build"
    fi
done
for target in broken broken_env; do
    grep -q "no class or struct in header file .$work/project/src/plain.h'" $target.log ||
        fail "$target: the failed step does not show clvault's message"
done
# Two units of one class: clvault would take the file for no environment.
"$ninja" -C build twice >twice.log 2>&1 && fail "two units of one class did not fail the build"
grep -q "class Account: units account and copy" twice.log || fail "the environment step does not name the class listed twice"

# After a good build, a header that loses its class fails every build,
# with an environment (its step) and without (the batch's step), until it
# is mended; then the outputs are those of the tools again.
cp -p project/src/savings.h savings.kept
printf '// the class is gone\n' >project/src/savings.h
for round in 1 2; do
    if "$ninja" -C build -k 0 >lost$round.log 2>&1; then
        fail "build $round after savings.h lost its class succeeded"
    fi
    for step in "clvault -j bank:" "clvault -a -o.. $work/project/src/savings.h:"; do
        grep -A1 "^$step" lost$round.log | grep -q "no class or struct in header file .$work/project/src/savings.h'" ||
            fail "build $round: no failed step $step"
    done
done
cp -p savings.kept project/src/savings.h
touch project/src/savings.h
"$ninja" -C build >mended.log 2>&1 || fail "the build after mending savings.h failed"
same hand/docs build/docs savings.arc savings.doc bank.env
same hand/archives build/archives savings.arc savings.doc
cmp -s hand/docs/classes.out build/classes.html || fail "classes.html after mending differs from pagegen's own"

# A unit taken out of the list: its outputs go, and the page and the
# environment are those of the tools over the units left.
"$cmake" build -DDOCS_UNITS="src/account;src/savings;src/checking;src/more/ledger" >reconfigure.log 2>&1 ||
    fail "the project does not configure without student"
"$ninja" -C build docs >fewer.log 2>&1 || fail "the build without student failed"
[ -e build/docs/student.doc ] && fail "student.doc was left in the output folder"
rm -rf hand/docs && by_hand hand/docs bank -m project/src/{account,savings,checking}.{h,cpp} project/src/more/* ||
    fail "the tools by hand failed (docs without student)"
same hand/docs build/docs bank.env account.doc
cmp -s hand/docs/classes.out build/classes.html || fail "classes.html without student differs from pagegen's own"

# The source tree: only the touched header's time changed.
snapshot | grep -v '^./src/savings.h ' >source.after
grep -v '^./src/savings.h ' source.before | cmp -s - source.after || {
    fail "the source tree changed:"
    diff <(grep -v '^./src/savings.h ' source.before) source.after
}

# Files that come and go under the build are taken by the next build
# without configuring again: a source added beside a header-only unit of
# UNITS is archived with it, one beside a unit of HEADERS is not (its
# source is the one of SOURCES), and a header that goes away (moved out,
# keeping its time) fails the build on every build until it is back.
printf '// Stack.cpp\n#include "Stack.hpp"\n\n/// The stack the tests use.\ntemplate class Stack<int>;\n' \
    >project/shapes/Stack.cpp
printf '// Point.cpp: of no unit\nint unused;\n' >project/geo/include/geo/Point.cpp
"$ninja" -C build >added.log 2>&1 || { cat added.log; fail "the build after adding two sources failed"; }
rm -rf hand/shapes && by_hand hand/shapes shapes "" project/shapes/{Wheel,Axle,Cart,Stack}.* ||
    fail "the tools by hand failed (shapes with Stack.cpp)"
same hand/shapes build/shapes Stack.arc Stack.doc shapes.env
same hand/geo/doc build/geo Point.arc Point.doc
mv project/shapes/Wheel.hh wheel.kept
for round in 1 2; do
    "$ninja" -C build shapes >gone$round.log 2>&1 && fail "build $round without Wheel.hh succeeded"
    tr -s ' \n' ' ' <gone$round.log | grep -qF "unit \`Wheel' has no header $work/project/shapes/Wheel.h (nor .hpp, .hh, .hxx)" ||
        fail "build $round without Wheel.hh does not say so"
done
mv wheel.kept project/shapes/Wheel.hh
"$ninja" -C build >back.log 2>&1 || fail "the build with Wheel.hh back failed"
same hand/shapes build/shapes Wheel.arc Wheel.doc Axle.doc shapes.env

# A unit moved to another folder, its files keeping their times: the
# environment and the documentation follow them there.
mv project/src/more/ledger.* project/src/
"$cmake" build -DDOCS_UNITS="src/account;src/savings;src/checking;src/ledger" >moved.log 2>&1 ||
    fail "the project does not configure with ledger moved"
"$ninja" -C build docs >moved-build.log 2>&1 || { cat moved-build.log; fail "the build with ledger moved failed"; }
same hand/docs build/docs bank.env ledger.arc ledger.doc account.doc
cmp -s hand/docs/classes.out build/classes.html || fail "classes.html with ledger moved differs from pagegen's own"

# A project whose unit names together are longer than one argument of a
# command may be (128 KiB here, and more than one run of clvault is given),
# all in one batch by its size: it builds, as no command of the build holds
# all the names.
mkdir -p long/src
long=a_unit_whose_name_is_as_long_as_the_names_that_generated_code_and_deep_source_trees_give_to_units_
for ((i = 0; i < 1400; i++)); do
    name=$long$i
    printf '// %s.h\nclass C%d {\npublic:\n    int size();\n};\n' "$name" "$i" >long/src/$name.h
    printf '// %s.cpp\n#include "%s.h"\nint C%d::size() { return %d; }\n' "$name" "$name" "$i" "$i" >long/src/$name.cpp
    echo "    src/$name"
done >long/units
printf 'cmake_minimum_required(VERSION 3.21)\nproject(long NONE)\nfind_package(zq REQUIRED)\n%s\n%s\n)\n' \
    "zq_class_archive(TARGET docs ENVIRONMENT long HTML long.html BATCH_SIZE 1400 UNITS" "$(cat long/units)" \
    >long/CMakeLists.txt
[ "$(wc -c <long/units)" -gt 131072 ] || fail "the long names are not longer than one argument"
if "$cmake" -S long -B long/build -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_PREFIX_PATH="$work/prefix" \
    >long.log 2>&1 && "$ninja" -C long/build >>long.log 2>&1; then
    [ "$(find long/build/docs -name '*.doc' | wc -l)" -eq 1400 ] || fail "the long names do not all have their documentation file"
    [ "$(grep -c '|C[0-9]*|' long/build/docs/long.env)" -eq 1400 ] || fail "long.env does not list every unit"
    grep -q "C1399" long/build/long.html || fail "the page of the long names lacks the last class"
else
    tail -5 long.log | cut -c1-300
    fail "the project of long unit names does not build"
fi

# Calls the package refuses, each with its message.
while IFS='|' read -r call message; do
    rm -rf refused && mkdir -p refused/src && cp -p project/src/account.* project/src/savings.* refused/src/
    mkdir -p refused/src/other && cp -p project/src/account.h refused/src/other/
    printf '// a second source\n' >refused/src/other/account.cpp
    printf 'class Dotted {};\n' >refused/src/my.unit.h
    printf 'cmake_minimum_required(VERSION 3.21)\nproject(refused NONE)\nfind_package(zq REQUIRED)\n%s\n' \
        "$call" >refused/CMakeLists.txt
    if "$cmake" -S refused -B refused/build -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" \
        -DCMAKE_PREFIX_PATH="$work/prefix" >refused.log 2>&1; then
        fail "configured: $call"
    elif ! tr -s ' \n' ' ' <refused.log | grep -qF "$message"; then
        fail "$call: no \"$message\" in: $(cat refused.log)"
    fi
done <<'CASES'
zq_class_archive(TARGET t UNITS src/none)|unit `none' has no header
zq_class_archive(TARGET t UNITS src/account src/other/account)|two units are named `account'
zq_class_archive(TARGET t ENVIRONMENT savings UNITS src/account src/savings)|unit `savings' is named like the environment
zq_class_archive(TARGET t UNITS src/account DOCUMENT_OPTIONS -a)|not `-a'
zq_class_archive(TARGET t HEADERS src/account.h SOURCES src/account.cpp src/other/account.cpp)|SOURCES holds two sources of unit `account'
zq_class_archive(TARGET t HEADERS src/account.cpp)|has none of the header extensions
zq_class_archive(TARGET t UNITS src/my.unit.h)|the unit name `my.unit' holds a dot
zq_class_archive(TARGET t ENVIRONMENT sub/env UNITS src/account)|must be a name without a folder or a dot
zq_class_archive(TARGET t)|TARGET and UNITS or HEADERS are required
CASES

finish "zq package: builds what the tools build by hand, rebuilds only what changed, fails a unit it cannot read on every build"
