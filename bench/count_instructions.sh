#!/usr/bin/env bash
# Instructions per input character of whole glyfor-letter processes (callgrind), start-up
# included: 100,000 characters of bench/input.sh's text, in the program's own layout, with
# standard, big and, where the folders hold them, Colossal, Univers and ANSI Shadow, in
# smushing, kerning and full width. Instruction counts do not drift with the machine's load.
#   bench/count_instructions.sh GLYFOR_LETTER [FONT_FOLDER ...]
set -euo pipefail
tool=${1:?glyfor-letter}
shift
folders=(/usr/share/figlet "$@")
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$0")/.."
. bench/input.sh
chars=100000
make_input "$chars" >"$work/input.txt"

modes=("smushing:--hspring -1" "kerning:--kerning" "full width:--full-width")
printf '  %-12s %-11s %10s\n' font mode "instr/char"
for name in standard big Colossal Univers "ANSI Shadow"; do
  font=
  for folder in "${folders[@]}"; do
    [ -f "$folder/$name.flf" ] && { font="$folder/$name.flf"; break; }
  done
  [ -n "$font" ] || continue
  for entry in "${modes[@]}"; do
    mode=${entry%%:*}
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
      "$tool" -f "$font" ${entry#*:} <"$work/input.txt" >/dev/null 2>"$work/cg.err"
    total=$(sed -n 's/^summary: //p' "$work/cg.out")
    printf '  %-12s %-11s %10d\n' "$name" "$mode" $((total / chars))
  done
done
