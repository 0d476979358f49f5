#!/usr/bin/env bash
# Configures and builds the Windows program, its emulated device and its tests.
#   scripts/build.sh [x64]   into build/, and prepares its Wine 8 prefix in build/wineprefix
#   scripts/build.sh x86     into build-x86/
#   scripts/build.sh x64|x86 --run
#                            only what ./run.sh starts: the tool and qrt48ctl, the
#                            emulated device's libraries and devsim; no test is built
#   scripts/build.sh x64|x86 --package
#                            only what scripts/package.sh packs: the same, and the
#                            libraries under the other namings (bin/names/)
# Keeps to the job limit (scripts/jobs.sh); the Windows test programs are
# split into as many shards as that, up to 8 (QRT48_TEST_SHARDS to choose).
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-x64}
targets=()
case "${2:-}" in
--run) targets=(--target run_files) ;;
--package) targets=(--target package_files) ;;
"") [ $# -le 1 ] || arch=usage ;;
*) arch=usage ;;
esac
jobs=$(scripts/jobs.sh)
shards=${QRT48_TEST_SHARDS:-$((jobs < 8 ? jobs : 8))}

case "$arch" in
x64)
  cmake --no-warn-unused-cli -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQRT48_X86_BIN_DIR="$PWD/build-x86/bin" -DQRT48_TEST_SHARDS="$shards" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  cmake --build build -j"$jobs" "${targets[@]}"
  scripts/wine8.sh scripts/wine-prefix.sh build/wineprefix
  ;;
x86)
  cmake --no-warn-unused-cli -S . -B build-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQRT48_TESTS=ON -DQRT48_TEST_SHARDS="$shards" >/dev/null
  cmake --build build-x86 -j"$jobs" "${targets[@]}"
  ;;
*)
  echo "usage: scripts/build.sh [x64|x86] [--run|--package]" >&2
  exit 2
  ;;
esac
