#!/usr/bin/env bash
# Times the whole glyfor-letter process against figlet on the same font and input, for several
# input sizes, and prints a table. Uses hyperfine when it is installed, a timing loop otherwise.
#
# Usage: bench/compare_figlet.sh [GLYFOR_LETTER] [SIZE ...]
#   GLYFOR_LETTER  the built tool (default: build/tools/glyfor-letter)
#   SIZE           input sizes in characters (default: 1000 10000 100000 1000000)
# Environment: FONT (default /usr/share/figlet/standard.flf), RUNS (timed runs per size for the
# timing loop, default 5; the best run counts).
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/tools/glyfor-letter}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000 1000000)
font=${FONT:-/usr/share/figlet/standard.flf}
runs=${RUNS:-5}

for need in "$tool" "$font"; do
  [ -e "$need" ] || { echo "not found: $need" >&2; exit 1; }
done
command -v figlet >/dev/null || { echo "figlet is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Printable ASCII words in lines of about 60 characters, the same text on every run.
make_input() {
  awk -v n="$1" 'BEGIN {
    srand(12345); out = 0; line = 0
    while (out < n) {
      if (line >= 60) { printf "\n"; out++; line = 0; continue }
      if (line > 0) { printf " "; out++; line++ }
      len = 1 + int(rand() * 9)
      for (i = 0; i < len && out < n; i++) { printf "%c", 33 + int(rand() * 94); out++; line++ }
    }
    printf "\n"
  }'
}

# "WALL CPU": the best wall-clock seconds and the best processor seconds (user + system) of the
# runs of one command reading the input file. The processor time is the steadier figure on a
# shared machine.
time_command() {
  local input=$1; shift
  if command -v hyperfine >/dev/null; then
    hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/h.json" \
      "$(printf '%q ' "$@") < $(printf '%q' "$input") > /dev/null" >/dev/null
    python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("%.4f %.4f" % (r["min"], r["user"] + r["system"]))' "$work/h.json"
    return
  fi
  # Each run's own processor time, from wait4, to the microsecond: the shell's "time" rounds to
  # milliseconds, as long as a small input takes.
  python3 - "$runs" "$input" "$@" <<'PY'
import os, sys, time
runs, path, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
def run():
    with open(path, "rb") as stdin, open(os.devnull, "wb") as null:
        actions = [(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                   (os.POSIX_SPAWN_DUP2, null.fileno(), 1)]
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(command))
    return wall, usage.ru_utime + usage.ru_stime
run()  # warm-up
times = [run() for _ in range(runs)]
print("%.4f %.4f" % (min(w for w, _ in times), min(c for _, c in times)))
PY
}

# The outputs differ by design (each has its own layout rules); a run that fails or prints
# nothing would make the timing meaningless.
make_input 1000 >"$work/check.txt"
for cmd in "$tool -f $font" "figlet -w 100000 -f $font"; do
  lines=$($cmd <"$work/check.txt" | wc -l)
  [ "$lines" -gt 0 ] || { echo "no output from: $cmd" >&2; exit 1; }
done

echo "font: $font; best of $runs runs$(command -v hyperfine >/dev/null && echo ' (hyperfine)');" \
  "seconds as wall/cpu"
printf '%10s %16s %16s %16s %10s %10s\n' chars figlet glyfor "glyfor -1" "vs figlet" "x10 step"
previous=""
for size in "${sizes[@]}"; do
  make_input "$size" >"$work/in.txt"
  read -r w_figlet c_figlet < <(time_command "$work/in.txt" figlet -w 100000 -f "$font")
  read -r w_glyfor c_glyfor < <(time_command "$work/in.txt" "$tool" -f "$font")
  read -r w_smush c_smush < <(time_command "$work/in.txt" "$tool" -f "$font" --hspring -1)
  ratio=$(awk -v a="$c_glyfor" -v b="$c_figlet" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  step=-
  if [ -n "$previous" ]; then
    step=$(awk -v a="$c_glyfor" -v b="$previous" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  fi
  printf '%10s %16s %16s %16s %10s %10s\n' "$size" "$w_figlet/$c_figlet" "$w_glyfor/$c_glyfor" \
    "$w_smush/$c_smush" "$ratio" "$step"
  previous=$c_glyfor
done
echo "vs figlet: glyfor cpu time / figlet cpu time (at most 1 wanted);" \
  "x10 step: glyfor cpu time / its cpu time at the previous size (at most 11 wanted for 10x input)"
