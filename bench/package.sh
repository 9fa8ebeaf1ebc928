#!/usr/bin/env bash
# The CMake package against the same tools run by hand, on generated
# projects of 20,000 and 50,000 class units (by default). Each project is a
# tree of folders of 100 units, every class derived from an earlier one and
# including its header, with documented and undocumented members and a
# source defining the functions. For each size it times, on the same files:
#
#   by hand   in one flat folder: clvault -j proj (the environment),
#             clvault -j -d -m -e proj (archives and documentation files),
#             pagegen '*.doc' (the page)
#   package   zq_class_archive(ENVIRONMENT proj HTML classes.html UNITS ...)
#             configured with Ninja, then a full build, a build with nothing
#             changed and one after a touched header
#
# and checks that both made the same environment, documentation files and
# page. Both start from no outputs, in alternating rounds (ZQ_BENCH_ROUNDS,
# default 3); it prints the median times and the ratio of the full build
# (and of configuration and build together) to the tools by hand.
#
#   bash bench/package.sh [sizes...]
#
# ZQ_BENCH_BEFORE=<revision> times the package of that revision as well
# (its cmake/ZqClassArchive.cmake and cmake/ZqRunStep.cmake with the same
# tools) in the same rounds, after the package of the working tree, so
# that both meet the same load on the machine.
# ZQ_BENCH_KEEP=1 keeps the scratch folder (its name is printed).
# The tools are installed from the default preset's build (built first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(20000 50000)
rounds=${ZQ_BENCH_ROUNDS:-3}
command -v ninja >/dev/null || { echo "no ninja: skipped"; exit 0; }
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target clvault pagegen panelgen >/dev/null)
work=$(mktemp -d "${TMPDIR:-/tmp}/zq-package-bench-XXXXXX")
if [ -n "${ZQ_BENCH_KEEP:-}" ]; then echo "scratch folder: $work"; else trap 'rm -rf "$work"' EXIT; fi
cmake --install "$root/build/default" --prefix "$work/prefix" >/dev/null
bin=$work/prefix/bin
packages=(now)
if [ -n "${ZQ_BENCH_BEFORE:-}" ]; then
  cp -a "$work/prefix" "$work/before"
  package_dir=$(dirname "$(find "$work/before" -name ZqClassArchive.cmake)")
  for file in ZqClassArchive.cmake ZqRunStep.cmake; do
    git -C "$root" show "$ZQ_BENCH_BEFORE:cmake/$file" >"$package_dir/$file"
  done
  packages+=(before)
fi

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.2f\", $1 }"; }

for count in "${sizes[@]}"; do
  dir="$work/$count"
  mkdir -p "$dir/project/src" "$dir/hand"
  python3 - "$dir/project" "$count" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
def class_name(i):
    return "Shape%06d" % i
