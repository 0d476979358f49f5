#!/usr/bin/env bash
# Runs a command inside the Wine 10 root (scripts/wine10-root.sh makes it),
# where `wine` is Wine 10 and runs 32-bit Windows programs in WoW64 mode as
# well as 64-bit ones:
#   scripts/wine10.sh wine build-x86/bin/qrt48ctl.exe status
# The command runs as the calling user, in the calling folder, with the
# environment it was given (PATH and HOME excepted). The checkout and the
# folder of $WINEPREFIX are seen at their own paths; /tmp is a fresh one of
# the run's own, with the X server's sockets in it. Everything is mounted in a
# private mount namespace, so nothing stays mounted when the run ends or
# breaks. Needs root privileges for that (sudo when not root).
set -euo pipefail

checkout=$(cd "$(dirname "$0")/.." && pwd)
root=${QRT48_WINE10_ROOT:-/var/cache/qrt48/wine10}
if [ ! -f "$root/.qrt48-root" ]; then
  echo "wine10: no Wine 10 root in $root; scripts/setup.sh makes it" >&2
  exit 2
fi
if [ $# -eq 0 ]; then
  echo "usage: scripts/wine10.sh COMMAND [ARGUMENT...]" >&2
  exit 2
fi

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env "QRT48_WINE10_USER=$(id -u):$(id -g)" "$0" "$@"
fi
user=${QRT48_WINE10_USER:-0:0}

# Folders seen inside at their own paths: the checkout, and the prefix's
# folder when it lies elsewhere.
binds=("$checkout")
if [ -n "${WINEPREFIX:-}" ]; then
  prefix_parent=$(dirname "$WINEPREFIX")
  mkdir -p "$prefix_parent"
  case "$prefix_parent/" in
  "$checkout"/*) ;;
  *) binds+=("$(cd "$prefix_parent" && pwd)") ;;
  esac
fi

# The 32-bit Windows DLLs (see scripts/wine10-root.sh); HOME in the run's /tmp.
export WINEDLLPATH=/opt/qrt48-wow64 HOME=/tmp
exec unshare -m --propagation private /bin/bash -c '
  set -e
  root=$1 user=$2 folder=$3 count=$4
  shift 4
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  if [ -d /tmp/.X11-unix ]; then
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  fi
  while [ "$count" -gt 0 ]; do
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    shift
    count=$((count - 1))
  done
  exec chroot --userspec="$user" "$root" /usr/bin/env PATH=/usr/local/bin:/usr/bin:/bin /bin/sh -c "cd \"\$0\" && exec \"\$@\"" "$folder" "$@"
' wine10 "$root" "$user" "$PWD" "${#binds[@]}" "${binds[@]}" "$@"
