#!/usr/bin/env bash
# Builds, for each architecture (x86: build-x86/, x64: build/), into dist/ (or
# the folder DIST_DIR names):
#   QRT48-LMX7-Settings-Tool-<version>-<arch>.zip: the program, qrt48ctl, the
#     picking cursor, README, licence and the pages of docs/ that the README
#     links to (with their pictures); nothing of the emulated device, whose
#     libraries would shadow the real ones from the device's driver;
#   QRT48-LMX7-Settings-Tool-<version>-<arch>.msi: the same files as a Windows
#     Installer package (installer/QRT48Settings.wxs);
#   QRT48-LMX7-Settings-Tool-<version>-demo-<arch>.zip: the zip's files plus the
#     emulated device (its camera's filter among them) and a how-to; names/NAMING/
#     holds its libraries' builds under the other export names a build of the
#     vendor's may use.
# The x86 packages are the ones for the vendor's 32-bit libraries (the usual case).
# The programs and the packages are signed when the environment names a
# certificate (scripts/sign.sh), and stay unsigned otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build_x64=${BUILD_DIR:-build}
build_x86=${BUILD_DIR_X86:-build-x86}
dist=${DIST_DIR:-dist}
scripts/setup.sh --run

# Everything the packages hold is built first, whatever a build folder holds
# so far (after ./run.sh, build/ lacks the libraries of names/) and however
# old it is; a default folder not yet made is made with that alone.
build_for_package() {
  local arch=$1 build=$2 default=$3
  if [ -f "$build/CMakeCache.txt" ]; then
    # A folder configured before the target was made does not know it yet:
    # then it is configured again (only then, as other packagings may be
    # building from the same folder).
    cmake --build "$build" -j"$(scripts/jobs.sh)" --target package_files ||
      { cmake -S . -B "$build" >/dev/null && cmake --build "$build" -j"$(scripts/jobs.sh)" --target package_files; }
  elif [ "$(realpath -m "$build")" = "$(realpath -m "$default")" ]; then
    scripts/build.sh "$arch" --package
  else
    echo "package: $build is no build folder (scripts/build.sh $arch makes $default)" >&2
    exit 1
  fi
}
build_for_package x86 "$build_x86" build-x86
build_for_package x64 "$build_x64" build

name="QRT48-LMX7-Settings-Tool-$(scripts/version.sh)"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$dist"
dist=$(realpath "$dist")

package() {
  local arch=$1 bin=$2/bin strip=$3
  local release="$stage/$arch/$name" demo="$stage/$arch/$name-demo"
  mkdir -p "$release/res"
  for file in QRT48Settings.exe qrt48ctl.exe; do
    cp "$bin/$file" "$release/"
    "$strip" "$release/$file"
  done
  scripts/sign.sh "$release/QRT48Settings.exe" "$release/qrt48ctl.exe"
  cp res/cursor1.cur "$release/res/"
  cp README.md LICENSE "$release/"
  cp -r docs "$release/"
  rm -f "$dist/$name-$arch.zip"
  (cd "$stage/$arch" && zip -qrX - "$name") >"$dist/$name-$arch.zip"
  scripts/make-msi.sh "$arch" "$release" "$dist/$name-$arch.msi"
  scripts/sign.sh "$dist/$name-$arch.msi"

  cp -r "$release" "$demo"
  for file in P2pdSCSICommon.dll P2pdUVCCommon.dll devsim.exe qrt48-sim-camera.dll; do
    cp "$bin/$file" "$demo/"
    "$strip" "$demo/$file"
  done
  for folder in "$bin"/names/*/; do
    naming=$(basename "$folder")
    mkdir -p "$demo/names/$naming"
    for file in P2pdSCSICommon.dll P2pdUVCCommon.dll; do
      cp "$folder/$file" "$demo/names/$naming/"
      "$strip" "$demo/names/$naming/$file"
    done
  done
  cp sim/DEMO.txt "$demo/"
  rm -f "$dist/$name-demo-$arch.zip"
  (cd "$stage/$arch" && zip -qrX - "$name-demo") >"$dist/$name-demo-$arch.zip"
  echo "package: $dist/$name-$arch.zip, $name-$arch.msi and $name-demo-$arch.zip"
}

package x86 "$build_x86" i686-w64-mingw32-strip
package x64 "$build_x64" x86_64-w64-mingw32-strip