units = []
for i in range(count):
    unit = "unit%06d" % i
    folder = "src/d%04d" % (i // 100)
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    cls = class_name(i)
    base = i // 2 if i else None
    head = "class %s" % cls
    include = ""
    if base is not None:
        head += " : public %s" % class_name(base)
        include = '#include "unit%06d.h"\n' % base
    with open(os.path.join(root, folder, unit + ".h"), "w") as f:
        f.write("// %s.h: generated unit %d.\n#ifndef UNIT%06d_H\n#define UNIT%06d_H\n\n%s\n"
                "/** The class of unit %d. */\n%s {\npublic:\n"
                "    /// Makes one with the given size.\n    %s(int size);\n"
                "    /** Returns the size. */\n    int size() const;\n"
                "    void resize(int size, bool keep = true);\n"
                "    /*@Method Draws it on the given target. */\n    virtual void draw(int target);\n"
                "protected:\n    int count;        ///< How many there are.\n"
                "private:\n    int room;\n    long total;\n};\n\n#endif\n"
                % (unit, i, i, i, include, i, head, cls))
    with open(os.path.join(root, folder, unit + ".cpp"), "w") as f:
        f.write('// %s.cpp\n#include "%s.h"\n\n%s::%s(int size) : count(size), room(0), total(0) {}\n\n'
                "int %s::size() const { return count; }\n\n"
                "void %s::resize(int size, bool keep) {\n    if (!keep)\n        total = 0;\n    count = size;\n}\n\n"
                "/// Draws nothing yet.\nvoid %s::draw(int target) {\n    room = target;\n}\n"
                % (unit, unit, cls, cls, cls, cls, cls))
    units.append(folder + "/" + unit)
with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
    f.write("cmake_minimum_required(VERSION 3.21)\nproject(bench NONE)\nfind_package(zq REQUIRED)\n"
            "zq_class_archive(TARGET docs ENVIRONMENT proj HTML classes.html UNITS\n")
    for unit in units:
        f.write("    %s\n" % unit)
    f.write(")\n")
PY
  find "$dir/project/src" -type f -exec cp -p -t "$dir/hand" {} +
  for ((i = 0; i < count; i++)); do printf 'unit%06d\n' "$i"; done >"$dir/units.txt"
  mb=$(find "$dir/project/src" -type f -printf "%s\n" | awk "{ s += \$1 } END { printf \"%.1f\", s / 1e6 }")

  # package <name> <prefix>: one round of the package installed in
  # <prefix>, from no build folder; its times go to times.<name>.
  package() {
    local name=$1 prefix=$2 start configure full again none touched
    rm -rf "$dir/build"
    start=$(now)
    cmake -S "$dir/project" -B "$dir/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$dir/configure.log"
    configure=$(calc "$(now) - $start")
    start=$(now)
    ninja -C "$dir/build" >"$dir/build.log"
    full=$(calc "$(now) - $start")
    start=$(now)
    cmake "$dir/build" >"$dir/configure.log"
    again=$(calc "$(now) - $start")
    start=$(now)
    ninja -C "$dir/build" >"$dir/none.log"
    none=$(calc "$(now) - $start")
    grep -q "no work to do" "$dir/none.log" || echo "WARNING: the build with nothing changed ran steps ($name)"
    touch "$dir/project/src/d0001/unit000150.h"
    start=$(now)
    ninja -C "$dir/build" >"$dir/touched.log"
    touched=$(calc "$(now) - $start")
    echo "$configure $full $again $none $touched" >>"$dir/times.$name"
    # The same outputs as the tools by hand.
    differ=""
    cmp -s "$dir/hand/proj.env" "$dir/build/docs/proj.env" || differ="$differ proj.env"
    cmp -s "$dir/hand/classes.out" "$dir/build/classes.html" || differ="$differ the page"
    for doc in "$dir"/hand/*.doc; do
      cmp -s "$doc" "$dir/build/docs/${doc##*/}" || { differ="$differ ${doc##*/}"; break; }
    done
    [ -z "$differ" ] || echo "OUTPUTS DIFFER ($name):$differ" | tee -a "$dir/differ"
  }

  # Alternating rounds of the tools by hand and the package, each from
  # scratch (no output of a run before); the medians count.
  : >"$dir/times.hand"
  for package in "${packages[@]}"; do : >"$dir/times.$package"; done
  rm -f "$dir/differ"
  for ((round = 1; round <= rounds; round++)); do
    find "$dir/hand" -maxdepth 1 \( -name '*.arc' -o -name '*.doc' -o -name 'proj.*' -o -name classes.out \) -delete
    start=$(now)
    (
      cd "$dir/hand"
      cp ../units.txt proj.env
      "$bin/clvault" -j proj >/dev/null
      "$bin/clvault" -j -d -m -e proj >/dev/null
      cp "$work/prefix/share/zq/pagegen/html.def" word.def
      "$bin/pagegen" '*.doc' >/dev/null
    )
    calc "$(now) - $start" >>"$dir/times.hand"
    echo >>"$dir/times.hand"
    package now "$work/prefix"
    [ "${#packages[@]}" -gt 1 ] && package before "$work/before"
  done
  median() { cut -d' ' -f"$2" "$dir/times.$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  hand=$(median hand 1)
  for package in "${packages[@]}"; do
    configure=$(median "$package" 1) full=$(median "$package" 2) again=$(median "$package" 3)
    none=$(median "$package" 4) touched=$(median "$package" 5)
    printf '%6d units, %s MB (medians of %d rounds): by hand %ss; package (%s): configure %ss, full build %ss (%s x by hand; with the configuration %s x), configure again %ss, nothing changed %ss, one header touched %ss\n' \
      "$count" "$mb" "$rounds" "$hand" "$package" "$configure" "$full" "$(calc "$full / $hand")" \
      "$(calc "($configure + $full) / $hand")" "$again" "$none" "$touched"
  done
  [ -e "$dir/differ" ] && echo "$count units: the outputs differ from those of the tools by hand (see above)"
  [ -n "${ZQ_BENCH_KEEP:-}" ] || rm -rf "$dir"
done
