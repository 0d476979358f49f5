#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
scripts/check-format.sh
scripts/build.sh

# The pure modules, natively, under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-native -DQRT48_NATIVE_PURE=ON -DQRT48_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-native -j"$(nproc)"
ctest --test-dir build-native --output-on-failure

# The fuzz targets, natively with libFuzzer: a short bounded run of each
# (the full runs: see the README).
scripts/fuzz.sh 20

# The Windows programs, under Wine in a virtual display.
scripts/with-display.sh ctest --test-dir build --output-on-failure
