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

# The restore stamps the unit, so the environment run writes its archive
# again: here into the current folder, the archive read coming from BROWSE.
printf 'list|List|1000|Base |base |list |\n' >proj.env
cp list.arc archive.before
mkdir kept && mv list.arc kept/
rm list.h list.cpp
BROWSE=kept "$clvault" -u -e proj >/dev/null || fail "-u -e: status $?"
cmp -s list.arc archive.before || fail "-u -e wrote another archive than -a, or none"
cmp -s list.h header.orig || fail "-u -e: the restored header differs"
cmp -s list.cpp source.expected || fail "-u -e: the restored source differs"
# Written again with the same bytes, the archive and the restored files are
# left as they were, with their times.
touch -d @1000000000 list.arc list.h list.cpp
"$clvault" -u -e proj >/dev/null || fail "-u -e again: status $?"
for f in list.arc list.h list.cpp; do
    [ "$(stat -c %Y $f)" -eq 1000000000 ] || fail "-u -e rewrote the unchanged $f"
done
cmp -s list.arc archive.before || fail "-u -e again: list.arc changed"

# Without an environment a restore writes the files only.
touch -d @1000000000 list.arc
"$clvault" -u list >/dev/null
[ "$(stat -c %Y list.arc)" -eq 1000000000 ] || fail "-u without an environment rewrote list.arc"

finish "round trip: all cases pass"
