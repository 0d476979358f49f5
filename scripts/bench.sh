#!/usr/bin/env bash
# Builds the benchmark if needed and runs it under Wine, in a virtual display
# unless $DISPLAY is set; prints its figures, each beside its goal, and last
# "bench: N of M goals met". Takes about a minute.
#
#   scripts/bench.sh                      # builds into build/ as ./test.sh does
#   QRT48_BUILD_DIR=build-x scripts/bench.sh   # another build folder (needs $DISPLAY
#                                              # and WINEPREFIX, or build/wineprefix)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QRT48_BUILD_DIR:-build}
if [ "$build" = build ]; then
  scripts/setup.sh
  scripts/build.sh
else
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2 --target qrt48_bench >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wineprefix}
  cmake/wine-run.sh "$build/bin/qrt48_bench.exe"
else
  scripts/with-display.sh cmake/wine-run.sh "$build/bin/qrt48_bench.exe"
fi
