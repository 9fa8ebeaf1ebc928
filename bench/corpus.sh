# The real-code corpus as the clvault benchmarks use it (sourced): every
# header/source pair that PATHS.tsv lists, flattened into one folder and
# copied under new unit names until a size is reached, and the class names
# of each copy made its own, so that the units form one environment.
#
#   corpus_fill <folder> <bytes>
#   corpus_distinct <folder> <clvault>
#   corpus_scanner <folder>
#
# Copy n of a pair `name.h`/`name.cpp` is `name_n.h`/`name_n.cpp` (the
# extensions and class names stay, as in a project with many similar
# classes); of two pairs whose names differ only in letter case or
# extension, only the first is taken. The last copy stops at the pair that
# reaches the size. Writes the unit names, one a line, to
# <folder>/names and the file names to <folder>/files, and prints the bytes
# of all the files. Needs `corpus` set to the corpus's cxx folder.

corpus_fill() {
    local dir=$1 target=$2 copy=0 total=0 size
    local folder header source base seen
    mkdir -p "$dir"
    : >"$dir/names"
    : >"$dir/files"
    while [ "$total" -lt "$target" ]; do
        copy=$((copy + 1))
        seen=" "
        while IFS=$'\t' read -r folder header _ source _; do
            [ -f "$corpus/$folder/$header" ] && [ -f "$corpus/$folder/$source" ] || continue
            base=${header%%.*}
            case "$seen" in *" ${base,,} "*) continue ;; esac
            seen="$seen${base,,} "
            cp "$corpus/$folder/$header" "$dir/${base}_$copy.${header#*.}"
            cp "$corpus/$folder/$source" "$dir/${base}_$copy.${source#*.}"
            echo "${base}_$copy" >>"$dir/names"
            printf '%s\n' "${base}_$copy.${header#*.}" "${base}_$copy.${source#*.}" >>"$dir/files"
            size=$(($(stat -c %s "$corpus/$folder/$header") + $(stat -c %s "$corpus/$folder/$source")))
            total=$((total + size))
            [ "$total" -lt "$target" ] || break
        done < <(tail -n +2 "$corpus/PATHS.tsv")
        [ "$copy" -eq 1 ] && [ "$total" -eq 0 ] && break
    done
    echo "$total"
}

# corpus_distinct <folder> <clvault>: the classes of copy n, as clvault's
# environment update finds them in the first copy, renamed C_n wherever
# they stand as words in the files of copy n (so an include of "C.h" names
# the unit C_n, a base C the class C_n). Prints the bytes of all the files.
corpus_distinct() {
  local dir=$1 program=$2
  grep '_1$' "$dir/names" >"$dir/first.env"
  (cd "$dir" && "$program" first >/dev/null)
  python3 - "$dir" <<'PY'
import os, re, sys
folder = sys.argv[1]
with open(os.path.join(folder, "first.env"), encoding="latin-1") as f:
    classes = {line.split("|")[1] for line in f if line.count("|") >= 6 and line.split("|")[1]}
word = re.compile(r"\b[A-Za-z_][A-Za-z0-9_]*\b")
total = 0
for line in open(os.path.join(folder, "files")):
    name = line.strip()
    copy = re.match(r".*_([0-9]+)\.[^.]*$", name).group(1)
    path = os.path.join(folder, name)
    with open(path, encoding="latin-1", newline="") as f:
        text = f.read()
    text = word.sub(lambda m: m.group(0) + "_" + copy if m.group(0) in classes else m.group(0), text)
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write(text)
    total += len(text)
print(total)
PY
  rm -f "$dir/first.env" "$dir/first.bak"
}

# corpus_scanner <folder>: builds the token scan of bench/token_scan.cpp, the
# floor the benchmarks compare with, as <folder>/token_scan.
corpus_scanner() {
  "${CXX:-c++}" -std=c++17 -O3 -DNDEBUG -o "$1/token_scan" "$(dirname "${BASH_SOURCE[0]}")/token_scan.cpp"
}
