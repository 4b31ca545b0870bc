#!/usr/bin/env bash
# Start-up and font loading of whole processes, builds of glyfor-letter against each other and
# against figlet, the runs of the programs taking turns so that all see the same machine:
#   start-up  lettering "Hello" with standard.flf: the least wall and processor time of 20 * RUNS
#             runs of each program;
#   loading   lettering "Hello" with every .flf font of /usr/share/figlet and the folders: for
#             each font the least wall and processor time of RUNS runs of each program, added up
#             (a font any of the programs refuses is left out of all).
# With INSTRUCTIONS=1, also the instructions of each program (callgrind, whole process) for the
# start-up and, added up, for the loading.
#
# Usage: bench/compare_loading.sh GLYFOR_LETTER... [FONT_FOLDER...]
#   GLYFOR_LETTER  one or more builds of the tool (say main's and a branch's)
#   FONT_FOLDER    folders of further fonts (npm figlet's, say: `npm pack figlet`, package/fonts)
# Environment: RUNS (default 5), INSTRUCTIONS (default 0).
set -euo pipefail
cd "$(dirname "$0")/.."

tools=()
folders=(/usr/share/figlet)
for arg in "$@"; do
  if [ -d "$arg" ]; then folders+=("$arg"); else tools+=("$arg"); fi
done
[ "${#tools[@]}" -gt 0 ] || tools=(build/tools/glyfor-letter)
for tool in "${tools[@]}"; do [ -x "$tool" ] || { echo "not found: $tool" >&2; exit 1; }; done
command -v figlet >/dev/null || { echo "figlet is not installed (apt-get install figlet)" >&2; exit 1; }
if [ "${INSTRUCTIONS:-0}" = 1 ] && ! command -v valgrind >/dev/null; then
  echo "INSTRUCTIONS=1 needs valgrind" >&2
  exit 1
fi

python3 - "${RUNS:-5}" "${INSTRUCTIONS:-0}" "${#tools[@]}" "${tools[@]}" "${folders[@]}" <<'PY'
import glob, os, re, subprocess, sys

sys.path.insert(0, "bench")
from timing import run  # noqa: E402

runs, instructions, count = int(sys.argv[1]), sys.argv[2] == "1", int(sys.argv[3])
tools, folders = sys.argv[4:4 + count], sys.argv[4 + count:]
programs = [("figlet", "figlet")] + [(tool, os.path.abspath(tool)) for tool in tools]
names = ["figlet"] + [f"glyfor-letter {i + 1}" for i in range(len(tools))]
for i, tool in enumerate(tools):
    print(f"glyfor-letter {i + 1}: {tool}")

def timed(font, turns):
    """The least wall and processor seconds of each program, the programs taking turns; None
    when one of them refuses the font."""
    best = [[float("inf"), float("inf")] for _ in programs]
    for _ in range(turns):
        for i, (_, path) in enumerate(programs):
            result = run([path, "-f", font, "Hello"], os.devnull, check=False)
            if result is None:
                return None
            best[i] = [min(best[i][0], result[0]), min(best[i][1], result[1])]
    return best

def counted(path, font):
    """Instructions of the whole process (callgrind)."""
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                          path, "-f", font, "Hello"], capture_output=True, text=True).stderr
    return int(re.search(r"Collected : ([\d,]+)", out).group(1).replace(",", ""))

def table(title, figures):
    print(title)
    print(f"  {'':<16} {'wall ms':>10} {'processor ms':>13}" +
          (f" {'instructions':>14}" if instructions else "") + f" {'wall/figlet':>12}")
    for i, name in enumerate(names):
        wall, cpu = figures[i][0] * 1000, figures[i][1] * 1000
        line = f"  {name:<16} {wall:10.2f} {cpu:13.2f}"
        if instructions:
            line += f" {figures[i][2]:14,}"
        print(line + f" {figures[i][0] / figures[0][0]:12.2f}")

standard = os.path.join("/usr/share/figlet", "standard.flf")
for _, path in programs:  # warm-up: the files in the cache
    run([path, "-f", standard, "Hello"], os.devnull)
startup = timed(standard, 20 * runs)
if instructions:
    for i, (_, path) in enumerate(programs):
        startup[i].append(counted(path, standard))
print()
table(f'Start-up, lettering "Hello" with standard.flf (least of {20 * runs} runs each):', startup)

fonts = sorted(p for folder in folders for p in glob.glob(os.path.join(folder, "*.flf")))
totals = [[0.0, 0.0, 0] for _ in programs]
refused = 0
for font in fonts:
    best = timed(font, runs)
    if best is None:
        refused += 1
        continue
    for i, (_, path) in enumerate(programs):
        totals[i][0] += best[i][0]
        totals[i][1] += best[i][1]
        if instructions:
            totals[i][2] += counted(path, font)
print()
table(f'Loading, lettering "Hello" with each of {len(fonts) - refused} fonts ({refused} that a '
      f"program refuses left out), least of {runs} runs each, in all:", totals)
PY
