#!/usr/bin/env bash
# clvault on real failures: outputs whose names lead to a full device, a
# file size limit reached while a large archive or restored header is
# written, a link that leads nowhere, outputs that cannot be created (a
# directory, a dangling link or a read-only file at the name, a read-only
# folder), inputs that are no regular files, and a process killed while it
# writes. Every output is replaced whole or not at all, and a failed one is
# reported ("cannot write `name'", "cannot create `name'") with exit
# status 1; temporaries of killed runs are removed by a later run.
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
#    header, its signal ignored by the caller or left in force: the failure
#    is reported, the old files stay whole and no temporary is left.
limited() { # <signal: ignored or default> <clvault arguments>...
    local signal=$1
    shift
    (
        [ "$signal" = default ] || trap '' XFSZ
        ulimit -f 64
        exec "$clvault" "$@"
    ) >out.txt 2>&1
    status=$?
}
for signal in ignored default; do
    setup "limit-$signal"
    printf 'an older archive\n' >big.arc
    cp big.arc old.arc
    limited "$signal" -a big
    expect "size limit ($signal), archive" big.arc
    cmp -s big.arc old.arc || fail "size limit ($signal): big.arc changed"
    mkdir restore && cd restore && cp ../clean.arc big.arc
    printf 'the user header\n' >big.h
    limited "$signal" -h big
    expect "size limit ($signal), restored header" big.h
    [ "$(cat big.h)" = "the user header" ] || fail "size limit ($signal): big.h changed"
    [ -z "$( (ls -A && ls -A ..) | grep '^\.')" ] || fail "size limit ($signal): a temporary was left"
    cd ..
done

# 3. A link that leads nowhere is not followed to create a file elsewhere.
setup dangling
mkdir elsewhere
rm big.arc
ln -s elsewhere/big.arc big.arc
run -a big
[ -z "$(ls -A elsewhere)" ] || fail "dangling link: created $(ls -A elsewhere)"

# 4. Killed at any moment, the restored header is the old file or the new
#    one, never a part; what the killed runs left is removed later.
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
# A later run that writes in the folder removes what killed runs left; the
# temporary of a live run, and a file merely like one, stay.
sh -c 'exit 0' &
gone=$!
wait "$gone"
sleep 60 &
alive=$!
printf 'left by a killed run\n' >".big.h.zq$gone-0.tmp"
printf 'written by a live run\n' >".big.h.zq$alive-0.tmp"
printf 'a file of the user\n' >".notes.$gone-1.tmp"
cp old.h big.h
"$clvault" -h big >/dev/null || fail "leftovers: the later run failed"
left=$(ls -A | grep '^\.')
[ "$left" = "$(printf '.big.h.zq%s-0.tmp\n.notes.%s-1.tmp' "$alive" "$gone")" ] ||
    fail "leftovers: after the later run: $(echo $left)"
kill "$alive" 2>/dev/null
wait "$alive" 2>/dev/null
cd ..

# 4b. The whole process group of a -j8 run killed while its workers write:
#     the killed workers are not reaped at once (they may stay zombies), yet
#     the run right after them leaves no temporary of theirs.
setup group
names=""
for i in $(seq 1 16); do
    cp big.h "big$i.h"
    cp big.cpp "big$i.cpp"
    names="$names big$i"
