#!/usr/bin/env bash
# Installs what is missing, builds both architectures, and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
scripts/check-format.sh
# Every include and link of a layer points down (the order: the script).
scripts/check-layers.py
# The 32-bit build first: the 64-bit tests check its files too.
scripts/build.sh x86
scripts/build.sh x64
# Every source once more with clang, syntax only: the code stays portable beyond GCC.
scripts/check-clang.py build

# The pure modules, natively, under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-native -DQRT48_NATIVE_PURE=ON -DQRT48_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-native -j"$(nproc)"
ctest --test-dir build-native --output-on-failure

# The pure modules and the vendor-call thunk as 32-bit x86 code: built for
# i386 Linux and run under qemu-i386-static (this machine cannot run 32-bit
# Windows programs).
cmake -S . -B build-i386 -DQRT48_NATIVE_PURE=ON -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i386.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-i386 -j"$(nproc)"
ctest --test-dir build-i386 --output-on-failure

# The fuzz targets, natively with libFuzzer: a short bounded run of each
# (the full runs: see the README).
scripts/fuzz.sh 20

# The Windows programs, under Wine in a virtual display; and the release
# packages: their contents, their signing, and the installer packages
# installed, upgraded and uninstalled under Wine (about a minute).
scripts/with-display.sh ctest --test-dir build --output-on-failure
