#!/usr/bin/env bash
# Builds the fuzz targets natively with clang's libFuzzer (plus AddressSanitizer
# and UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time, side by side, as many at a time as the job limit (scripts/jobs.sh)
# allows (scripts/fuzz-one.sh runs one). New inputs collect in
# build-fuzz/corpus/, failing ones in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]
#   scripts/fuzz.sh --build          builds them only (./test.sh runs them with its other tests)
#
# Targets: one per tests/fuzz/fuzz_TARGET.cpp, e.g. value_parse, focus_loss,
# colour, device_path, device_record, profile, key, frame, handle_list, export_name
# (all by default); 20 seconds each by default. Exits non-zero when a target
# finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
jobs=$(scripts/jobs.sh)
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
[ "${1:-}" = "--build" ] && exit 0

export QRT48_FUZZ_SECONDS=${1:-20}
shift || true
filter=()
if [ $# -gt 0 ]; then
  names=$(printf '|fuzz_%s' "$@")
  filter=(-R "^(${names:1})\$")
fi
ctest --test-dir "$build" -j"$jobs" -L fuzz "${filter[@]}" --output-on-failure
