#!/usr/bin/env bash
# Measures the whole tool's colours, pages and exports, wall time and peak memory (GNU time's
# maximum resident size), on the same input as the other comparisons (lines of 60 characters,
# standard.flf):
#   colours  --color rainbow1 (terminal colours) and --color rainbow1 --html, on SIZES;
#   exports  --color rainbow1 --export png|svg|pdf of 100 KB (PNG in a font of 4 pixels, since
#            100 KB of lettering at 16 pixels would be a picture of 2.7 gigapixels, which is
#            refused).
#
# Usage: bench/colour_memory.sh [GLYFOR_LETTER [OLD_GLYFOR_LETTER]]
#   GLYFOR_LETTER      the built tool (default: build/tools/glyfor-letter)
#   OLD_GLYFOR_LETTER  an earlier build, measured on the colour runs for comparison
# Environment: SIZES (default "1000000"; add 10000000 for the growth per tenfold input).
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/tools/glyfor-letter}
old=${2:-}
sizes=${SIZES:-1000000}
font=/usr/share/figlet/standard.flf
[ -e "$tool" ] || { echo "not found: $tool" >&2; exit 1; }
[ -e "$font" ] || { echo "not found: $font (apt-get install figlet)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/input.sh

measure() {  # LABEL COMMAND...: one line of wall seconds and peak MiB
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "$label: failed: $(cat "$work/err")" >&2; return 1; }
  read -r wall kib <"$work/time"
  printf '%-58s %8.2f s %8.1f MiB\n' "$label" "$wall" "$(echo "$kib / 1024" | bc -l)"
}

for size in $sizes; do
  make_input "$size" >"$work/in"
  for build in "$tool" $old; do
    measure "$(basename "$build") --color rainbow1, $size chars" \
      sh -c "'$build' -f '$font' --color rainbow1 --color-mode always <'$work/in'"
    measure "$(basename "$build") --color rainbow1 --html, $size chars" \
      sh -c "'$build' -f '$font' --color rainbow1 --html <'$work/in'"
  done
done

make_input 100000 >"$work/in"
for format in png svg pdf; do
  size=16
  [ "$format" = png ] && size=4
  measure "--export $format (font size $size), 100000 chars" \
    sh -c "'$tool' -f '$font' --color rainbow1 --export $format '$work/out.$format' --export-size $size <'$work/in'"
  printf '%-58s %8s bytes\n' "  file" "$(stat -c %s "$work/out.$format")"
done
