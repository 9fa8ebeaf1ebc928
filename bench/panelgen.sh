#!/usr/bin/env bash
# Benchmark of panelgen: converts a generated script of 1,000 and of 5,000
# dialogs (20 controls each, a group box of radio buttons among them) and
# reports the time and the dialogs per second of each. The time per dialog
# at 5,000 must stay within 1.3 times that at 1,000 (linear cost); the
# script fails otherwise. Each size is converted three times from scratch
# and the best time counts.
#
#   bench/panelgen.sh [path to panelgen]   (default: the "default" preset's build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/default/tools/panelgen/panelgen}
if [ ! -x "$program" ]; then
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target panelgen >/dev/null)
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_script() {
  awk -v n="$1" 'BEGIN {
    for (d = 1; d <= n; d++) {
      printf "D%05d DIALOG DISCARDABLE 0, 0, 240, 200\r\n", d
      printf "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\r\nCAPTION \"Dialog %d\"\r\nBEGIN\r\n", d
      printf "    LTEXT \"Name:\", IDC_NAME_LABEL, 10, 10, 40, 10\r\n"
      printf "    EDITTEXT IDC_NAME, 55, 8, 120, 12, ES_LEFT | WS_BORDER\r\n"
      printf "    RTEXT \"Notes:\", IDC_NOTES_LABEL, 10, 25, 40, 10\r\n"
      printf "    EDITTEXT IDC_NOTES, 55, 24, 120, 30, ES_MULTILINE | WS_VSCROLL\r\n"
      printf "    GROUPBOX \"Colour\", IDC_COLOUR, 10, 60, 70, 50\r\n"
      printf "    RADIOBUTTON \"Red\", IDC_RED, 15, 70, 55, 10\r\n"
      printf "    RADIOBUTTON \"Green\", IDC_GREEN, 15, 82, 55, 10\r\n"
      printf "    RADIOBUTTON \"Blue\", IDC_BLUE, 15, 94, 55, 10\r\n"
      printf "    CHECKBOX \"Toolbar\", IDC_TOOLBAR, 90, 70, 70, 10\r\n"
      printf "    CONTROL \"Status bar\", IDC_STATUSBAR, \"button\", BS_AUTOCHECKBOX | WS_TABSTOP, 90, 82, 70, 10\r\n"
      printf "    COMBOBOX IDC_FONT, 185, 72, 50, 60, CBS_DROPDOWNLIST | WS_VSCROLL\r\n"
      printf "    COMBOBOX IDC_SIZE, 185, 88, 50, 60, CBS_DROPDOWN\r\n"
      printf "    LISTBOX IDC_FILES, 10, 120, 80, 30, WS_VSCROLL | WS_BORDER\r\n"
      printf "    SCROLLBAR IDC_SCALE, 100, 120, 80, 10, SBS_HORIZ\r\n"
      printf "    CONTROL \"\", IDC_PATH, \"edit\", ES_RIGHT | WS_BORDER, 100, 135, 80, 12\r\n"
      printf "    CTEXT \"Preview\", 101, 185, 8, 50, 10, WS_BORDER\r\n"
      printf "    PUSHBUTTON \"Help\", 9, 100, 180, 40, 14\r\n"
      printf "    CONTROL \"ColorButton\", IDC_PICK, \"button\", WS_TABSTOP, 185, 160, 50, 14\r\n"
      printf "    DEFPUSHBUTTON \"OK\", IDOK, 150, 180, 40, 14\r\n"
      printf "    PUSHBUTTON \"Cancel\", IDCANCEL, 195, 180, 40, 14\r\n"
      printf "END\r\n\r\n"
    }
  }' > "$2"
}

# Prints the best of three conversions of n dialogs, in seconds.
best_time() {
  local n=$1 best=""
  make_script "$n" "$work/bench$n.dlg"
  for run in 1 2 3; do
    local dir="$work/run$n-$run"
    mkdir "$dir"
    cp "$root/tools/panelgen/share/dlgtmpl.h" "$root/tools/panelgen/share/dlgtmpl.cpp" "$work/bench$n.dlg" "$dir/"
    local start end
    start=$(date +%s.%N)
    (cd "$dir" && "$program" "bench$n" >/dev/null)
    end=$(date +%s.%N)
    local files
    files=$(ls "$dir"/d0*.h | wc -l)
    [ "$files" -eq "$n" ] || { echo "expected $n headers, found $files" >&2; exit 1; }
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    rm -rf "$dir"
  done
  echo "$best"
}

t1=$(best_time 1000)
t5=$(best_time 5000)
awk -v t1="$t1" -v t5="$t5" 'BEGIN {
  printf "1000 dialogs: %.3f s, %.0f dialogs/s, %.1f us per dialog\n", t1, 1000 / t1, t1 / 1000 * 1e6
  printf "5000 dialogs: %.3f s, %.0f dialogs/s, %.1f us per dialog\n", t5, 5000 / t5, t5 / 5000 * 1e6
  ratio = (t5 / 5000) / (t1 / 1000)
  printf "time per dialog at 5000 / at 1000: %.2f (limit 1.30)\n", ratio
  exit ratio > 1.3
}'
