#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's own prefix (in the build
# tree, never the user's home) and prints its output with Unix line ends.
# Output goes through a file, not a pipe: Wine's background services inherit
# the first program's handles and would hold a pipe open after it ends.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
wine "$@" >"$log" 2>&1
rc=$?
sed 's/\r$//' "$log"
exit "$rc"
