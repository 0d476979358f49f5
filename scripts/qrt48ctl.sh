#!/usr/bin/env bash
# qrt48ctl from a clone of the repository, on Linux: takes qrt48ctl's own
# arguments, runs build/bin/qrt48ctl.exe under Wine with the project's prefix
# and the emulated device of build/bin/, in the current folder (so relative
# paths are the caller's), and exits with qrt48ctl's exit code. Builds what
# ./run.sh builds when it is missing.
#   scripts/qrt48ctl.sh status
#   scripts/qrt48ctl.sh key tests/program/pictures/studio.png --range 40 16 16 200 110 110
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$here/build/bin/qrt48ctl.exe" ] || [ ! -f "$here/build/wineprefix/system.reg" ]; then
  { "$here/scripts/setup.sh" --run && "$here/scripts/build.sh" x64 --run; } >&2 || exit 2
fi
export WINEPREFIX="$here/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Through files, not pipes: Wine's background services inherit the first
# program's handles and would hold a pipe open after qrt48ctl ends.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$here/scripts/wine8.sh" wine "$here/build/bin/qrt48ctl.exe" "$@" >"$out" 2>"$err"
rc=$?
cat "$out"
cat "$err" >&2
exit "$rc"
