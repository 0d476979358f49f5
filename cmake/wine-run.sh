#!/usr/bin/env bash
# Runs a Windows program under one of the project's two Wines and prints its
# output with Unix line ends; CTest's emulator for the Windows builds.
#   cmake/wine-run.sh [--wine=8|10] PROGRAM.exe [ARGUMENT...]
#
# Wine 8 is the host's and runs x64 programs; Wine 10 runs in the root that
# scripts/wine10.sh enters and runs x86 programs (WoW64) and x64 ones. Without
# --wine: $QRT48_WINE, else 10 for a 32-bit program and 8 for a 64-bit one.
#
# The prefix lies in the build tree of the program (the parent of its bin/
# folder), never in the user's home: BUILD/wineprefix for Wine 8,
# BUILD/wineprefix-10 for Wine 10 ($WINEPREFIX, when set, instead). With
# $QRT48_PREFIX_COPY=NAME the program gets a copy of that prefix of its own,
# PREFIX-NAME, made again whenever the prefix is newer, so that test shards
# run side by side, each with its own prefix, wineserver and display.
#
# With $QRT48_OWN_DISPLAY=1, or without $DISPLAY, the program runs in a virtual
# display of its own with a wineserver of its own, both ended after it.
# Otherwise it uses $DISPLAY and the prefix's running wineserver, if any
# (scripts/with-display.sh).
#
# Output goes through a file, not a pipe: Wine's background services inherit
# the first program's handles and would hold a pipe open after it ends.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

wine_version=${QRT48_WINE:-}
case "${1:-}" in
--wine=*)
  wine_version=${1#--wine=}
  shift
  ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: cmake/wine-run.sh [--wine=8|10] PROGRAM.exe [ARGUMENT...]" >&2
  exit 2
fi
program=$1

# The PE machine field: 014c is x86, 8664 x64.
machine() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] && od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}
if [ -z "$wine_version" ]; then
  if [ "$(machine "$program")" = "014c" ]; then
    wine_version=10
  else
    wine_version=8
  fi
fi
case "$wine_version" in
8) enter=("$here/scripts/wine8.sh") ;;
10) enter=("$here/scripts/wine10.sh") ;;
*)
  echo "wine-run: no Wine $wine_version here (8 or 10)" >&2
  exit 2
  ;;
esac

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${WINEPREFIX:-}" ]; then
  build=$(cd "$(dirname "$program")/.." && pwd)
  WINEPREFIX=$build/wineprefix
  [ "$wine_version" = 10 ] && WINEPREFIX=$build/wineprefix-10
fi
export WINEPREFIX

# The prefix, made once; a copy of it by hard links for the Windows folder's
# DLLs (hundreds of MiB that Wine writes only when it updates the prefix)
# and real copies of the rest, the registry among it.
"${enter[@]}" "$here/scripts/wine-prefix.sh" "$WINEPREFIX" >&2 || exit 1
if [ -n "${QRT48_PREFIX_COPY:-}" ]; then
  template=$WINEPREFIX
  WINEPREFIX=$template-$QRT48_PREFIX_COPY
  (
    flock -w 600 9 || exit 1
    if [ ! -f "$WINEPREFIX/.qrt48-copied" ] || [ "$template/.qrt48-ready" -nt "$WINEPREFIX/.qrt48-copied" ]; then
      rm -rf "$WINEPREFIX"
      mkdir -p "$WINEPREFIX"
      (cd "$template" && find . -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a {} "$WINEPREFIX/" \;)
      mkdir -p "$WINEPREFIX/drive_c"
      (cd "$template/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name windows -exec cp -a {} "$WINEPREFIX/drive_c/" \;)
      mkdir -p "$WINEPREFIX/drive_c/windows"
      for entry in "$template"/drive_c/windows/*; do
        case "$(basename "$entry")" in
        system32 | syswow64 | winsxs) cp -al "$entry" "$WINEPREFIX/drive_c/windows/" ;;
        *) cp -a "$entry" "$WINEPREFIX/drive_c/windows/" ;;
        esac
      done
      touch "$WINEPREFIX/.qrt48-copied"
    fi
  ) 9>"$WINEPREFIX.lock" || {
    echo "wine-run: could not copy $template to $WINEPREFIX" >&2
    exit 1
  }
fi

run=("${enter[@]}" wine "$@")
if [ "${QRT48_OWN_DISPLAY:-}" = 1 ] || [ -z "${DISPLAY:-}" ]; then
  run=("$here/scripts/own-display.sh" "${enter[@]}" "$here/scripts/wine-session.sh" wine "$@")
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"${run[@]}" >"$log" 2>&1
rc=$?
sed 's/\r$//' "$log"
exit "$rc"
