#!/usr/bin/env bash
# Letters a sample text with every font present in every mode with two builds of glyfor-letter
# and reports every difference: the check that a change of the engine left its results as they
# were. Fonts: /usr/share/figlet, and every further folder given (npm figlet's fonts, say).
#   bench/compare_builds.sh OLD_GLYFOR_LETTER NEW_GLYFOR_LETTER [FONT_FOLDER ...]
# Exit status 0 when every result, exit status and error output is the same, 1 otherwise.
set -uo pipefail
old=${1:?old glyfor-letter}
new=${2:?new glyfor-letter}
shift 2
folders=(/usr/share/figlet "$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every printable ASCII character, the German ones, a few beyond Latin-1, a blank line, a line
# of blanks and lines of different lengths.
{
  printf ' !"#$%%&'"'"'()*+,-./0123456789:;<=>?@\n'
  printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\n'
  printf '\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f \xe2\x82\xac\xe2\x98\x83 \xc3\xa9\n'
  printf '\n   \nHello, World!\nThe quick brown fox jumps over the lazy dog. 0123456789\n'
  printf '/\\/\\ |_| [] {} <> () __ -- == ||\n'
} > "$work/sample.txt"

modes=(
  ""
  "--hspring -1"
  "--hspring 0"
  "--hspring 2"
  "--kerning"
  "--full-width"
  "--hspring -1 --vspring -1 --no-fitting"
  "--hspring -1 --vspring -2 --no-fitting --mark-lines"
  "--vspring 1 --no-fitting --mark-lines"
  "--hspring -1 --hrules universal"
  "--hspring -1 --hrules hardblank,equal,lowline,hierarchy,pair,bigx"
  "--rtl"
  "--rtl --hspring -1"
  "--reverse --margin 3"
  "--margin 5 --hspring -1"
  "-w 80"
  "-w 80 --color rainbow1 --color-mode always"
)

fonts=0 runs=0 differ=0
while IFS= read -r -d '' font; do
  fonts=$((fonts + 1))
  for mode in "${modes[@]}"; do
    runs=$((runs + 1))
    # shellcheck disable=SC2086
    "$old" -f "$font" $mode < "$work/sample.txt" > "$work/old.out" 2> "$work/old.err"
    oldStatus=$?
    # shellcheck disable=SC2086
    "$new" -f "$font" $mode < "$work/sample.txt" > "$work/new.out" 2> "$work/new.err"
    newStatus=$?
    if [ "$oldStatus" != "$newStatus" ] || ! cmp -s "$work/old.out" "$work/new.out" ||
       ! cmp -s "$work/old.err" "$work/new.err"; then
      differ=$((differ + 1))
      echo "DIFFERS: $font $mode (exit $oldStatus / $newStatus)"
    fi
  done
done < <(find "${folders[@]}" -maxdepth 1 -type f \( -name '*.flf' -o -name '*.tlf' \) -print0 | sort -z)

echo "$fonts fonts x ${#modes[@]} modes: $runs runs, $differ differing"
[ "$differ" -eq 0 ]
