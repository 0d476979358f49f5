#!/usr/bin/env bash
# Saves a picture of each of the tool's three tabs at 96, 144 and 192 DPI into
# docs/screens/ (chroma-96.png, button-144.png, ...), and the 96 DPI chroma
# key tab as docs/screenshot.png for the README (docs/window.md shows the
# tabs, docs/key-preview.md the key preview). Then the key preview window
# at each DPI (key-preview-96.png, ...): the emulated device holds a green
# backdrop's range, which Read puts on the chroma key page, and the window
# shows a picture of a green backdrop, opened through its file dialog, with a
# rectangle of the backdrop selected. At 96 DPI also the holes, before and
# after (key-preview-holes-before.png, key-preview-holes-after.png): the
# shadow fixture of the tests, its backdrop beside the subject fitted to as
# it is, then the subject's shirt and trousers marked and fitted to again.
# Last the live view of the emulated camera (key-preview-live.png).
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
# The middle of the chroma key page's Read button at 96 and at 192 DPI (the
# text's size does not scale the dialog quite in proportion); other DPIs
# between the two.
read_96=(553 237) read_192=(1101 452)
# A green backdrop's range: Bottom Y, Cb, Cr, then Top Y, Cb, Cr.
backdrop_range=(40 16 16 200 110 110)
# The range that keys the emulated camera's backdrop and its shadow and keeps
# its subject, as qrt48ctl fit --camera finds it.
scene_range=(90 88 75 147 110 101)
# The Wine desktop: wide enough for the main window and the key preview
# beside it at 192 DPI.
desk_w=2700 desk_h=1250

for tool in Xvfb xdotool import convert identify wine winepath wineserver; do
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
Xvfb "$display" -screen 0 $((desk_w + 100))x$((desk_h + 50))x24 >/dev/null 2>&1 &
display_pid=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

cp -a "$build/wineprefix" "$scratch/prefix"
# A desktop large enough for the windows at 192 DPI.
WINEPREFIX="$scratch/prefix" WINEDEBUG=-all DISPLAY=$display \
  "$root/scripts/wine8.sh" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "${desk_w}x${desk_h}" /f >/dev/null 2>&1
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
  "$root/scripts/wine8.sh" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
  "$root/scripts/wine8.sh" wine reg add 'HKCU\Software\Wine\Fonts' /v LogPixels /t REG_DWORD /d "$hex" /f >/dev/null 2>&1
  "$root/scripts/wine8.sh" wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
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

# The Wine desktop is one X window; a window inside it is cut out by
# trimming the plain desktop colour around it. `from_x` leaves out what lies
# left of it (the main window, beside the key preview).
shoot() {
  local file=$1 from_x=${2:-0}
  sleep 1.5
  import -window root "$scratch/screen.png"
  local desktop
  desktop=$(convert "$scratch/screen.png" -format "%[pixel:p{$((desk_w - 5)),$((desk_h - 5))}]" info:)
  convert "$scratch/screen.png" -crop "$((desk_w - from_x))x${desk_h}+${from_x}+0" +repage \
    -bordercolor "$desktop" -border 1 -trim +repage "$file"
}

# The README's example picture (scripts/make_key_fixtures.sh): a green
# backdrop lit unevenly with someone and things before it, 400 x 280 pixels,
# the backdrop at the top left.
picture="$root/tests/program/pictures/studio.png"

