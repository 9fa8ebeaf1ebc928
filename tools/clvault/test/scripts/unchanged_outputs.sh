#!/usr/bin/env bash
# Outputs written again with the same bytes are left as they were (inode and
# time kept); changed ones are replaced whole. Every output of clvault: the
# class archive, the documentation file, the restored header and source, the
# environment file and its backup, with and without an environment.
#   unchanged_outputs.sh <clvault> <scratch dir>
set -u
clvault=$1
work=$2
source "${BASH_SOURCE[0]%/*}/../../../../test/support/checks.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2

printf '#include "base.h"\r\nclass List : public Base {\r\npublic:\r\n    /*@Method the size */\r\n    int size(int n);\r\n};\r\n' >list.h
printf '#include "list.h"\r\ndefineClass(List,Base)\r\nint List::size(int n)\r\n{\r\n    return n;\r\n}\r\n' >list.cpp
printf 'list\n' >p.env

stamp() { stat -c '%i %Y' "$@"; }

# Each action writes its outputs once; written again, they keep their stamps.
for action in "p" "-a list" "-d list" "-u list" "-a -e p" "-d -e p" "-u -e p"; do
    case $action in
    p) outputs="p.env p.bak" ;;
    -a*) outputs="list.arc" ;;
    -d*) outputs="list.doc" ;;
    -u*) outputs="list.h list.cpp" ;;
    esac
    "$clvault" $action >/dev/null || fail "$action: status $?"
    "$clvault" $action >/dev/null
    touch -d @1000000000 $outputs
    before=$(stamp $outputs)
    "$clvault" $action >out.txt
    status=$?
    [ "$status" -eq 0 ] || { fail "$action again: status $status"; cat out.txt; }
    [ "$(stamp $outputs)" = "$before" ] || fail "$action: rewrote the unchanged $outputs"
    [ -z "$(ls -A | grep '^\.')" ] || fail "$action: a temporary was left"
done

# A change to the header replaces each output whole, under a new inode.
sed -i 's/public:\r$/public:\r\n    \/*@Data the count *\/\r\n    int count;\r/' list.h
grep -q count list.h || fail "the header was not changed"
mkdir fresh
cp list.h list.cpp fresh/
(cd fresh && "$clvault" -a list >/dev/null && "$clvault" -d list >/dev/null)
before=$(stamp list.arc list.doc)
"$clvault" -a list >/dev/null
"$clvault" -d list >/dev/null
after=$(stamp list.arc list.doc)
for i in 1 3; do
    [ "$(echo $before | cut -d' ' -f$i)" != "$(echo $after | cut -d' ' -f$i)" ] ||
        fail "a changed output kept its inode: $before / $after"
done
cmp -s list.arc fresh/list.arc || fail "the changed archive differs from a fresh one"
cmp -s list.doc fresh/list.doc || fail "the changed documentation differs from a fresh one"

finish "unchanged outputs: all cases pass"
