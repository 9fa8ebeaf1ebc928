# Shared by the script tests (sourced): `fail` records a failed check and the
# script goes on; `finish` ends the script, printing the number of failures
# and exiting with status 1 after any, else printing its argument.
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "$1"
    exit 0
}
