#!/usr/bin/env bash
# Makes a Wine prefix ready for the tool and the tests; does only what is not
# done yet. Uses whichever `wine` is on the PATH (the host's Wine 8, or Wine
# 10 inside scripts/wine10.sh):
#   scripts/wine-prefix.sh [PREFIX]      by default $WINEPREFIX, else build/wineprefix
# The last step leaves PREFIX/.qrt48-ready, naming the Wine that made it.
set -euo pipefail
# Wine takes only an absolute prefix path; a relative one is the caller's.
prefix=${1:-${WINEPREFIX:-}}
[ -z "$prefix" ] || prefix=$(realpath -m "$prefix")
cd "$(dirname "$0")/.."
export WINEPREFIX=${prefix:-$PWD/build/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"

# Test shards may ask for the same prefix at once.
exec 9>"$WINEPREFIX.lock"
flock -w 600 9

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-prefix: creating the Wine prefix $WINEPREFIX (once)"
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
version=$(wine --version 2>/dev/null || true)
if [ "$(cat "$WINEPREFIX/.qrt48-ready" 2>/dev/null)" != "$version" ]; then
  echo "$version" >"$WINEPREFIX/.qrt48-ready"
fi
