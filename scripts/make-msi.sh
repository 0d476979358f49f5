#!/usr/bin/env bash
# Builds the Windows Installer package of one architecture from a folder that
# holds the release's files as the release zip does, with Debian's wixl and
# installer/QRT48Settings.wxs:
#   scripts/make-msi.sh x64|x86 FOLDER OUT.msi [VERSION]
# VERSION (A.B.C or A.B.C.D) is the product's, from CMakeLists.txt, unless
# given: the tests make an older package with a lower one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  echo "usage: scripts/make-msi.sh x64|x86 FOLDER OUT.msi [VERSION]" >&2
  exit 2
}
[ $# -eq 3 ] || [ $# -eq 4 ] || usage
arch=$1 folder=$2 out=$3
version=${4:-$("$here/scripts/version.sh")}
case "$arch" in x64 | x86) ;; *) usage ;; esac
[ -d "$folder" ] || { echo "make-msi: $folder is not a folder" >&2; exit 1; }
[ -d "$folder/docs" ] || { echo "make-msi: $folder has no docs folder, which the README links to" >&2; exit 1; }
for tool in wixl wixl-heat; do
  command -v "$tool" >/dev/null || { echo "make-msi: $tool is missing (scripts/setup.sh installs wixl)" >&2; exit 1; }
done

# Windows Installer takes a major and a minor version up to 255 and a build up
# to 65535; a fourth field is shown but never compared.
IFS=. read -r major minor build tweak rest <<<"$version"
bad() {
  echo "make-msi: $version is no Windows Installer version: $1" >&2
  exit 1
}
for field in "$major" "$minor" "$build" ${tweak:+"$tweak"}; do
  [[ "$field" =~ ^[0-9]{1,5}$ ]] || bad "its fields are numbers, three or four of them"
done
[ -z "$rest" ] || bad "it has more than four fields"
[ "$major" -le 255 ] && [ "$minor" -le 255 ] || bad "its first two fields go up to 255"
[ "$build" -lt 65535 ] || bad "its third field must be below 65535"
[ -z "$tweak" ] || [ "$tweak" -le 65535 ] || bad "its fourth field goes up to 65535"

# wixl takes its sources by relative paths only, from the folder it runs in.
out=$(realpath -m "$out")
icon=$(realpath --relative-to="$folder" "$here/res/QRT48Settings.ico")
rm -f "$out"
# The pages of docs/, whatever they are, as components of their own
# (installer/QRT48Settings.wxs names their group, Docs): wixl-heat makes
# their ids and folders from their paths, so they stay the same from one
# version to the next.
docs=$(mktemp --suffix=.wxs)
trap 'rm -f "$docs"' EXIT
(cd "$folder" && find ./docs -type f | LC_ALL=C sort |
  wixl-heat --prefix ./ --directory-ref INSTALLDIR --component-group Docs --var var.Files --win64) >"$docs"
win64=no
[ "$arch" = x64 ] && win64=yes
if ! (cd "$folder" && wixl --arch "$arch" -D Arch="$arch" -D Win64="$win64" -D Version="$version" \
  -D NextVersion="$major.$minor.$((10#$build + 1))" -D Files=. -D Icon="$icon" \
  -o "$out" "$here/installer/QRT48Settings.wxs" "$docs"); then
  rm -f "$out"
  echo "make-msi: wixl failed" >&2
  exit 1
fi
