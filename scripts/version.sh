#!/usr/bin/env bash
# Prints the product's version (A.B.C.D) from CMakeLists.txt, the one place
# that holds it.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(QRT48Settings VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "version: CMakeLists.txt's project() names no version" >&2; exit 1; }
echo "$version"
