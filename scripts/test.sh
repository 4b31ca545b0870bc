#!/usr/bin/env bash
# Builds everything and runs every test, then the engine and window tests again under ASan and
# UBSan (built with -O1 to keep that build and run short; the benchmarks are left out). CTest runs
# the engine tests twice in each build, the second time with the row-by-row lettering steps forced
# (GLYFOR_ROW_BY_ROW=1). Qt's translations are installed too, as desktops have them, so that the
# window tests always load them when they switch languages.
set -euo pipefail
cd "$(dirname "$0")/.."
glyfor_extra_packages="qt6-translations-l10n poppler-utils"
. scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DGLYFOR_SANITIZE=ON -DGLYFOR_BUILD_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
# Leaks of the system's libraries (fonts, the window system) are theirs, not the program's.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -E install_layout
