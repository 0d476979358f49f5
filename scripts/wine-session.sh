#!/usr/bin/env bash
# Runs a command with a wineserver of its own for $WINEPREFIX, started first
# and ended after it, so that each Wine start inside costs little and nothing
# of Wine outlives the command. Uses whichever `wine` is on the PATH: the
# host's Wine 8, or Wine 10 inside scripts/wine10.sh.
#   scripts/wine-session.sh COMMAND [ARGUMENT...]
set -euo pipefail
: "${WINEPREFIX:?wine-session: WINEPREFIX is not set}"

end_server() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}
# A server left from a run without this display would keep its windows off it.
end_server
trap end_server EXIT
wineserver -p >/dev/null 2>&1 || true
# Wine's background services start now, detached from the command's output.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
set +e
"$@"
rc=$?
set -e
exit "$rc"
