#!/usr/bin/env bash
# Measures the whole tool's colours, pages and exports, time and peak memory (GNU time's maximum
# resident size), on the same input as the other comparisons (lines of 60 characters,
# standard.flf), against toilet on the same text with the same font:
#   colours  --color rainbow1 (terminal colours) against toilet --gay, and --color rainbow1
#            --html against toilet --gay -E html, at figlet's width of 80 columns and with
#            -w 100000 for both (every input line one big line), on SIZES; the runs of the
#            programs interleaved, each figure the least of RUNS runs;
#   growth   glyfor-letter's processor time and peak memory per tenfold input (the first and the
#            last of SIZES);
#   exports  --color rainbow1 --export png|svg|pdf of 100 KB (PNG in a font of 4 pixels, since
#            100 KB of lettering at 16 pixels would be a picture of 2.7 gigapixels, which is
#            refused), the least of RUNS runs.
#
# Usage: bench/colour_memory.sh [GLYFOR_LETTER [OLD_GLYFOR_LETTER]]
#   GLYFOR_LETTER      the built tool (default: build/tools/glyfor-letter)
#   OLD_GLYFOR_LETTER  an earlier build, measured on the colour runs for comparison
# Environment: SIZES (default "1000000 10000000"), RUNS (default 3), TOILET_SIZES (the sizes
# toilet runs on, default 1000000: toilet takes about a minute for 10 MB).
# Needs toilet (apt-get install toilet), figlet's fonts (apt-get install figlet) and GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/tools/glyfor-letter}
old=${2:-}
sizes=${SIZES:-1000000 10000000}
toilet_sizes=${TOILET_SIZES:-1000000}
runs=${RUNS:-3}
font=/usr/share/figlet/standard.flf
[ -e "$tool" ] || { echo "not found: $tool" >&2; exit 1; }
[ -e "$font" ] || { echo "not found: $font (apt-get install figlet)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "not found: /usr/bin/time (apt-get install time)" >&2; exit 1; }
command -v toilet >/dev/null ||
  { echo "not found: toilet, the peer the colours are measured against (apt-get install toilet)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/input.sh

# run KEY COMMAND...: runs it once with its output thrown away, keeping in $work/KEY.best the
# least wall and processor seconds seen and the largest peak KiB.
run() {
  local key=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "$key: failed: $(cat "$work/err")" >&2; exit 1; }
  local wall user sys kib
  read -r wall user sys kib <"$work/time"
  local cpu
  cpu=$(echo "$user + $sys" | bc -l)
  if [ -e "$work/$key.best" ]; then
    local bw bc bk
    read -r bw bc bk <"$work/$key.best"
    wall=$(echo "if ($wall < $bw) $wall else $bw" | bc -l)
    cpu=$(echo "if ($cpu < $bc) $cpu else $bc" | bc -l)
    kib=$(( kib > bk ? kib : bk ))
  fi
  echo "$wall $cpu $kib" >"$work/$key.best"
}
best() { cat "$work/$1.best"; }
label() { local w=${1#-w }; echo "${w:-80}"; }  # the width as a number

glyfor_cmd() {  # BUILD FORM WIDTH
  local form=--color-mode\ always
  [ "$2" = html ] && form=--html
  echo "'$1' $3 -f '$font' --color rainbow1 $form <'$work/in'"
}
toilet_cmd() {  # FORM WIDTH
  local form=
  [ "$1" = html ] && form="-E html"
  echo "toilet --gay $form $2 -d /usr/share/figlet -f standard <'$work/in'"
}

printf 'Least of %s runs; seconds as wall / processor (user and system); peak resident memory.\n' "$runs"
printf '%-8s %-9s %-6s %-22s %7s %18s %7s %7s\n' size width form glyfor-letter MiB toilet MiB faster
for size in $sizes; do
  make_input "$size" >"$work/in"
  with_toilet=no
  for t in $toilet_sizes; do [ "$t" = "$size" ] && with_toilet=yes; done
  for width in "" "-w 100000"; do
    for form in ansi html; do
      key="$size$width$form"
      key=${key// /_}
      rm -f "$work"/*.best
      for ((r = 0; r < runs; r++)); do
        run new sh -c "$(glyfor_cmd "$tool" $form "$width")"
        if [ -n "$old" ]; then run old sh -c "$(glyfor_cmd "$old" $form "$width")"; fi
        if [ $with_toilet = yes ]; then run toilet sh -c "$(toilet_cmd $form "$width")"; fi
      done
      read -r gw gc gk < <(best new)
      echo "$gc $gk" >"$work/$key.glyfor"
      line=$(printf '%-8s %-9s %-6s %9.3f / %8.3f %7.1f' "$size" "$(label "$width")" "$form" "$gw" "$gc" \
        "$(echo "$gk / 1024" | bc -l)")
      if [ $with_toilet = yes ]; then
        read -r tw tc tk < <(best toilet)
        line+=$(printf ' %8.3f / %7.3f %7.1f %6.1fx' "$tw" "$tc" "$(echo "$tk / 1024" | bc -l)" \
          "$(echo "$tc / $gc" | bc -l)")
      fi
      echo "$line"
      if [ -n "$old" ]; then
        read -r ow oc ok < <(best old)
        printf '%-8s %-9s %-6s %9.3f / %8.3f %7.1f   (%s)\n' "$size" "$(label "$width")" "$form" \
          "$ow" "$oc" "$(echo "$ok / 1024" | bc -l)" "$old"
      fi
    done
  done
done

first=${sizes%% *}
last=${sizes##* }
if [ "$first" != "$last" ]; then
  echo
  echo "glyfor-letter from $first to $last characters (processor time, peak memory):"
  for width in "" "-w 100000"; do
    for form in ansi html; do
      read -r c1 k1 <"$work/$(k="$first$width$form"; echo "${k// /_}").glyfor"
      read -r c2 k2 <"$work/$(k="$last$width$form"; echo "${k// /_}").glyfor"
      printf '  width %-7s %-5s %7.3f s -> %7.3f s: %5.1f times; %5.1f -> %5.1f MiB\n' \
        "$(label "$width")" "$form" "$c1" "$c2" "$(echo "$c2 / $c1" | bc -l)" \
        "$(echo "$k1 / 1024" | bc -l)" "$(echo "$k2 / 1024" | bc -l)"
    done
  done
fi

echo
echo "Exports of 100000 characters (--color rainbow1):"
make_input 100000 >"$work/in"
for format in png svg pdf; do
  size=16
  [ "$format" = png ] && size=4
  rm -f "$work"/*.best
  for ((r = 0; r < runs; r++)); do
    run export sh -c "'$tool' -f '$font' --color rainbow1 --export $format '$work/out.$format' --export-size $size <'$work/in'"
  done
  read -r ew ec ek < <(best export)
  printf '  --export %s --export-size %-3s %8.3f / %7.3f s %7.1f MiB %10s bytes\n' "$format" "$size" \
    "$ew" "$ec" "$(echo "$ek / 1024" | bc -l)" "$(stat -c %s "$work/out.$format")"
done
