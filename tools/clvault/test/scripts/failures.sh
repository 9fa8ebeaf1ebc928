#!/usr/bin/env bash
# clvault on real failures: outputs whose names lead to a full device, a
# file size limit reached while a large archive or restored header is
# written, a link that leads nowhere, and a process killed while it writes.
# Every output is replaced whole or not at all, and a failed one is
# reported ("cannot write `name'") with exit status 1.
#   failures.sh <clvault> <scratch dir>
set -u
clvault=$1
work=$2
source "${BASH_SOURCE[0]%/*}/../../../../test/support/checks.sh"

# A fresh folder with a unit `big' whose header and source are large
# (about 600 KB each), and its archive written by a clean run.
setup() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    cd "$work/$1" || exit 2
    {
        printf '#include "base.h"\r\nclass Big : public Base {\r\npublic:\r\n'
        for i in $(seq 1 8000); do
            printf '    /* member %d, kept with its comment */\r\n    int get%d(int n);\r\n' "$i" "$i"
        done
        printf '};\r\n'
    } >big.h
    {
        printf '#include "big.h"\r\ndefineClass(Big,Base)\r\n'
        for i in $(seq 1 8000); do
            printf 'int Big::get%d(int n)\r\n{\r\n    return n + %d;\r\n}\r\n' "$i" "$i"
        done
    } >big.cpp
    "$clvault" -a big >/dev/null || fail "$1: the clean archive run failed"
    cp big.arc clean.arc
}

run() {
    "$clvault" "$@" >out.txt 2>&1
    status=$?
}

expect() {
    [ "$status" -eq 1 ] || fail "$1: exit status $status, expected 1"
    grep -qF -- "cannot write \`$2'" out.txt || { fail "$1: no message for $2:"; cat out.txt; }
}

# 1. Each kind of output led to a full device: reported, status 1, the link kept.
if [ -w /dev/full ]; then
    setup full
    for output in big.arc big.doc; do
        mv "$output" "$output.kept" 2>/dev/null
        ln -s /dev/full "$output"
        case $output in
        *.arc) run -a big ;;
        *.doc) run -d big ;;
        esac
        expect "full device, $output" "$output"
        [ -L "$output" ] || fail "full device: the link $output is gone"
        rm "$output"
        mv "$output.kept" "$output" 2>/dev/null
    done
    mkdir restore && cd restore && cp ../clean.arc big.arc && ln -s /dev/full big.h
    run -u big
    expect "full device, restored header" big.h
    [ ! -e big.cpp ] || fail "full device: the source was written after the header failed"
    cd ..
fi

# 2. A size limit reached in the middle of the archive and of the restored
#    header: the old files stay whole and no temporary is left.
setup limit
printf 'an older archive\n' >big.arc
cp big.arc old.arc
(
    trap '' XFSZ
    ulimit -f 64
    exec "$clvault" -a big
) >out.txt 2>&1
status=$?
expect "size limit, archive" big.arc
cmp -s big.arc old.arc || fail "size limit: big.arc changed"
mkdir restore && cd restore && cp ../clean.arc big.arc
printf 'the user header\n' >big.h
(
    trap '' XFSZ
    ulimit -f 64
    exec "$clvault" -h big
) >out.txt 2>&1
status=$?
expect "size limit, restored header" big.h
[ "$(cat big.h)" = "the user header" ] || fail "size limit: big.h changed"
[ -z "$(ls -A | grep '^\.')" ] || fail "size limit: a temporary was left: $(ls -A)"
cd ..

# 3. A link that leads nowhere is not followed to create a file elsewhere.
setup dangling
mkdir elsewhere
rm big.arc
ln -s elsewhere/big.arc big.arc
run -a big
[ -z "$(ls -A elsewhere)" ] || fail "dangling link: created $(ls -A elsewhere)"

# 4. Killed at any moment, the restored header is the old file or the new
#    one, never a part.
setup killed
mkdir restore && cd restore && cp ../clean.arc big.arc
"$clvault" -h big >/dev/null
cp big.h new.h
printf 'the user header\n' >old.h
for delay in 0 0.002 0.005 0.01 0.02 0.03 0.05 0.08; do
    cp old.h big.h
    "$clvault" -h big >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cmp -s big.h old.h || cmp -s big.h new.h || fail "killed after $delay s: big.h is neither old nor new"
done
cd ..

finish "clvault failures: all passed"
