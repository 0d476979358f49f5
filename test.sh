#!/usr/bin/env bash
# Installs what is missing, builds both architectures, and runs every test:
# the portable parts natively under the sanitizers, the fuzz targets, the x86
# Windows programs under Wine 10 (WoW64), the x64 ones under Wine 8 and Wine
# 10, and the release packages' checks. Keeps to the job limit
# (QRT48_JOBS, by default every core). Prints each stage's wall time, and a
# table of them at the end. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
export QRT48_JOBS=$(scripts/jobs.sh)

names=()
seconds=()
table() {
  echo
  echo "stage            wall time"
  local i total=0
  for i in "${!names[@]}"; do
    printf '%-16s %7.1f s\n' "${names[$i]}" "${seconds[$i]}"
    total=$(awk "BEGIN { print $total + ${seconds[$i]} }")
  done
  printf '%-16s %7.1f s  (%s jobs)\n' "all" "$total" "$QRT48_JOBS"
}
# stage NAME COMMAND...: runs it and times it; a failing stage ends the run.
stage() {
  local name=$1 start rc=0
  shift
  echo "== $name"
  start=$(date +%s.%N)
  "$@" || rc=$?
  names+=("$name")
  seconds+=("$(awk "BEGIN { print $(date +%s.%N) - $start }")")
  printf '== %s: %.1f s\n' "$name" "${seconds[-1]}"
  if [ "$rc" -ne 0 ]; then
    table
    echo "test: the stage '$name' failed (exit $rc)" >&2
    exit "$rc"
  fi
}

# The portable parts with the host compiler, under AddressSanitizer and
# UndefinedBehaviorSanitizer.
build_native() {
  cmake -S . -B build-native -DQRT48_NATIVE_PURE=ON -DQRT48_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-native -j"$QRT48_JOBS"
}

stage setup scripts/setup.sh
stage format scripts/check-format.sh
# Every include and link of a layer points down (the order: the script).
stage layers scripts/check-layers.py
# Every relative link of the README and docs/ leads to a file and a heading.
stage links scripts/check-links.py
# The 32-bit build first: the 64-bit tests check its files too.
stage "build x86" scripts/build.sh x86
stage "build x64" scripts/build.sh x64
# Every source once more with clang, syntax only: the code stays portable beyond GCC.
stage clang scripts/check-clang.py build
stage "build native" build_native
stage "build fuzz" scripts/fuzz.sh --build
# Every tree's tests in one pool: the Windows programs in shards, each in a
# Wine prefix, wineserver and virtual display of its own, and the fuzz
# targets for 20 s each (the full runs: docs/testing.md).
stage tests scripts/run-tests.sh
table
