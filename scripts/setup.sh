#!/usr/bin/env bash
# Installs what the build, the tests and the run need on a Debian machine,
# and makes the Wine 10 root that runs the x86 tests (scripts/wine10-root.sh,
# once per machine). Idempotent: does only what is missing.
#   scripts/setup.sh          everything
#   scripts/setup.sh --run    what ./run.sh needs: no Wine 10 root
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake make g++ clang clang-format libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest libgtest-dev nlohmann-json3-dev
  wine wine64 fonts-wine
  xvfb xauth x11-utils xdotool imagemagick
  python3 zip unzip
  debootstrap util-linux
  wixl msitools osslsigncode openssl
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "${1:-}" = "--run" ] || scripts/wine10-root.sh
