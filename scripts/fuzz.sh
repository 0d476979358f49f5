#!/usr/bin/env bash
# Builds the fuzz targets natively with clang's libFuzzer (plus AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a bounded time, starting
# from the starting corpora in tests/fuzz/corpus/ (and with the dictionary
# tests/fuzz/TARGET.dict where there is one). New inputs collect in
# build-fuzz/corpus/, crashing ones in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]
#
# Targets: one per tests/fuzz/fuzz_TARGET.cpp, e.g. value_parse, focus_loss,
# colour, device_path, device_record, profile, key, frame, handle_list, export_name
# (all by default); 20 seconds each by default. Exits non-zero when a target
# finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=${source##*/fuzz_}
    targets+=("${name%.cpp}")
  done
fi

build=build-fuzz
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 >/dev/null

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/artifacts"
  log="$build/fuzz_$target.log"
  dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=(-dict="tests/fuzz/$target.dict")
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1024 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "${dict[@]}" \
      "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    status=1
    echo "fuzz: $target: FAULT (log: $log, input in $build/artifacts/)"
    tail -n 30 "$log"
  fi
done
exit $status
