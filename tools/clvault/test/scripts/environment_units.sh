#!/usr/bin/env bash
# Units of an environment: a unit listed with an extension (list.h) is the
# unit list for every option, and a unit whose source cannot be read never
# replaces its good archive with one that cannot be loaded.
#   environment_units.sh <clvault> <scratch dir>
set -u
clvault=$1
work=$2
source "${BASH_SOURCE[0]%/*}/../../../../test/support/checks.sh"

fresh() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    cd "$work/$1" || exit 2
    printf '#include "base.h"\r\nclass List : public Base {\r\npublic:\r\n    /*@Method the size */\r\n    int size(int n);\r\n};\r\n' >list.h
    printf '#include "list.h"\r\ndefineClass(List,Base)\r\nint List::size(int n)\r\n{\r\n    /*@Note counts */\r\n    return n;\r\n}\r\n' >list.cpp
    cp list.h header.orig
    cp list.cpp source.orig
}

# What the unit's outputs are when it is named plainly.
fresh plain
"$clvault" -a list >/dev/null && "$clvault" -d list >/dev/null || fail "plain runs failed"

# 1. Listed as list.h (or list.x), the unit is found for -a, -d and -u.
for listed in list.h list.x; do
    fresh "named-$listed"
    printf '%s\n' "$listed" >q.env
    "$clvault" q >/dev/null || fail "$listed: the update failed"
    grep -q "^$listed|List|" q.env || fail "$listed: the update did not fill the line: $(cat q.env)"
    "$clvault" -a -e q >out.txt || fail "$listed, -a -e: status $?"
    cmp -s list.arc ../plain/list.arc || fail "$listed, -a -e: no archive, or another one"
    "$clvault" -d -e q >/dev/null || fail "$listed, -d -e: status $?"
    [ -s list.doc ] || fail "$listed, -d -e: no documentation file"
    rm list.h list.cpp
    "$clvault" -u -e q >/dev/null || fail "$listed, -u -e: status $?"
    cmp -s list.h header.orig && cmp -s list.cpp source.orig || fail "$listed, -u -e: not restored"
done

# 2. The source moved away after an archive run: -d -e documents what it can
#    and keeps the archive; -a -e keeps it too; both report the unit as not
#    done (status 1); the archive still restores. The unit is no unit
#    without source while its archive holds one.
fresh partial
printf 'list\n' >p.env
"$clvault" p >/dev/null && "$clvault" -a -e p >/dev/null || fail "partial: the first runs failed"
cp list.arc archive.good
mv list.cpp list.cpp.away
for action in "-d -e p" "-a -e p"; do
    out=$("$clvault" $action)
    status=$?
    [ "$status" -eq 1 ] || fail "partial, $action: status $status"
    echo "$out" | grep -qF "cannot read source file \`list.cpp'" || fail "partial, $action: no message: $out"
    cmp -s list.arc archive.good || fail "partial, $action: the archive was replaced"
done
grep -q 'the size' list.doc || fail "partial: the header's documentation is missing"
rm list.h
"$clvault" -h list >out.txt || { fail "partial: the archive no longer restores"; cat out.txt; }
cmp -s list.h header.orig || fail "partial: the restored header differs"

finish "environment units: all cases pass"
