#!/usr/bin/env bash
# Builds dist/QRT48-LMX7-Settings-Tool-<version>-win64.zip (the program, its
# picking cursor, README and licence; nothing of the emulated device, whose
# libraries would shadow the real ones from the device's driver) and
# ...-demo-win64.zip (the same plus the emulated device and a how-to).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ -f "$build/bin/QRT48Settings.exe" ] || { scripts/setup.sh; scripts/build.sh; }

version=$(sed -n 's/^project(QRT48Settings VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="QRT48-LMX7-Settings-Tool-$version"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p dist

release="$stage/$name"
mkdir -p "$release/res"
cp "$build/bin/QRT48Settings.exe" "$release/"
x86_64-w64-mingw32-strip "$release/QRT48Settings.exe"
cp res/cursor1.cur "$release/res/"
cp README.md LICENSE "$release/"
rm -f "dist/$name-win64.zip"
(cd "$stage" && zip -qrX - "$name") >"dist/$name-win64.zip"

demo="$stage/$name-demo"
cp -r "$release" "$demo"
for file in P2pdSCSICommon.dll P2pdUVCCommon.dll devsim.exe; do
  cp "$build/bin/$file" "$demo/"
  x86_64-w64-mingw32-strip "$demo/$file"
done
cp sim/DEMO.txt "$demo/"
rm -f "dist/$name-demo-win64.zip"
(cd "$stage" && zip -qrX - "$name-demo") >"dist/$name-demo-win64.zip"

echo "package: dist/$name-win64.zip and dist/$name-demo-win64.zip"
