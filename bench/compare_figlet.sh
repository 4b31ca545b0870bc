#!/usr/bin/env bash
# Measures the whole glyfor-letter process against figlet in one run, on the same font and input:
#   figlet's layout  1 MB of 60-character lines with figlet's own options (-w 100000, and -k,
#           -W), both programs given the same arguments: the outputs compared byte for byte,
#           the speed as the median of RUNS runs, glyfor-letter's peak memory;
#   speed   1 MB of 60-character lines in the program's own layout (--classic-layout) in
#           smushing, kerning and full width, median of RUNS runs each (the runs of both
#           programs interleaved, so that both see the same machine);
#   growth  glyfor-letter's least processor time for 100 KB, 1 MB and 10 MB on one thread, the
#           sizes taking turns (the empty and the 100 KB runs 5 times as often and the 1 MB runs 3
#           times, being short), and the ratio per tenfold input;
#   memory  glyfor-letter's peak resident memory for 1 MB and 10 MB of 60-character lines, and for
#           one line of LONG_LINE characters next to the size of its own output.
#
# Usage: bench/compare_figlet.sh [GLYFOR_LETTER]
#   GLYFOR_LETTER  the built tool (default: build/tools/glyfor-letter, a Release build)
# Environment: FONT (default /usr/share/figlet/standard.flf), RUNS (default 5), LONG_LINE
# (default 1000000).
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/tools/glyfor-letter}
font=${FONT:-/usr/share/figlet/standard.flf}
runs=${RUNS:-5}
long_line=${LONG_LINE:-1000000}

for need in "$tool" "$font"; do
  [ -e "$need" ] || { echo "not found: $need" >&2; exit 1; }
done
command -v figlet >/dev/null || { echo "figlet is not installed (apt-get install figlet)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. bench/input.sh
: >"$work/empty.txt"
make_input 100000 >"$work/100k.txt"
make_input 1000000 >"$work/1m.txt"
make_input 10000000 >"$work/10m.txt"
awk -v n="$long_line" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "%c", 33 + int(rand() * 94); printf "\n" }' \
  >"$work/line.txt"

python3 - "$tool" "$font" "$runs" "$work" <<'PY'
import os, statistics, subprocess, sys, time

sys.path.insert(0, "bench")
from timing import run  # noqa: E402

tool, font, runs, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
MODES = [  # name, glyfor-letter options, figlet options
    ("smushing", ["--hspring", "-1"], []),
    ("kerning", ["--kerning"], ["-k"]),
    ("full width", ["--full-width"], ["-W"]),
]

