#!/usr/bin/env bash
# The CMake package as a user meets it: the tools installed into a prefix,
# a small project of class units configured and built against it with
# Ninja. The outputs equal those of the tools run by hand, a second build
# runs no step (Ninja's log), a touched header re-runs only its batch and
# what depends on it, a unit clvault cannot read fails the build, and the
# source tree is never written.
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

# The project: five units under src/, one of them in a subfolder, and a
# unit whose header declares no class, in a target of its own.
units="account savings checking student ledger"
mkdir -p project/src/more
for unit in $units; do
    folder=project/src
    [ "$unit" = ledger ] && folder=project/src/more
    cp -p "$units_dir/$unit.h" "$units_dir/$unit.cpp" "$folder/"
done
printf '// no class here\n' >project/src/plain.h
printf '// nor here\n' >project/src/plain.cpp
cat >project/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(bank NONE)
find_package(zq REQUIRED)
zq_class_archive(TARGET docs ENVIRONMENT bank HTML classes.html BATCH_SIZE 2
                 UNITS src/account src/savings src/checking src/student src/more/ledger)
zq_class_archive(TARGET archives UNITS src/account src/savings BATCH_SIZE 1)
zq_class_archive(TARGET broken UNITS src/account src/plain EXCLUDE_FROM_ALL)
CMAKE
snapshot() { (cd project && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >source.before

"$cmake" -S project -B build -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_PREFIX_PATH="$work/prefix" \
    >configure.log 2>&1 || { cat configure.log; fail "the project does not configure"; finish ""; }
"$ninja" -C build >build1.log 2>&1 || { cat build1.log; fail "the first build failed"; finish ""; }

# The same files as the tools give by hand.
mkdir by-hand && cp -p project/src/*.h project/src/*.cpp project/src/more/* by-hand/
(
    cd by-hand && printf '%s\n' $units >bank.env && "$bin/clvault" bank >/dev/null &&
        "$bin/clvault" -d -e bank >/dev/null && cp "$work/prefix/share/zq/pagegen/html.def" word.def &&
        "$bin/pagegen" $(printf '%s.doc ' $units) >/dev/null
) || fail "the tools by hand failed"
for unit in $units; do
    for ext in arc doc; do
        cmp -s "by-hand/$unit.$ext" "build/docs/$unit.$ext" || fail "docs/$unit.$ext differs from the tools' own"
    done
done
cmp -s by-hand/bank.env build/docs/bank.env || fail "bank.env differs from the update's own"
cmp -s by-hand/classes.out build/classes.html || fail "classes.html differs from pagegen's own"
cmp -s build/docs/account.arc build/archives/account.arc || fail "the archive without an environment differs"
[ -s build/archives/savings.doc ] || fail "no documentation file without an environment"

# Nothing changed: no step runs.
log_lines() { wc -l <build/.ninja_log; }
before=$(log_lines)
"$ninja" -C build >build2.log 2>&1 || fail "the second build failed"
[ "$(log_lines)" -eq "$before" ] || fail "the second build ran: $(tail -n +$((before + 1)) build/.ninja_log)"
"$ninja" -C build -n | grep -q "no work to do" || fail "ninja -n has work after a build"

# A touched header: its batch (savings with account), the environment
# (it scans every header), and the archives target's batch of savings.
touch project/src/savings.h
stamp=$(stat -c %Y build/docs/savings.doc)
inode=$(stat -c %i build/docs/savings.doc)
sleep 1
before=$(log_lines)
"$ninja" -C build >build3.log 2>&1 || fail "the build after the touch failed"
ran=$(tail -n +$((before + 1)) build/.ninja_log | cut -f4 | sed "s|^$work/build/||" | sort -u | tr '\n' ' ')
expected="archives/savings.arc archives/savings.doc docs/account.arc docs/account.doc"
expected="$expected docs/bank.env docs/bank.links docs/savings.arc docs/savings.doc"
sorted() { printf '%s\n' $* | sort | tr '\n' ' '; }
if [ "$(stat -c %Y build/docs/savings.doc)" = "$stamp" ] && [ "$(stat -c %i build/docs/savings.doc)" = "$inode" ]; then
    # Unchanged documentation files kept their time: the page is not made again.
    [ "$ran" = "$(sorted $expected)" ] || fail "the touch of savings.h ran: $ran"
else
    # clvault replaced unchanged outputs, so the page followed them.
    echo "NOTE: clvault rewrote unchanged outputs; the page step ran after them"
    [ "$ran" = "$(sorted $expected classes.html docs/classes.out docs/word.def)" ] ||
        fail "the touch of savings.h ran: $ran"
fi

# A unit clvault cannot read fails its step with clvault's message.
if "$ninja" -C build broken >broken.log 2>&1; then
    fail "a unit without a class did not fail the build"
fi
grep -q "no class or struct in header file" broken.log || fail "the failed step does not show clvault's message"

# The source tree: only the touched header's time changed.
snapshot | grep -v '^./src/savings.h ' >source.after
grep -v '^./src/savings.h ' source.before | cmp -s - source.after || {
    fail "the source tree changed:"
    diff <(grep -v '^./src/savings.h ' source.before) source.after
}

finish "zq package: builds, rebuilds nothing when nothing changed, only the touched unit's batch after a touch"