done
for trial in 1 2 3 4 5; do
    rm -f ./*.arc ./.*.tmp
    # A session of its own, so that its id names the group.
    setsid "$clvault" -j8 -a $names >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 1 3000); do
        ls -A | grep -q '\.tmp$' && break
        sleep 0.001
    done
    kill -9 -- "-$pid" 2>/dev/null
    "$clvault" -a $names >out.txt 2>&1 || fail "killed group, trial $trial: the next run failed"
    left=$(ls -A | grep '\.tmp$')
    [ -z "$left" ] || fail "killed group, trial $trial: the next run left $(echo $left)"
    [ "$(ls ./*.arc | wc -l)" -eq 16 ] || fail "killed group, trial $trial: not every unit archived"
    wait "$pid" 2>/dev/null
done
cd ..

# A small unit `list' with its environment p.env, archived.
small() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    cd "$work/$1" || exit 2
    printf '#include "base.h"\r\nclass List : public Base {\r\npublic:\r\n    int size(int n);\r\n};\r\n' >list.h
    printf '#include "list.h"\r\nint List::size(int n)\r\n{\r\n    return n;\r\n}\r\n' >list.cpp
    printf 'list|List|1|Base |base |list |\n' >p.env
    "$clvault" -a list >/dev/null || fail "$1: the clean archive run failed"
}

created() { # <case> <output>: reported as not created, status 1
    [ "$status" -eq 1 ] || fail "$1: exit status $status, expected 1"
    grep -qF -- "cannot create \`$2'" out.txt || { fail "$1: no message for $2:"; cat out.txt; }
}

# 5. Outputs that cannot be created, of each kind, with and without an
#    environment: reported, status 1, whatever stands at the name kept.
for obstacle in directory dangling read-only; do
    for action in "-a list" "-d list" "-u list" "-a -e p" "-d -e p" "-u -e p"; do
        case $action in
        -a*) output=list.arc ;;
        -d*) output=list.doc ;;
        -u*) output=list.h ;;
        esac
        label="$obstacle $output, $action"
        small create
        case $obstacle in
        directory) rm -f "$output" && mkdir "$output" ;;
        dangling) rm -f "$output" && ln -s nowhere/none "$output" ;;
        read-only) [ -e "$output" ] || printf 'kept\n' >"$output"
                   cp "$output" kept.copy && chmod 444 "$output" ;;
        esac
        run $action
        created "$label" "$output"
        case $obstacle in
        directory) [ -d "$output" ] || fail "$label: the directory is gone" ;;
        dangling) [ -L "$output" ] && [ ! -e nowhere ] || fail "$label: the link was followed" ;;
        read-only) cmp -s "$output" kept.copy || fail "$label: the read-only file changed" ;;
        esac
        [ -z "$(ls -A | grep '^\.')" ] || fail "$label: a temporary was left"
    done
done

# 6. A folder that may not be written, as a user without privileges: every
#    output, changed or not, is reported and nothing changes.
small readonly
as_user=()
if [ "$(id -u)" -ne 0 ]; then
    as_user=(env)
elif command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
elif command -v runuser >/dev/null; then
    as_user=(runuser -u nobody --)
fi
if [ ${#as_user[@]} -eq 0 ]; then
    echo "skipped: the read-only folder needs a user without privileges (setpriv or runuser)"
elif ! "${as_user[@]}" test -x "$PWD"; then
    echo "skipped: the scratch folder is out of reach of an unprivileged user"
else
    "$clvault" -d list >/dev/null
    "$clvault" p >/dev/null
    [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 .
    chmod 555 .
    for action in "-a list" "-d list" "-u list" "-h -e p" "p"; do
        "${as_user[@]}" "$clvault" $action >../out.txt 2>&1
        status=$?
        case $action in
        -a*) output=list.arc ;;
        -d*) output=list.doc ;;
        -[uh]*) output=list.h ;;
        p) output=p.bak ;;
        esac
        [ "$status" -eq 1 ] || fail "read-only folder, $action: exit status $status, expected 1"
        case $action in
        p) message="cannot write the backup \`p.bak'" ;;
        *) message="cannot create \`$output'" ;;
        esac
        grep -qF -- "$message" ../out.txt || { fail "read-only folder, $action: no message:"; cat ../out.txt; }
    done
    chmod 755 .
    [ -z "$(ls -A | grep '^\.')" ] || fail "read-only folder: a temporary was left"
fi

# 7. Inputs that are no regular files: reported, status 1, never a hang.
#    The environment file, the header, the source and the archive in turn.
for input in p.env list.h list.cpp list.arc; do
    for kind in pipe directory device; do
        case $input in
        p.env) actions=("-a -e p" "p") ;;
        list.arc) actions=("-u list") ;;
        *) actions=("-a list") ;;
        esac
        for action in "${actions[@]}"; do
            label="$kind as $input, $action"
            small input
            rm -f "$input"
            case $kind in
            pipe) mkfifo "$input" ;;
            directory) mkdir "$input" ;;
            device) ln -s /dev/zero "$input" ;;
            esac
            timeout 20 "$clvault" $action >out.txt 2>&1
            status=$?
            [ "$status" -ne 124 ] || { fail "$label: it hung"; continue; }
            [ "$status" -eq 1 ] || fail "$label: exit status $status, expected 1"
            grep -qF -- "\`$input' is not a regular file" out.txt || { fail "$label: no message:"; cat out.txt; }
        done
    done
done

# 8. No inodes left (a small file system of its own, mounted in a private
#    namespace where that is allowed): a changed output cannot be created
#    and says so, the old file kept; an unchanged one needs no inode.
small inodes
mkdir table
if unshare -m true 2>/dev/null; then
    unshare -m bash -c '
        mount -t tmpfs -o size=4m,nr_inodes=16 tmpfs table 2>/dev/null || exit 77
        cp list.h list.cpp list.arc table/ && cd table || exit 2
        i=0
        while : 2>/dev/null >"fill$i"; do i=$((i + 1)); done
        "$1" -a list >../unchanged.txt
        echo "status $?" >>../unchanged.txt
        printf "// changed\r\n" >>list.h
        "$1" -a list >../changed.txt
        echo "status $?" >>../changed.txt
        cmp -s list.arc ../list.arc && echo "archive kept" >>../changed.txt
        ls -A | grep "^\." >>../changed.txt
        exit 0' inodes "$clvault"
    mounted=$?
else
    mounted=77
fi
if [ $mounted -eq 77 ]; then
    echo "skipped: no inodes left needs a file system of its own (unshare and mount)"
else
    grep -qx "status 0" unchanged.txt || { fail "no inodes, unchanged:"; cat unchanged.txt; }
    for line in "cannot create \`list.arc'" "status 1" "archive kept"; do
        grep -qxF -- "$line" changed.txt || { fail "no inodes, changed: no '$line' in:"; cat changed.txt; }
    done
    [ "$(grep -c '^\.' changed.txt)" -eq 0 ] || fail "no inodes: a temporary was left"
fi

finish "clvault failures: all passed"
