#!/usr/bin/env bash
# Builds the benchmark if needed and runs it under Wine, in a virtual display
# unless $DISPLAY is set; prints its figures, each beside its goal, and last
# "bench: N of M goals met". Takes about two minutes.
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

# Under Wine every window and device call is a round trip to wineserver, and
# painting one to the X server. Across CPUs each costs the other CPU's wake-up,
# which on a virtual machine outweighs the work itself and depends on where
# the scheduler happens to put the processes: the same repaint measured 0.2 ms
# in one run and 0.8 ms in the next. One CPU for the whole run (the benchmark,
# wineserver and the programs it starts, and the virtual display when this
# script starts one) keeps that out of the figures.
pin=()
if command -v taskset >/dev/null 2>&1; then
  cpus=$(taskset -pc $$ | sed 's/.*: *//')
  pin=(taskset -c "${cpus##*[-,]}")
fi
if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wineprefix}
  "${pin[@]}" cmake/wine-run.sh "$build/bin/qrt48_bench.exe"
else
  "${pin[@]}" scripts/with-display.sh cmake/wine-run.sh "$build/bin/qrt48_bench.exe"
fi
