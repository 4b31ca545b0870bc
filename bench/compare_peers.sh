#!/usr/bin/env bash
# Measures the whole glyfor-letter process against its peers in one run, on the same fonts and
# input, the runs of the programs interleaved so that all see the same machine:
#   speed    1 MB of 60-character lines with several fonts in smushing, kerning and full width:
#            glyfor-letter's processor time against figlet's and against the floor, `cat` of
#            glyfor-letter's own output (both net of process start: less the run on an empty
#            input), the least of RUNS runs;
#   start-up lettering "Hello" with standard.flf, glyfor-letter against figlet, the least wall
#            time of 20 * RUNS runs;
#   loading  lettering "Hello" with every font of the font folders, in all, against figlet.
#
# Usage: bench/compare_peers.sh [GLYFOR_LETTER [FONT_FOLDER ...]]
#   GLYFOR_LETTER  the built tool (default: build/tools/glyfor-letter, the README's build)
#   FONT_FOLDER    folders of further fonts (npm figlet's, say: `npm pack figlet` and its
#                  package/fonts); their Colossal, Univers and ANSI Shadow join the speed runs
# Environment: RUNS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${1:-build/tools/glyfor-letter}
shift || true
folders=(/usr/share/figlet "$@")
runs=${RUNS:-5}

[ -e "$tool" ] || { echo "not found: $tool" >&2; exit 1; }
command -v figlet >/dev/null || { echo "figlet is not installed (apt-get install figlet)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. bench/input.sh
: >"$work/empty.txt"
make_input 1000000 >"$work/1m.txt"

python3 - "$tool" "$runs" "$work" "${folders[@]}" <<'PY'
import glob, os, sys

sys.path.insert(0, "bench")
from timing import run  # noqa: E402

tool, runs, work, folders = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
MODES = [  # name, glyfor-letter options, figlet options
    ("smushing", ["--hspring", "-1"], []),
    ("kerning", ["--kerning"], ["-k"]),
    ("full width", ["--full-width"], ["-W"]),
]
SPEED_FONTS = ["standard", "big", "Colossal", "Univers", "ANSI Shadow"]

def find_font(name):
    for folder in folders:
        path = os.path.join(folder, name + ".flf")
        if os.path.exists(path):
            return path
    return None

def least(commands, count=runs):
    """The least processor seconds of each (command, input) pair, the runs interleaved."""
    for command, path in commands:
        run(command, path)  # warm-up: the files in the cache
    best = [float("inf")] * len(commands)
    for _ in range(count):
        for i, (command, path) in enumerate(commands):
            best[i] = min(best[i], run(command, path)[1])
    return best

def figlet(font, options):
    return ["figlet", "-w", "100000", "-f", font] + options

print(f"least processor seconds of {runs} runs; whole processes, output to /dev/null")
print()
print("Speed, 1 MB of 60-character lines: glyfor-letter against figlet, and against cat of its")
print("own output (the floor); 'net': less the run on an empty input:")
print(f"  {'font':<12} {'mode':<11} {'figlet':>8} {'glyfor':>8} {'faster':>7} {'cat':>7}"
      f" {'net glyfor':>10} {'net cat':>8} {'x floor':>8}")
for name in SPEED_FONTS:
    font = find_font(name)
    if font is None:
        continue
    for mode, g, f in MODES:
        glyfor = [tool, "-f", font] + g
        output = f"{work}/out.txt"
        run(glyfor, f"{work}/1m.txt", output)
        fig, gly, cat, gly0, cat0 = least([
            (figlet(font, f), f"{work}/1m.txt"),
            (glyfor, f"{work}/1m.txt"),
            (["cat"], output),
            (glyfor, f"{work}/empty.txt"),
            (["cat"], f"{work}/empty.txt"),
        ])
        os.remove(output)
        net_gly, net_cat = gly - gly0, max(cat - cat0, 1e-4)
        print(f"  {name:<12} {mode:<11} {fig:8.3f} {gly:8.3f} {fig / gly:6.1f}x {cat:7.3f}"
              f" {net_gly:10.3f} {net_cat:8.4f} {net_gly / net_cat:8.1f}")

print()
standard = find_font("standard")
hello = [(["figlet", "-f", standard, "Hello"]), ([tool, "-f", standard, "Hello"])]
for command in hello:
    run(command, f"{work}/empty.txt")
best = [float("inf")] * 2
for _ in range(20 * runs):
    for i, command in enumerate(hello):
        best[i] = min(best[i], run(command, f"{work}/empty.txt")[0])
print(f"Start-up, lettering \"Hello\" with standard.flf (least wall seconds of {20 * runs} runs):")
print(f"  figlet {best[0] * 1000:.2f} ms   glyfor-letter {best[1] * 1000:.2f} ms")

fonts = sorted(p for folder in folders for p in glob.glob(os.path.join(folder, "*.flf")))
totals = [0.0, 0.0]
refused = 0
for font in fonts:
    pair = [["figlet", "-f", font, "Hello"], [tool, "-f", font, "Hello"]]
    times = [[run(command, f"{work}/empty.txt", check=False) for _ in range(3)] for command in pair]
    # A font one of the programs cannot read counts for neither.
    if any(t is None for runs_of in times for t in runs_of):
        refused += 1
        continue
    for i, runs_of in enumerate(times):
        totals[i] += min(wall for wall, _ in runs_of)
print()
print(f"Loading: lettering \"Hello\" with each of {len(fonts) - refused} fonts ({refused} that figlet"
      " or glyfor-letter refuses left out),")
print("the least wall time of 3 runs each, in all:")
print(f"  figlet {totals[0]:.3f} s   glyfor-letter {totals[1]:.3f} s   ({totals[0] / totals[1]:.2f}x)")
PY
