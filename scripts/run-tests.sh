#!/usr/bin/env bash
# Runs the tests of every build tree that ./test.sh builds in one pool, side
# by side, as many at a time as the job limit (scripts/jobs.sh) allows:
#   build-native  the portable parts natively, under the sanitizers
#   build-fuzz    each fuzz target for a bounded time ($QRT48_FUZZ_SECONDS)
#   build-x86     the x86 Windows tests under Wine 10 (WoW64), in shards
#   build         the x64 Windows tests under Wine 8 and Wine 10, in shards,
#                 and the release packages' checks
# Extra arguments go to ctest (e.g. -L wine10, -R program_tests). Then prints
# the time each suite took, its tests' times added up and its longest one.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(scripts/jobs.sh)
pool=build-tests
mkdir -p "$pool"
trees=()
for tree in build-native build-fuzz build-x86 build; do
  if [ ! -f "$tree/CTestTestfile.cmake" ]; then
    echo "run-tests: $tree is not built (./test.sh builds it)" >&2
    exit 1
  fi
  trees+=("\"$PWD/$tree\"")
done
echo "subdirs(${trees[*]})" >"$pool/CTestTestfile.cmake"

status=0
ctest --test-dir "$pool" -j"$jobs" --output-on-failure --output-junit "$PWD/$pool/results.xml" "$@" || status=$?

# Each suite's figures, from the run's JUnit record.
python3 - "$pool/results.xml" <<'PY' || true
import re, sys, xml.etree.ElementTree as ET
suites = {}
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    name = case.get("name")
    seconds = float(case.get("time") or 0)
    suite = re.sub(r"\.\d+$", "", name)          # the shards of one program and Wine
    suite = re.sub(r"^fuzz_.*", "fuzz targets", suite)
    total, longest, count = suites.get(suite, (0.0, 0.0, 0))
    suites[suite] = (total + seconds, max(longest, seconds), count + 1)
print(f"{'suite':<28} {'tests':>5} {'added up':>9} {'longest':>8}")
for suite, (total, longest, count) in sorted(suites.items(), key=lambda item: -item[1][0]):
    print(f"{suite:<28} {count:>5} {total:>8.0f}s {longest:>7.0f}s")
PY
exit "$status"
