#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool under Wine with the
# project's emulated device attached. Without $DISPLAY it runs the tool in a
# virtual display, saves a screenshot to build/screenshot.png and exits.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh --run
scripts/build.sh x64 --run
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Started from here, the tool finds its picking cursor at res\cursor1.cur.
# devsim attaches the emulated device first (its registers and firmware are kept).
if [ -n "${DISPLAY:-}" ]; then
  scripts/wine8.sh wine build/bin/devsim.exe plug >/dev/null
  exec scripts/wine8.sh wine build/bin/QRT48Settings.exe
fi
scripts/with-display.sh bash -c 'scripts/wine8.sh wine build/bin/devsim.exe plug >/dev/null && scripts/screenshot.sh build/screenshot.png'
echo "run: no display, so the tool ran in a virtual one; screenshot saved to build/screenshot.png"
