#!/usr/bin/env bash
# panelgen on real failures: a file size limit reached while regenerating a
# dialog whose files hold the user's edits, a full device and links planted
# at the output names, a process killed while it writes, and inputs that are
# no regular files. Outputs are replaced whole or not at all, and every
# failed output is reported with exit status 1.
#
# Usage: failures.sh <panelgen> <regenerate case folder> <templates folder> <work folder>
set -uo pipefail
program=$1
case_dir=$2
share=$3
work=$4

source "${BASH_SOURCE[0]%/*}/../../../test/support/checks.sh"

# A fresh folder with the dialog script, the templates and the user's two
# files, each grown by a long comment of the user's outside the generated
# regions (so that the outputs outgrow the size limit below).
setup() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1"
  cd "$work/$1" || exit 2
  cp "$case_dir/input/prefs.dlg" "$share/dlgtmpl.h" "$share/dlgtmpl.cpp" .
  for f in iddprefs.h iddprefs.cpp; do
    cp "$case_dir/input/$f" "$f"
    for i in $(seq 1 400); do
      printf '// the user notes line %d of the design of this dialog\r\n' "$i"
    done >>"$f"
  done
}

# Runs panelgen with the arguments, keeping the console and the status.
run() {
  "$program" "$@" >out.txt 2>&1
  status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1"
}

expect_line() {
  grep -qF -- "$1" out.txt || { fail "$2: no line '$1' in:"; cat out.txt; }
}

# The result of a clean run, to compare with.
setup clean
run prefs
expect_status 0 "clean run"
clean_h=$(cat iddprefs.h)
clean_cpp=$(cat iddprefs.cpp)
grep -q 'the user notes line 400' iddprefs.h || fail "clean run lost the user's notes"

# 1. The size limit is reached in the middle of the header, its signal
#    ignored by the caller or left in force: both files keep the user's
#    edits, whole, and the run fails.
setup limit
cp iddprefs.h old.h
cp iddprefs.cpp old.cpp
for signal in ignored default; do
  (
    [ "$signal" = default ] || trap '' XFSZ
    ulimit -f 8
    exec "$program" prefs
  ) >out.txt 2>&1
  status=$?
  expect_status 1 "size limit ($signal)"
  expect_line "Cannot write \`iddprefs.h'" "size limit ($signal)"
  cmp -s iddprefs.h old.h || fail "size limit ($signal): iddprefs.h changed"
  cmp -s iddprefs.cpp old.cpp || fail "size limit ($signal): iddprefs.cpp changed"
  [ -z "$(ls -A | grep '^\.')" ] || fail "size limit ($signal): a temporary was left: $(ls -A)"
done

# 2. The header's name leads to a full device: reported, the source is not
#    attempted (the header failed), the link stays.
if [ -w /dev/full ]; then
  setup full
  rm iddprefs.h
  ln -s /dev/full iddprefs.h
  cp iddprefs.cpp old.cpp
  run prefs
  expect_status 1 "full device"
  expect_line "Cannot write \`iddprefs.h'" "full device"
  [ -L iddprefs.h ] || fail "full device: the link is gone"
  cmp -s iddprefs.cpp old.cpp || fail "full device: iddprefs.cpp changed"
fi

# 3. A link that leads nowhere is not followed to create a file elsewhere.
setup dangling
mkdir elsewhere
rm iddprefs.h
ln -s elsewhere/iddprefs.h iddprefs.h
run prefs
expect_status 1 "dangling link"
expect_line "Cannot open \`iddprefs.h'" "dangling link"
[ -z "$(ls -A elsewhere)" ] || fail "dangling link: created $(ls -A elsewhere)"

# 4. A link to the user's file: the file it leads to is regenerated, the
#    link stays.
setup link
mkdir kept
mv iddprefs.h kept/iddprefs.h
ln -s kept/iddprefs.h iddprefs.h
run prefs
expect_status 0 "link"
[ -L iddprefs.h ] || fail "link: the link is gone"
[ "$(cat kept/iddprefs.h)" = "$clean_h" ] || fail "link: the file it leads to differs"
[ "$(ls -A kept)" = "iddprefs.h" ] || fail "link: left beside it: $(ls -A kept)"

# 5. Killed at any moment, the outputs are the old files or the new ones,
#    never a part.
setup killed
cp iddprefs.h old.h
cp iddprefs.cpp old.cpp
for delay in 0 0.001 0.002 0.003 0.005 0.008 0.01 0.02 0.03 0.05; do
  cp old.h iddprefs.h
  cp old.cpp iddprefs.cpp
  "$program" prefs >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  h=$(cat iddprefs.h)
  c=$(cat iddprefs.cpp)
  { [ "$h" = "$(cat old.h)" ] || [ "$h" = "$clean_h" ]; } ||
    fail "killed after $delay s: iddprefs.h is neither old nor new"
  { [ "$c" = "$(cat old.cpp)" ] || [ "$c" = "$clean_cpp" ]; } ||
    fail "killed after $delay s: iddprefs.cpp is neither old nor new"
done

# 6. Inputs that are no regular files are refused at once: a script, a
#    template, an existing output leading to an endless device.
setup inputs
rm prefs.dlg
ln -s /dev/zero prefs.dlg
run prefs
expect_status 1 "endless script"
expect_line "cannot open prefs.dlg" "endless script"
setup template
rm iddprefs.h iddprefs.cpp dlgtmpl.h
ln -s /dev/zero dlgtmpl.h
start=$SECONDS
run prefs
expect_status 1 "endless template"
expect_line "Cannot open \`dlgtmpl.h'" "endless template"
[ $((SECONDS - start)) -lt 5 ] || fail "endless template: took $((SECONDS - start)) s"
[ ! -e iddprefs.h ] || fail "endless template: a header was written"
setup output
rm iddprefs.h
ln -s /dev/zero iddprefs.h
start=$SECONDS
run prefs
[ $((SECONDS - start)) -lt 5 ] || fail "endless output: took $((SECONDS - start)) s"
expect_status 0 "endless output (written to the device in place)"

# 7. Converted again without a change, the files are left as they were,
#    their times kept.
setup unchanged
run prefs
touch -d @1000000000 iddprefs.h iddprefs.cpp
run prefs
expect_status 0 "unchanged"
[ "$(stat -c %Y iddprefs.h iddprefs.cpp)" = $'1000000000\n1000000000' ] ||
  fail "unchanged: the files were written again"

finish "all failure cases behave"
