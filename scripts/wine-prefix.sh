#!/usr/bin/env bash
# Makes the project's Wine prefix, build/wineprefix, ready for the tool and the
# tests; does only what is not done yet.
set -euo pipefail
cd "$(dirname "$0")/.."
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
# The dialogs' "MS Shell Dlg" is Tahoma, and the caption buttons' glyphs come
# from Marlett. Wine does not pick up the copies that fonts-wine installs into
# its own font folder, and falls back to a wider face (and letters for the
# glyphs); copies in the prefix's font folder are found.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
for font in /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf; do
  if [ -f "$font" ] && [ -d "$fonts" ] && [ ! -f "$fonts/$(basename "$font")" ]; then
    cp "$font" "$fonts/"
  fi
done
