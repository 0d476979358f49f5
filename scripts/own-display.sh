#!/usr/bin/env bash
# Runs a command in a virtual X display of its own, which ends with it:
#   scripts/own-display.sh COMMAND [ARGUMENT...]
# The X server picks a free display number itself (-displayfd), so that any
# number of runs can start side by side.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: scripts/own-display.sh COMMAND [ARGUMENT...]" >&2
  exit 2
fi

number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
server=$!
end() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$number_file"
}
trap end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server writes its display number once it accepts connections.
for _ in $(seq 400); do
  [ -s "$number_file" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own-display: the virtual X server did not start" >&2
    exit 1
  fi
  sleep 0.025
done
if [ ! -s "$number_file" ]; then
  echo "own-display: the virtual X server gave no display within 10 s" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$number_file")"
set +e
"$@"
rc=$?
set -e
exit "$rc"
