# The real-code corpus as the clvault benchmarks use it (sourced): every
# header/source pair that PATHS.tsv lists, flattened into one folder and
# copied under new unit names until a size is reached.
#
#   corpus_fill <folder> <bytes>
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
