#!/usr/bin/env bash
# Runs one fuzz target of the fuzz build for $QRT48_FUZZ_SECONDS (20 by
# default), from its starting corpus in tests/fuzz/corpus/ and the inputs
# collected in BUILD/corpus/ (and with the dictionary tests/fuzz/TARGET.dict
# where there is one); a failing input goes to BUILD/artifacts/. Exits
# non-zero when the target finds a fault.
#   scripts/fuzz-one.sh BUILD TARGET      (scripts/fuzz.sh runs them all)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 target=$2
seconds=${QRT48_FUZZ_SECONDS:-20}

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
  echo "fuzz: $target: FAULT (log: $log, input in $build/artifacts/)"
  tail -n 30 "$log"
  exit 1
fi
