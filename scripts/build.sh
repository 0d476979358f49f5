#!/usr/bin/env bash
# Configures and builds the Windows program, its emulated device and its tests.
#   scripts/build.sh [x64]   into build/, and prepares the Wine prefix in build/wineprefix
#   scripts/build.sh x86     into build-x86/: the 32-bit program, emulated device and
#                            devsim; no tests (this machine cannot run 32-bit code: the
#                            64-bit tests check these files' headers)
#   scripts/build.sh x64|x86 --run
#                            only what ./run.sh starts: the tool and qrt48ctl, the
#                            emulated device's libraries and devsim; no test is built
#   scripts/build.sh x64|x86 --package
#                            only what scripts/package.sh packs: the same, and the
#                            libraries under the other namings (bin/names/)
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-x64}
# Every core, unless CMAKE_BUILD_PARALLEL_LEVEL says how many.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
targets=()
case "${2:-}" in
--run) targets=(--target run_files) ;;
--package) targets=(--target package_files) ;;
"") [ $# -le 1 ] || arch=usage ;;
*) arch=usage ;;
esac

case "$arch" in
x64)
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQRT48_X86_BIN_DIR="$PWD/build-x86/bin" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  cmake --build build -j"$jobs" "${targets[@]}"
  scripts/wine-prefix.sh
  ;;
x86)
  cmake -S . -B build-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQRT48_TESTS=OFF >/dev/null
  cmake --build build-x86 -j"$jobs" "${targets[@]}"
  ;;
*)
  echo "usage: scripts/build.sh [x64|x86] [--run|--package]" >&2
  exit 2
  ;;
esac
