#!/usr/bin/env bash
# Archive and restore in separate runs: the header comes back byte for byte,
# the source with its macro call regenerated; restoring through an
# environment writes the class archive again.
#   round_trip.sh <clvault> <scratch dir>
set -u
clvault=$1
work=$2
source "${BASH_SOURCE[0]%/*}/../../../../test/support/checks.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
printf '#include "base.h"\r\n#include <stdio.h>\r\n// A list\r\nclass List : public Base {\r\npublic:\r\n    int count;\r\n    /* number of items */\r\n    int size(int n);\r\n};\r\n' >list.h
printf '#include "list.h"\r\ndefineClass(List, Base)\r\nint List::size(int n)\r\n{\r\n    return n;\r\n}\r\n' >list.cpp
cp list.h header.orig
sed 's/defineClass(List, Base)/defineClass(List,Base)/' list.cpp >source.expected

"$clvault" -a list >/dev/null || fail "-a: status $?"
[ -s list.arc ] || fail "-a wrote no list.arc"
rm list.h list.cpp
"$clvault" -u list >/dev/null || fail "-u: status $?"
cmp -s list.h header.orig || fail "the restored header differs from the original"
cmp -s list.cpp source.expected || fail "the restored source differs from the original"

# The restore stamps the unit, so the environment run writes its archive again.
printf 'list|List|1000|Base |base |list |\n' >proj.env
cp list.arc archive.before
touch -d @1000000000 list.arc
rm list.h list.cpp
"$clvault" -u -e proj >/dev/null || fail "-u -e: status $?"
[ "$(stat -c %Y list.arc)" -gt 1000000000 ] || fail "-u -e did not write list.arc again"
cmp -s list.arc archive.before || fail "-u -e wrote another archive than -a"
cmp -s list.h header.orig || fail "-u -e: the restored header differs"
cmp -s list.cpp source.expected || fail "-u -e: the restored source differs"

# Without an environment a restore writes the files only.
touch -d @1000000000 list.arc
"$clvault" -u list >/dev/null
[ "$(stat -c %Y list.arc)" -eq 1000000000 ] || fail "-u without an environment rewrote list.arc"

finish "round trip: all cases pass"
