#!/usr/bin/env bash
# Prints how many jobs the scripts run at once: $QRT48_JOBS, else
# $CMAKE_BUILD_PARALLEL_LEVEL, else every core. The builds, the clang check,
# the fuzz targets and the test shards all keep to it.
set -euo pipefail
jobs=${QRT48_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
case "$jobs" in
'' | *[!0-9]* | 0)
  echo "jobs: QRT48_JOBS must be a whole number of at least 1, not '$jobs'" >&2
  exit 2
  ;;
esac
echo "$jobs"
