#!/usr/bin/env bash
# Runs a command with Wine 8 (scripts/wine8.sh) inside a virtual X display of
# its own with a persistent wineserver for the prefix build/wineprefix
# ($WINEPREFIX to name another), so that each Wine start inside costs little;
# both are stopped afterwards.
#   scripts/with-display.sh cmake/wine-run.sh build/bin/program_tests.exe --gtest_filter='Ctl*'
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec scripts/own-display.sh scripts/wine8.sh scripts/wine-session.sh "$@"
