#!/usr/bin/env bash
# Runs a command inside a virtual X display with a persistent wineserver, so
# that each Wine start inside costs little; both are stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

inner() {
  # A server left from a start without this display would keep its windows off it.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p >/dev/null 2>&1 || true
  # Start Wine's background services now, detached from our output.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  set +e
  "$@"
  local rc=$?
  set -e
  wineserver -k >/dev/null 2>&1 || true
  return $rc
}

if [ "${1:-}" = "--inner" ]; then
  shift
  inner "$@"
  exit $?
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inner "$@"
