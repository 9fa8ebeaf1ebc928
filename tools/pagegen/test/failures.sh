#!/usr/bin/env bash
# pagegen on real failures: a file size limit reached while classes.out is
# written, a full device and links planted at its name, a process killed
# while it writes, and a definition file that is no regular file.
# classes.out is replaced whole or not at all, and a failure to write it is
# reported with exit status 1.
#
# Usage: failures.sh <pagegen> <definition file> <documentation folder> <work folder>
set -uo pipefail
program=$1
definitions=$2
docs=$3
work=$4

source "${BASH_SOURCE[0]%/*}/../../../test/support/checks.sh"

# A fresh folder with word.def, many copies of the documentation files (so
# that classes.out outgrows the size limit below) and an old classes.out.
setup() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1"
  cd "$work/$1" || exit 2
  cp "$definitions" word.def
  for i in $(seq 1 20); do
    for f in "$docs"/*.doc; do
      cp "$f" "copy$i-$(basename "$f")"
    done
  done
  printf 'the old document\n' >classes.out
}

run() {
  "$program" '*.doc' >out.txt 2>&1
  status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1"
}

expect_line() {
  grep -qF -- "$1" out.txt || { fail "$2: no line '$1' in:"; cat out.txt; }
}

setup clean
run
expect_status 0 "clean run"
clean=$(cat classes.out)
[ "$(wc -c <classes.out)" -gt 16384 ] || fail "clean run: classes.out too small for the limit"

# 1. The size limit is reached while classes.out is written, its signal
#    ignored by the caller or left in force.
setup limit
for signal in ignored default; do
  (
    [ "$signal" = default ] || trap '' XFSZ
    ulimit -f 8
    exec "$program" '*.doc'
  ) >out.txt 2>&1
  status=$?
  expect_status 1 "size limit ($signal)"
  expect_line "cannot write output file \`classes.out'" "size limit ($signal)"
  [ "$(cat classes.out)" = "the old document" ] || fail "size limit ($signal): classes.out changed"
  [ -z "$(ls -A | grep '^\.')" ] || fail "size limit ($signal): a temporary was left"
done

# 2. classes.out leads to a full device.
if [ -w /dev/full ]; then
  setup full
  rm classes.out
  ln -s /dev/full classes.out
  run
  expect_status 1 "full device"
  expect_line "cannot create output file \`classes.out'" "full device"
  [ -L classes.out ] || fail "full device: the link is gone"
fi

# 3. A link that leads nowhere is not followed to create a file elsewhere.
setup dangling
mkdir elsewhere
rm classes.out
ln -s elsewhere/classes.out classes.out
run
expect_status 1 "dangling link"
expect_line "cannot create output file \`classes.out'" "dangling link"
[ -z "$(ls -A elsewhere)" ] || fail "dangling link: created $(ls -A elsewhere)"

# 4. A link to a document kept elsewhere: that document is replaced, the link
#    stays.
setup link
mkdir kept
mv classes.out kept/page.html
ln -s kept/page.html classes.out
run
expect_status 0 "link"
[ -L classes.out ] || fail "link: the link is gone"
[ "$(cat kept/page.html)" = "$clean" ] || fail "link: the document differs"
[ "$(ls -A kept)" = "page.html" ] || fail "link: left beside it: $(ls -A kept)"

# 5. Killed at any moment, classes.out is the old document or the new one.
setup killed
for delay in 0 0.002 0.005 0.01 0.02 0.03 0.05 0.08 0.1 0.15; do
  printf 'the old document\n' >classes.out
  "$program" '*.doc' >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  page=$(cat classes.out)
  { [ "$page" = "the old document" ] || [ "$page" = "$clean" ]; } ||
    fail "killed after $delay s: classes.out is neither old nor new ($(wc -c <classes.out) bytes)"
done

# 6. A definition file leading to an endless device is refused at once.
setup endless
rm word.def
ln -s /dev/zero word.def
start=$SECONDS
run
[ $((SECONDS - start)) -lt 5 ] || fail "endless word.def: took $((SECONDS - start)) s"
expect_status 1 "endless word.def"
expect_line "cannot open definition file" "endless word.def"
[ "$(cat classes.out)" = "the old document" ] || fail "endless word.def: classes.out changed"

# 7. Formatted again without a change, classes.out is left as it was, its
#    time kept.
setup unchanged
run
touch -d @1000000000 classes.out
run
expect_status 0 "unchanged"
[ "$(stat -c %Y classes.out)" = 1000000000 ] || fail "unchanged: classes.out was written again"

finish "all failure cases behave"
