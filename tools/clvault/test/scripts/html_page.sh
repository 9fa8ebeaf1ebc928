#!/usr/bin/env bash
# Documents every header/source pair of the given folders with clvault -d and
# checks that pagegen formats the documentation files with the given HTML
# definitions into a well-formed page holding every class documented.
#   html_page.sh <clvault> <pagegen> <html.def> <html_page.py> <scratch> <folder>...
# Ends with 77 (skipped) when no folder exists.
set -u
clvault=$1
pagegen=$2
definition=$3
checker=$4
work=$5
shift 5
rm -rf "$work"
mkdir -p "$work"
names=()
for folder in "$@"; do
    [ -d "$folder" ] || continue
    for header in "$folder"/*.h; do
        [ -f "$header" ] || continue
        base=$(basename "$header" .h)
        for source in "$folder/$base.cpp" "$folder/$base.cxx"; do
            if [ -f "$source" ]; then
                cp "$header" "$work/"
                cp "$source" "$work/$base.cpp"
                names+=("$base")
                break
            fi
        done
    done
done
if [ ${#names[@]} -eq 0 ]; then
    echo "no header/source pair found: skipped"
    exit 77
fi
(cd "$work" && "$clvault" -d "${names[@]}" >clvault.out) || {
    echo "clvault -d ended with status $?"
    exit 1
}
documented=$(grep -l '^\$Class\$' "$work"/*.doc 2>/dev/null | wc -l)
echo "${#names[@]} pairs, $documented documentation files"
[ "$documented" -gt 0 ] || {
    echo "clvault wrote no documentation file"
    exit 1
}
exec python3 "$checker" "$pagegen" "$definition" "$work"
