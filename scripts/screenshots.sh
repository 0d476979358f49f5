#!/usr/bin/env bash
# Saves a picture of each of the tool's three tabs at 96, 144 and 192 DPI into
# docs/screens/ (chroma-96.png, button-144.png, ...), and the 96 DPI chroma
# key tab as docs/screenshot.png for the README.
#
# Runs in its own virtual display with a scratch copy of the Wine prefix, so
# the prefix the tests use keeps its 96 DPI. The emulated device is attached.
#
#   scripts/screenshots.sh            uses build/ (build/bin, build/wineprefix)
#   QRT48_BUILD=build-x scripts/screenshots.sh
#   QRT48_DPIS="144" scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QRT48_BUILD:-build}
dpis=${QRT48_DPIS:-"96 144 192"}
out=docs/screens
# The tool's title, as the build made it from the project's version.
title=$(sed -n 's/^#define QRT48_PRODUCT_NAME "\(.*\)"$/\1/p' "$build/res/ProductVersion.h")
title="$title v$(sed -n 's/^#define QRT48_VERSION_TEXT "\(.*\)"$/\1/p' "$build/res/ProductVersion.h")"
tabs=(chroma button background)
tab_x=(78 190 315)  # the middle of each tab at 96 DPI

for tool in Xvfb xdotool import convert wine wineserver; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
for file in "$build/bin/QRT48Settings.exe" "$build/bin/devsim.exe" "$build/wineprefix/system.reg"; do
  [ -e "$file" ] || { echo "screenshots: $file is missing (build first)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qrt48-screens.XXXXXX")
display_pid=""
cleanup() {
  WINEPREFIX="$scratch/prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A free display number of our own.
display=""
for n in $(seq 70 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshots: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1200x24 >/dev/null 2>&1 &
display_pid=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

cp -a "$build/wineprefix" "$scratch/prefix"
# A desktop large enough for the window at 192 DPI.
WINEPREFIX="$scratch/prefix" WINEDEBUG=-all DISPLAY=$display \
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1800x1150 /f >/dev/null 2>&1
export DISPLAY=$display WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The emulated device's state stays out of the build tree.
export QRT48_SIM_STATE="$scratch/sim-state.txt"
mkdir -p "$out"

# Wine reads the DPI at the start of its session: the user's Control Panel
# value first, then the machine's font profile; Wine's own font key follows
# it for its font scaling. All three are set so no older value wins.
set_dpi() {
  local hex
  hex=$(printf '0x%x' "$1")
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts' /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
  # A fresh session (desktop included) picks the new value up.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
}

wait_for_window() {
  for _ in $(seq 1 120); do
    xdotool search --name "^${title}\$" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  echo "screenshots: the tool's window did not appear" >&2
  return 1
}

# The Wine desktop is one X window; the tool's window inside it is cut out by
# trimming the plain desktop colour around it.
shoot() {
  local file=$1
  sleep 1.5
  import -window root "$scratch/screen.png"
  local desktop
  desktop=$(convert "$scratch/screen.png" -format '%[pixel:p{1700,1100}]' info:)
  convert "$scratch/screen.png" -crop 1800x1150+0+0 +repage -bordercolor "$desktop" -border 1 \
    -trim +repage "$file"
}

for dpi in $dpis; do
  set_dpi "$dpi"
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  wine "$build/bin/devsim.exe" reset </dev/null >/dev/null 2>&1
  wine "$build/bin/devsim.exe" plug </dev/null >/dev/null 2>&1

  # Started from the repository root, as run.sh does.
  wine "$build/bin/QRT48Settings.exe" </dev/null >/dev/null 2>&1 &
  tool_pid=$!
  wait_for_window
  # A click on each tab; the window opens at the desktop's top left, and its
  # tabs sit where they are at 96 DPI times the scale.
  desktop=$(xdotool search --name "Wine desktop" 2>/dev/null | head -n1 || true)
  for i in "${!tabs[@]}"; do
    if [ "$i" -gt 0 ]; then
      x=$(( ${tab_x[$i]} * dpi / 96 )); y=$(( 43 * dpi / 96 ))
      xdotool mousemove --window "$desktop" "$x" "$y" click 1
      xdotool mousemove --window "$desktop" 5 $(( 400 * dpi / 96 ))
    fi
    shoot "$out/${tabs[$i]}-$dpi.png"
    echo "screenshots: $out/${tabs[$i]}-$dpi.png ($(identify -format '%wx%h' "$out/${tabs[$i]}-$dpi.png"))"
  done
  kill "$tool_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  wait "$tool_pid" 2>/dev/null || true
done

if [ -e "$out/chroma-96.png" ]; then
  cp "$out/chroma-96.png" docs/screenshot.png
fi
cd "$root"
