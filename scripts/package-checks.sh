#!/usr/bin/env bash
# What the package checks share, sourced by each with its arguments (the x64
# build folder, the x86 build folder, both relative to the repository): the
# two folders, a scratch folder removed at exit, and the checks' count.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_x64=$(realpath "${1:-build}")
build_x86=$(realpath "${2:-build-x86}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

passed=0 failed=0
pass() {
  echo "ok: $*"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}
# Runs a command as the check `what`.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# The count, and the exit status: failure when a check failed.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
