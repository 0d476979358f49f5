#!/usr/bin/env bash
# Builds the benchmark if needed and runs it for both architectures: the x64
# build under Wine 8, the x86 build under Wine 10 in WoW64 mode, each in a
# virtual display of its own unless $DISPLAY is set. Prints each section's
# figures with the two builds side by side, one line per goal with both
# figures and whether each met it, and last "bench: N of M goals met",
# counted over both. Takes about five minutes.
#
#   scripts/bench.sh              # both; builds build/ and build-x86/ as ./test.sh does
#   scripts/bench.sh x86          # one of them
#   QRT48_BUILD_DIR=build-a QRT48_BUILD_DIR_X86=build-a-x86 scripts/bench.sh
#                                 # other build folders, configured if need be
#
# Builds keep to the job limit (scripts/jobs.sh). Each run uses the Wine
# prefix of its own build tree, and leaves its records in that tree's
# bench-records.txt (scripts/bench-table.py sets them side by side). Exits 1
# when a run broke; a goal not met is a figure, not a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-both}" in
both) arches=(x64 x86) ;;
x64 | x86) arches=("$1") ;;
*)
  echo "usage: scripts/bench.sh [x64|x86]" >&2
  exit 2
  ;;
esac
jobs=$(scripts/jobs.sh)

build_dir() {
  case "$1" in
  x64) echo "${QRT48_BUILD_DIR:-build}" ;;
  x86) echo "${QRT48_BUILD_DIR_X86:-build-x86}" ;;
  esac
}

setup_done=
for arch in "${arches[@]}"; do
  dir=$(build_dir "$arch")
  if [ "$dir" = "build" ] || [ "$dir" = "build-x86" ]; then
    [ -n "$setup_done" ] || scripts/setup.sh
    setup_done=1
    scripts/build.sh "$arch" >/dev/null
  else
    if [ ! -f "$dir/CMakeCache.txt" ]; then
      toolchain=cmake/mingw-w64-x86_64.cmake
      [ "$arch" = x86 ] && toolchain=cmake/mingw-w64-i686.cmake
      # With the tests: configuring them copies their pictures into bin/,
      # the size bomb's among them.
      cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DQRT48_TESTS=ON >/dev/null
    fi
    cmake --build "$dir" -j"$jobs" --target qrt48_bench >/dev/null
  fi
done

# Under Wine every window and device call is a round trip to wineserver, and
# painting one to the X server. Across CPUs each costs the other CPU's wake-up,
# which on a virtual machine outweighs the work itself and depends on where
# the scheduler happens to put the processes: the same repaint measured 0.2 ms
# in one run and 0.8 ms in the next. One CPU for the whole run (the benchmark,
# wineserver and the programs it starts, and the virtual display when the run
# starts one) keeps that out of the figures. The affinity passes to every
# process started below it, Wine 10's root and its wineserver included.
pin=()
if command -v taskset >/dev/null 2>&1; then
  cpus=$(taskset -pc $$ | sed 's/.*: *//')
  pin=(taskset -c "${cpus##*[-,]}")
fi

status=0
tables=()
for arch in "${arches[@]}"; do
  dir=$(build_dir "$arch")
  case "$arch" in
  x64) wine=8 label="x64 (Wine 8)" ;;
  x86) wine=10 label="x86 (Wine 10, WoW64)" ;;
  esac
  echo "bench: the $label build..." >&2
  # Each Wine keeps to the prefix of its own build tree (cmake/wine-run.sh).
  "${pin[@]}" env -u WINEPREFIX cmake/wine-run.sh --wine="$wine" "$dir/bin/qrt48_bench.exe" --records \
    >"$dir/bench-records.txt" || status=1
  tables+=("$label=$dir/bench-records.txt")
done
scripts/bench-table.py "${tables[@]}" || status=1
exit "$status"
