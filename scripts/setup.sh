#!/usr/bin/env bash
# Installs what the build, the tests and the run need on a Debian machine.
# Idempotent: installs only what is missing.
set -euo pipefail

packages=(
  cmake make g++ clang clang-format libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  gcc-multilib g++-multilib qemu-user-static
  googletest libgtest-dev nlohmann-json3-dev
  wine wine64 fonts-wine
  xvfb xauth x11-utils xdotool imagemagick
  python3 zip unzip
  wixl msitools osslsigncode openssl
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