def peak_mib(command, path, out=os.devnull):
    """Peak resident memory of one run, as /usr/bin/time reports it: the resource usage that
    wait4 gives here would count this script's own memory, which the child shares until exec."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdin=open(path, "rb"),
                            stdout=open(out, "wb"), stderr=subprocess.PIPE, check=True)
    return int(result.stderr.decode().strip().splitlines()[-1]) / 1024

def glyfor(options):
    return [tool, "--classic-layout", "-f", font] + options

def figlet(options):
    return ["figlet", "-w", "100000", "-f", font] + options

def median_runs(commands, path, count=runs):
    """Median wall and processor seconds of each command, the runs of all of them interleaved."""
    for command in commands:
        run(command, path)  # warm-up: the files in the cache
    times = [[] for _ in commands]
    for _ in range(count):
        for i, command in enumerate(commands):
            times[i].append(run(command, path))
    return [(statistics.median(w for w, _ in t), statistics.median(c for _, c in t)) for t in times]

def least_times(command, repeats):
    """The least processor seconds of the runs of command on each input of repeats (input: runs
    in each round), the rounds taking the inputs in turn."""
    for size in repeats:
        run(command, f"{work}/{size}.txt")  # warm-up: the files in the cache
    times = {size: [] for size in repeats}
    for _ in range(runs):
        for size, count in repeats.items():
            times[size] += [run(command, f"{work}/{size}.txt")[1] for _ in range(count)]
    return [min(times[size]) for size in repeats]

print(f"font {os.path.basename(font)}; median of {runs} runs; whole processes, output to /dev/null")
print()
print("figlet's own layout, 1 MB of 60-character lines, the same arguments to both programs")
print("(seconds as wall / processor; peak resident memory of glyfor-letter):")
print(f"  {'options':<16} {'figlet':>15} {'glyfor-letter':>15} {'faster':>13} {'identical':>10} {'MiB':>6}")
for options in (["-w", "100000"], ["-w", "100000", "-k"], ["-w", "100000", "-W"]):
    same_f = ["figlet", "-f", font] + options
    same_g = [tool, "-f", font] + options
    run(same_f, f"{work}/1m.txt", f"{work}/figlet.out")
    run(same_g, f"{work}/1m.txt", f"{work}/glyfor.out")
    with open(f"{work}/figlet.out", "rb") as a, open(f"{work}/glyfor.out", "rb") as b:
        identical = "yes" if a.read() == b.read() else "NO"
    (wf, cf), (wg, cg) = median_runs([same_f, same_g], f"{work}/1m.txt")
    peak = peak_mib(same_g, f"{work}/1m.txt")
    print(f"  {' '.join(options):<16} {wf:7.3f} / {cf:5.3f} {wg:7.3f} / {cg:5.3f}"
          f" {wf / wg:5.1f}x / {cf / cg:4.1f}x {identical:>10} {peak:6.1f}")
print()
print("The program's own layout (--classic-layout), 1 MB of 60-character lines (seconds as wall /")
print("processor):")
print(f"  {'mode':<11} {'figlet':>15} {'glyfor-letter':>15} {'faster':>13}")
for name, g, f in MODES:
    (wf, cf), (wg, cg) = median_runs([figlet(f), glyfor(g)], f"{work}/1m.txt")
    print(f"  {name:<11} {wf:7.3f} / {cf:5.3f} {wg:7.3f} / {cg:5.3f} {wf / wg:5.1f}x / {cf / cg:4.1f}x")

print()
print("Growth of glyfor-letter's processor time per tenfold input (60-character lines, --threads 1,")
print("as by default), the least time of the runs of each size; 'net': the ratios less the run on an")
print("empty input (process start-up and font loading):")
print(f"  {'mode':<11} {'empty':>7} {'100 KB':>8} {'1 MB':>8} {'10 MB':>8} {'x10':>6} {'x10':>6}"
      f" {'net x10':>8} {'net x10':>8}")
# On a shared machine a run only ever takes longer than the program needs, by whatever else the
# machine does meanwhile, in spells: each size is taken at the least time of its runs, the sizes
# take turns, so that a slow spell does not fall on one size alone, and the short runs, at the
# mercy of one preemption or one cold cache, are repeated more often.
REPEATS = {"empty": 5, "100k": 5, "1m": 3, "10m": 1}
for name, g, _ in MODES:
    t = least_times(glyfor(g + ["--threads", "1"]), REPEATS)
    net = [x - t[0] for x in t]
    print(f"  {name:<11} {t[0]:6.4f}s {t[1]:7.3f}s {t[2]:7.3f}s {t[3]:7.3f}s {t[2] / t[1]:6.1f}"
          f" {t[3] / t[2]:6.1f} {net[2] / net[1]:8.1f} {net[3] / net[2]:8.1f}")

# The same font printing right to left (its header's print direction set to 1): a line is then
# placed once it has ended, so its codes wait in memory.
rtl_font = f"{work}/right-to-left.flf"
with open(font, "rb") as source:
    header, rest = source.read().split(b"\n", 1)
fields = header.split(b" ")
if len(fields) >= 7:
    fields[6] = b"1"
with open(rtl_font, "wb") as target:
    target.write(b" ".join(fields) + b"\n" + rest)

print()
print("Peak resident memory of glyfor-letter (MiB); one line read left to right and right to left:")
print(f"  {'mode':<11} {'1 MB':>7} {'10 MB':>7} {'one line':>9} {'its output':>11} {'over it':>8}"
      f" {'RTL line':>9} {'over it':>8}")
for name, g, _ in MODES:
    peaks = [peak_mib(glyfor(g), f"{work}/{size}.txt") for size in ("1m", "10m")]
    out = f"{work}/line.out"
    line_peak = peak_mib(glyfor(g), f"{work}/line.txt", out)
    output = os.path.getsize(out) / 2**20
    rtl_peak = peak_mib(glyfor(g)[:2] + ["-f", rtl_font] + g, f"{work}/line.txt", out)
    rtl_output = os.path.getsize(out) / 2**20
    os.remove(out)
    print(f"  {name:<11} {peaks[0]:7.1f} {peaks[1]:7.1f} {line_peak:9.1f} {output:11.1f} {line_peak - output:8.1f}"
          f" {rtl_peak:9.1f} {rtl_peak - rtl_output:8.1f}")
PY
