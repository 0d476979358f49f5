#!/usr/bin/env bash
# Configures and builds the Windows program, its emulated device and its tests
# into build/, and prepares the Wine prefix in build/wineprefix.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"

export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "build: creating the Wine prefix (once)"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
if ! grep -q '"Desktop"="Default"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  # One Wine virtual desktop for every program of the prefix: windows then
  # need no X window manager (without one, destroying a window waits 2 s),
  # and raw input reaches the tool while it is minimised.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1 || true
  wineserver -w || true
fi
