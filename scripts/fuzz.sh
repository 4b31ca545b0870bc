#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (in build-fuzz) and runs each for
# SECONDS (default 60) from the seed corpus in tests/fuzz/corpus, keeping what each run learns in
# build-fuzz/corpus. An input that crashes a harness or fails one of its checks is saved as
# build-fuzz/findings/NAME-crash-...; the exit status is then 1. Not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# clang and libFuzzer's runtime besides what the build needs.
glyfor_extra_packages="clang libclang-rt-dev"
. scripts/deps.sh

harnesses="figfont xml_font lettering colours_html"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLYFOR_FUZZ=ON -DGLYFOR_BUILD_APP=OFF -DGLYFOR_BUILD_BENCH=OFF
targets=""
for name in $harnesses; do targets="$targets fuzz_$name"; done
cmake --build build-fuzz -j "$(nproc)" --target $targets

mkdir -p build-fuzz/findings
status=0
for name in $harnesses; do
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  cp tests/fuzz/corpus/$name/* "$corpus"/
  if [ "$name" = figfont ] && command -v zip > /dev/null; then
    # The plain seeds packed, as the loader unpacks a zip archive's first member.
    for seed in tests/fuzz/corpus/figfont/*.flf; do
      rm -f "$corpus/$(basename "$seed").zip"
      zip -q -j "$corpus/$(basename "$seed").zip" "$seed"
    done
  fi
  echo "== fuzz_$name for $seconds s"
  if ! build-fuzz/tests/fuzz/fuzz_$name -max_total_time="$seconds" -max_len=8192 \
      -artifact_prefix="build-fuzz/findings/$name-" "$corpus" > "build-fuzz/fuzz_$name.log" 2>&1; then
    echo "fuzz_$name: a finding, see build-fuzz/fuzz_$name.log and build-fuzz/findings/"
    status=1
  else
    grep -E '^#[0-9]+.*DONE|^Done' "build-fuzz/fuzz_$name.log" | tail -1 || true
  fi
done
exit $status
