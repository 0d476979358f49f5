#!/usr/bin/env bash
# Packages into a scratch folder and checks the archives' lists of files and
# architecture: each release holds nothing of the emulated device, each demo
# holds all of it. Arguments: the x64 build folder, the x86 build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_x64=$(realpath "${1:-build}")
build_x86=$(realpath "${2:-build-x86}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cp -r scripts CMakeLists.txt README.md LICENSE "$scratch/"
mkdir -p "$scratch/res" "$scratch/sim"
cp res/cursor1.cur "$scratch/res/"
cp sim/DEMO.txt "$scratch/sim/"
(cd "$scratch" && BUILD_DIR="$build_x64" BUILD_DIR_X86="$build_x86" scripts/package.sh >/dev/null)

version=$(sed -n 's/^project(QRT48Settings VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="QRT48-LMX7-Settings-Tool-$version"
passed=0 failed=0
expect() {
  local zip=$1 format=$2 expected=$3 actual wrong
  actual=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  if [ "$actual" != "$(echo "$expected" | sort)" ]; then
    echo "FAIL: $(basename "$zip") holds:"; echo "$actual"; echo "expected:"; echo "$expected"
    failed=$((failed + 1)); return
  fi
  # Every program and library in it is of the archive's architecture.
  rm -rf "$scratch/unzipped" && mkdir "$scratch/unzipped" && unzip -q "$zip" -d "$scratch/unzipped"
  wrong=$(find "$scratch/unzipped" -name '*.exe' -o -name '*.dll' | while read -r file; do
    objdump -f "$file" | grep -q "file format $format" || echo "$file"
  done)
  if [ -n "$wrong" ]; then
    echo "FAIL: $(basename "$zip") holds files of another architecture: $wrong"
    failed=$((failed + 1)); return
  fi
  echo "ok: $(basename "$zip")"
  passed=$((passed + 1))
}
for arch in x86 x64; do
  format=pei-i386
  [ "$arch" = x64 ] && format=pei-x86-64
  expect "$scratch/dist/$name-$arch.zip" "$format" "$name/QRT48Settings.exe
$name/qrt48ctl.exe
$name/res/cursor1.cur
$name/README.md
$name/LICENSE"
  expect "$scratch/dist/$name-demo-$arch.zip" "$format" "$name-demo/QRT48Settings.exe
$name-demo/qrt48ctl.exe
$name-demo/res/cursor1.cur
$name-demo/README.md
$name-demo/LICENSE
$name-demo/P2pdSCSICommon.dll
$name-demo/P2pdUVCCommon.dll
$name-demo/devsim.exe
$name-demo/DEMO.txt
$(for naming in cpp-cptrarray cpp-vector cpp-voidpointer stdcall; do
    echo "$name-demo/names/$naming/P2pdSCSICommon.dll"
    echo "$name-demo/names/$naming/P2pdUVCCommon.dll"
  done)"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