for dpi in $dpis; do
  set_dpi "$dpi"
  wineserver -p >/dev/null 2>&1 || true
  "$root/scripts/wine8.sh" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  "$root/scripts/wine8.sh" wine "$build/bin/devsim.exe" reset </dev/null >/dev/null 2>&1
  "$root/scripts/wine8.sh" wine "$build/bin/devsim.exe" plug </dev/null >/dev/null 2>&1
  "$root/scripts/wine8.sh" wine "$build/bin/devsim.exe" set 0x11 "${backdrop_range[@]}" </dev/null >/dev/null 2>&1

  # Started from the repository root, as run.sh does.
  "$root/scripts/wine8.sh" wine "$build/bin/QRT48Settings.exe" </dev/null >/dev/null 2>&1 &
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
  main_w=$(identify -format '%w' "$out/chroma-$dpi.png")

  # The chroma key tab again, and Read: the device's range goes into its boxes.
  xdotool mousemove --window "$desktop" $(( ${tab_x[0]} * dpi / 96 )) $(( 43 * dpi / 96 )) click 1
  sleep 0.5
  read_x=$(( read_96[0] + (read_192[0] - read_96[0]) * (dpi - 96) / 96 ))
  read_y=$(( read_96[1] + (read_192[1] - read_96[1]) * (dpi - 96) / 96 ))
  xdotool mousemove --window "$desktop" "$read_x" "$read_y" click 1
  xdotool mousemove --window "$desktop" 5 $(( 400 * dpi / 96 ))
  sleep 2  # the read's session
  # The system menu (Alt+Space); "Key preview..." is its last item.
  xdotool key alt+space
  sleep 0.5
  xdotool key Up Return
  sleep 2
  # Open picture... (Alt+O): the file dialog starts in its name box.
  xdotool key alt+o
  sleep 2
  xdotool type --delay 20 "$(winepath -w "$picture" 2>/dev/null)"
  xdotool key Return
  sleep 2
  # The picture takes the focus (six back from the Trim box, Alt+T), and
  # the arrow keys select a rectangle of the backdrop from its top left:
  # a first step, then Shift+arrows grow it (steps of 4 pixels here).
  xdotool key alt+t shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Right
  for _ in $(seq 1 20); do xdotool key shift+Right; done
  for _ in $(seq 1 12); do xdotool key shift+Down; done
  # The focus on the plane's Y (Alt+Y), so no focus frame covers the picture.
  xdotool key alt+y
  shoot "$out/key-preview-$dpi.png" "$main_w"
  echo "screenshots: $out/key-preview-$dpi.png ($(identify -format '%wx%h' "$out/key-preview-$dpi.png"))"

  if [ "$dpi" = 96 ]; then
    # The shadow fixture (steps of 1 pixel): its backdrop right of the
    # subject, 50 x 120 from 110, 0, and Fit to selection (Alt+F).
    xdotool key alt+o
    sleep 2
    xdotool type --delay 20 "$(winepath -w "$root/tests/program/pictures/studio-shadow.png" 2>/dev/null)"
    xdotool key Return
    sleep 2
    xdotool key alt+t shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Right
    xdotool key --delay 2 --repeat 110 Right
    xdotool key --delay 2 --repeat 49 shift+Right
    xdotool key --delay 2 --repeat 119 shift+Down
    xdotool key alt+f
    sleep 1
    # Subject (Alt+U), back to the picture (four before the choice), and
    # Insert for each of its rectangles: the shirt, then the trousers.
    xdotool key alt+u shift+Tab shift+Tab shift+Tab shift+Tab Insert
    xdotool key --delay 2 --repeat 58 Right
    xdotool key --delay 2 --repeat 44 Down
    xdotool key --delay 2 --repeat 44 shift+Right
    xdotool key --delay 2 --repeat 52 shift+Down
    xdotool key Insert
    xdotool key --delay 2 --repeat 62 Right
    xdotool key --delay 2 --repeat 97 Down
    xdotool key --delay 2 --repeat 36 shift+Right
    xdotool key --delay 2 --repeat 22 shift+Down
    xdotool key alt+y
    shoot "$out/key-preview-holes-before.png" "$main_w"
    echo "screenshots: $out/key-preview-holes-before.png"
    xdotool key alt+f alt+y
    shoot "$out/key-preview-holes-after.png" "$main_w"
    echo "screenshots: $out/key-preview-holes-after.png"
  fi
  kill "$tool_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  wait "$tool_pid" 2>/dev/null || true
done

# The live view at 96 DPI (key-preview-live.png): the emulated device's
# camera plugged in, the device holding the range that keys its scene's
# backdrop and shadow and keeps the subject, Read, and Camera (Alt+A) in the
# key preview; a few seconds of its frames first.
if [[ " $dpis " == *" 96 "* ]]; then
  set_dpi 96
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  wine "$build/bin/devsim.exe" reset </dev/null >/dev/null 2>&1
  wine "$build/bin/devsim.exe" plug --camera </dev/null >/dev/null 2>&1
  wine "$build/bin/devsim.exe" set 0x11 "${scene_range[@]}" </dev/null >/dev/null 2>&1
  wine "$build/bin/QRT48Settings.exe" </dev/null >/dev/null 2>&1 &
  tool_pid=$!
  wait_for_window
  desktop=$(xdotool search --name "Wine desktop" 2>/dev/null | head -n1 || true)
  xdotool mousemove --window "$desktop" "${read_96[0]}" "${read_96[1]}" click 1
  xdotool mousemove --window "$desktop" 5 400
  sleep 2
  xdotool key alt+space
  sleep 0.5
  xdotool key Up Return
  sleep 2
  xdotool key alt+a
  sleep 4
  xdotool key alt+y
  shoot "$out/key-preview-live.png" "$(identify -format '%w' "$out/chroma-96.png")"
  echo "screenshots: $out/key-preview-live.png ($(identify -format '%wx%h' "$out/key-preview-live.png"))"
  wine "$build/bin/devsim.exe" unplug </dev/null >/dev/null 2>&1 || true
  kill "$tool_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  wait "$tool_pid" 2>/dev/null || true
fi

if [ -e "$out/chroma-96.png" ]; then
  cp "$out/chroma-96.png" docs/screenshot.png
fi
cd "$root"
