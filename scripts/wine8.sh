#!/usr/bin/env bash
# Runs a command with the host's Wine 8 as the project runs it: without
# address randomisation, for it and every process it starts.
#   scripts/wine8.sh wine build/bin/qrt48ctl.exe status
#
# Debian's Wine 8 has no preloader, and its loader is linked at the fixed
# address 0x7d000000. This kernel starts the heap of such a program anywhere
# in the 1 GiB above its end, so about one Wine 8 process in 6,000 finds its
# heap over 0x7ffe0000, where Wine maps the shared user data page. That
# process ends with exit code 1 before it is initialised
# ("err:virtual:virtual_alloc_first_teb wine: failed to map the shared user
# data", an ERR that WINEDEBUG=-all hides): its parent sees CreateProcessW
# fail with ERROR_INTERNAL_ERROR, a test program no output at all. Without
# randomisation the heap starts right after the loader. Wine 10's loader is
# position-independent and lies far from that page (scripts/wine10.sh).
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: scripts/wine8.sh COMMAND [ARGUMENT...]" >&2
  exit 2
fi
exec setarch "$(uname -m)" --addr-no-randomize "$@"
