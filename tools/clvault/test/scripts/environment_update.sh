#!/usr/bin/env bash
# The update mode end to end: the environment file rewritten with one line per
# unit and its '$' line first, the backup left beside it, and a failed scan or
# backup leaving the environment file as it was.
#   environment_update.sh <clvault> <scratch dir>
set -u
clvault=$1
work=$2
source "${BASH_SOURCE[0]%/*}/../../../../test/support/checks.sh"
expect_file() { # <file> <expected text>
    if [ "$(cat "$1" 2>/dev/null)" != "$2" ]; then
        fail "$1 holds:"
        cat "$1" 2>/dev/null
        echo "expected:"
        printf '%s\n' "$2"
    fi
}
banner="$("$clvault" --version)"$'\n\n'

fresh() {
    rm -rf "$work"
    mkdir -p "$work"
    cd "$work" || exit 1
    printf 'class Base {\npublic:\n    int x;\n};\n' >base.h
    printf '#include "base.h"\n' >base.cpp
    printf '#include "base.h"\n#include <stdio.h>\nclass List : public Base {\n};\n' >list.h
    printf '#include "list.h"\n#include "extra.h"\n' >list.cpp
    touch -d @1000000000 base.h base.cpp list.h list.cpp
}

# An unknown option is ignored and the mode stays the update; the environment
# is named by the first name without its extension. The last '$' line comes
# back first; lines without a token name nothing.
fresh
printf '$ first\nbase|Old|1|||\n\n$ second line\n  list | whatever\n' >proj.env
old=$(cat proj.env)
out=$("$clvault" -z proj.x other)
status=$?
[ $status -eq 0 ] || fail "update: status $status"
[ "$out" = "$banner""base"$'\n'"list" ] || fail "update: console output: $out"
expect_file proj.env '$ second line
base|Base|1000003600|||base |
list|List|1000003600|Base |base |list extra |'
expect_file proj.bak "$old"

# A second update keeps its previous version as the backup.
prev=$(cat proj.env)
"$clvault" proj >/dev/null
expect_file proj.bak "$prev"

# A unit that cannot be scanned stops the update: status 1, and the
# environment file is the one from before the run.
fresh
printf 'base\nmissing\nlist\n' >proj.env
old=$(cat proj.env)
out=$("$clvault" proj)
status=$?
[ $status -eq 1 ] || fail "failed scan: status $status"
[ "$out" = "$banner""base"$'\n'"missing"$'\n'"cannot open \`missing.h'" ] ||
    fail "failed scan: console output: $out"
expect_file proj.env "$old"
ls | grep -q '\.tmp$' && fail "failed scan: a temporary file was left"

# A source that is there but cannot be read stops it as well, naming the
# source; a unit without any source is its header alone, with the header's
# time and no source includes.
fresh
rm list.cpp
mkdir list.cpp
printf 'base\nlist\n' >proj.env
out=$("$clvault" proj)
status=$?
[ $status -eq 1 ] || fail "unreadable source: status $status"
case "$out" in *"cannot open \`list.cpp'") ;; *) fail "unreadable source: console output: $out" ;; esac
expect_file proj.env $'base\nlist'
rmdir list.cpp
out=$("$clvault" proj)
status=$?
[ $status -eq 0 ] || fail "no source: status $status"
expect_file proj.env 'base|Base|1000003600|||base |
list|List|1000003600|Base |base ||'

# Without a whole backup the environment file is not touched.
fresh
printf 'base\n' >proj.env
mkdir proj.bak
out=$("$clvault" proj)
status=$?
[ $status -eq 1 ] || fail "backup: status $status"
case "$out" in *"proj.bak"*) ;; *) fail "backup: no message naming proj.bak: $out" ;; esac
case "$out" in *$'\nbase'*) fail "backup: the update ran: $out" ;; esac
expect_file proj.env 'base'
ls | grep -q '\.tmp$' && fail "backup: a temporary file was left"

finish "environment update: all cases pass"
