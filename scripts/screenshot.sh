#!/usr/bin/env bash
# Inside a display: starts the tool, waits for it, saves a picture of its
# window to $1, and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshot.png}

scripts/wine8.sh wine build/bin/QRT48Settings.exe >/dev/null 2>&1 &
pid=$!
# The tool runs inside Wine's virtual desktop, which is one X window.
for _ in $(seq 1 60); do
  xdotool search --name "Wine desktop" >/dev/null 2>&1 && break
  sleep 0.5
done
sleep 4  # the firmware read at start-up takes at least a second

# The tool's window is cut out of the desktop by trimming the plain desktop
# colour around it.
shot=$(mktemp --suffix=.png)
import -window root "$shot"
desktop=$(convert "$shot" -format '%[pixel:p{1270,790}]' info:)
convert "$shot" -crop 1280x800+0+0 +repage -bordercolor "$desktop" -border 1 -trim +repage "$out"
rm -f "$shot"

kill "$pid" 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
wait "$pid" 2>/dev/null || true
