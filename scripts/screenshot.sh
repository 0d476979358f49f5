#!/usr/bin/env bash
# Inside a display: starts the tool, waits for its main window, saves a
# screenshot of the screen to $1, and closes the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshot.png}
title="QRT48-LMX7 Settings Tool v20.9.30.1"

wine build/bin/QRT48Settings.exe >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 60); do
  xdotool search --name "^${title}\$" >/dev/null 2>&1 && break
  sleep 0.5
done
sleep 1
import -window root "$out"
kill "$pid" 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
wait "$pid" 2>/dev/null || true
