#!/usr/bin/env bash
# Makes the second Windows emulation once per machine: a Debian 13 root with
# Wine 10, whose WoW64 mode runs 32-bit Windows programs on a kernel that
# loads no 32-bit Linux ones (the 64-bit Wine runs the 32-bit Windows DLLs
# itself), and 64-bit ones as well. scripts/wine10.sh runs programs in it.
#
# The root lives outside the checkout, in a machine-wide cache folder
# ($QRT48_WINE10_ROOT, by default /var/cache/qrt48/wine10), so that a fresh
# clone on the same machine finds it made. It is made in a folder beside it
# and moved into place only when complete, with a stamp naming what it was
# made from: a root that is half made, or was made by another recipe, is made
# again. Every step is bounded in time. Needs root privileges (sudo when not
# root), as debootstrap and chroot do.
set -euo pipefail

root=${QRT48_WINE10_ROOT:-/var/cache/qrt48/wine10}
# What the root is made of; a change here makes it again.
suite=trixie
packages=(
  wine wine64 fonts-wine
  # The X client libraries that Wine's X11 driver opens (not among the
  # packages' dependencies with --no-install-recommends).
  libx11-6 libxext6 libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxinerama1
  libxcomposite1 libfreetype6 libfontconfig1 libxxf86vm1 libxkbcommon0
)
recipe="1 $suite ${packages[*]} libwine:i386/i386-windows"
# The folder that WINEDLLPATH names inside the root: the 32-bit Windows DLLs
# of Debian's i386 libwine, and a link to the 64-bit Unix side, which WoW64
# looks for beside them.
wow64=/opt/qrt48-wow64

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=QRT48_WINE10_ROOT "$0" "$@"
fi

stamp="$root/.qrt48-root"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && exit 0

mkdir -p "$(dirname "$root")"
exec 9>"$(dirname "$root")/.wine10.lock"
# Another checkout on this machine may be making it right now.
if ! flock -w 1800 9; then
  echo "wine10-root: another set-up holds $(dirname "$root")/.wine10.lock" >&2
  exit 1
fi
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && exit 0

# Nothing may be mounted inside a root that is removed: the runs mount only
# in namespaces of their own, so this holds unless a run was started by hand.
refuse_if_mounted() {
  if grep -q " $1/" /proc/mounts; then
    echo "wine10-root: something is mounted inside $1; unmount it first" >&2
    exit 1
  fi
}

# The archive this machine already uses (its apt sources), for the same
# reachability from here.
mirror() {
  local uri
  uri=$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -v -- '-security' | sed -E 's/^URIs:[[:space:]]*//; s/^deb (\[[^]]*\] )?//' |
    awk '{print $1; exit}')
  echo "${uri:-http://deb.debian.org/debian}"
}

echo "wine10-root: making a Debian 13 root with Wine 10 in $root (once per machine, about a minute)"
work="$root.partial"
refuse_if_mounted "$work"
rm -rf "$work"
timeout 1200 debootstrap --variant=minbase "$suite" "$work" "$(mirror)" >"$(dirname "$root")/wine10-debootstrap.log" 2>&1 || {
  echo "wine10-root: debootstrap failed; see $(dirname "$root")/wine10-debootstrap.log" >&2
  exit 1
}

# apt inside the root needs /proc and /dev; mounted in a namespace of this
# step's own, so nothing stays mounted whatever happens.
in_root() {
  unshare -m --propagation private bash -c '
    set -e
    mount -t proc proc "$1/proc"
    mount --rbind /dev "$1/dev"
    shift
    exec chroot "$@"
  ' in_root "$work" "$work" "$@"
}

in_root /usr/bin/env DEBIAN_FRONTEND=noninteractive bash -c "
  set -e
  timeout 600 apt-get update -qq
  timeout 1200 apt-get install -y -qq --no-install-recommends ${packages[*]} >/dev/null
  # The 32-bit Windows DLLs come in the i386 libwine package, which wine64
  # does not install; only its i386-windows folder is taken.
  dpkg --add-architecture i386
  timeout 600 apt-get update -qq
  cd /tmp
  rm -rf libwine-i386 libwine_*_i386.deb
  timeout 600 apt-get download -qq libwine:i386 >/dev/null
  dpkg-deb -x libwine_*_i386.deb libwine-i386
  rm -rf $wow64
  mkdir -p $wow64
  mv libwine-i386/usr/lib/i386-linux-gnu/wine/i386-windows $wow64/
  ln -s /usr/lib/x86_64-linux-gnu/wine/x86_64-unix $wow64/x86_64-unix
  rm -rf libwine-i386 libwine_*_i386.deb
  dpkg --remove-architecture i386 2>/dev/null || true
  apt-get clean
"
[ -f "$work$wow64/i386-windows/kernel32.dll" ] || {
  echo "wine10-root: the 32-bit Windows DLLs are missing from $work$wow64" >&2
  exit 1
}
version=$(in_root wine --version 2>/dev/null || true)
case "$version" in
wine-10.*) ;;
*)
  echo "wine10-root: the root's wine says '$version', not Wine 10" >&2
  exit 1
  ;;
esac

echo "$recipe" >"$work/.qrt48-root"
refuse_if_mounted "$root"
rm -rf "$root"
mv "$work" "$root"
echo "wine10-root: $version ready in $root"
