#!/usr/bin/env bash
# Packages into a scratch folder and checks the two archives' lists of files:
# the release holds nothing of the emulated device, the demo holds all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cp -r scripts CMakeLists.txt README.md LICENSE "$scratch/"
mkdir -p "$scratch/res" "$scratch/sim"
cp res/cursor1.cur "$scratch/res/"
cp sim/DEMO.txt "$scratch/sim/"
(cd "$scratch" && BUILD_DIR="$build" scripts/package.sh >/dev/null)

version=$(sed -n 's/^project(QRT48Settings VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="QRT48-LMX7-Settings-Tool-$version"
expect() {
  local zip=$1 expected=$2 actual
  actual=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  if [ "$actual" != "$(echo "$expected" | sort)" ]; then
    echo "FAIL: $(basename "$zip") holds:"; echo "$actual"; echo "expected:"; echo "$expected"
    return 1
  fi
  echo "ok: $(basename "$zip")"
}
status=0
expect "$scratch/dist/$name-win64.zip" "$name/QRT48Settings.exe
$name/res/cursor1.cur
$name/README.md
$name/LICENSE" || status=1
expect "$scratch/dist/$name-demo-win64.zip" "$name-demo/QRT48Settings.exe
$name-demo/res/cursor1.cur
$name-demo/README.md
$name-demo/LICENSE
$name-demo/P2pdSCSICommon.dll
$name-demo/P2pdUVCCommon.dll
$name-demo/devsim.exe
$name-demo/DEMO.txt" || status=1
[ $status -eq 0 ] && echo "2 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
