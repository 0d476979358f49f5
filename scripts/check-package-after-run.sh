#!/usr/bin/env bash
# The release packages made from the x64 folder as ./run.sh leaves it on a
# fresh clone: what ./run.sh builds (scripts/build.sh --run) holds qrt48ctl,
# which the documentation's examples run, and scripts/package.sh builds
# whatever else it packs (the libraries of names/) before it packs. The x64
# folder loses those files for a while, so nothing else may run meanwhile
# (the tests run this alone). Arguments: the x64 build folder, the x86 build folder.
source "$(dirname "$0")/package-checks.sh"

# Configured whole, built in part: the folders of names/ are there, empty.
rm -f "$build_x64/bin/qrt48ctl.exe" "$build_x64"/bin/names/*/*.dll
cmake --build "$build_x64" -j"$(scripts/jobs.sh)" --target run_files >"$scratch/run-build.log" 2>&1 ||
  { cat "$scratch/run-build.log"; exit 1; }
check "./run.sh builds qrt48ctl too" test -f "$build_x64/bin/qrt48ctl.exe"
pack() {
  BUILD_DIR="$build_x64" BUILD_DIR_X86="$build_x86" DIST_DIR="$scratch/dist" scripts/package.sh \
    >"$scratch/package.log" 2>&1 || { cat "$scratch/package.log"; return 1; }
}
check "the package script then builds and packs the rest" pack
name="QRT48-LMX7-Settings-Tool-$(scripts/version.sh)"
demo_names() { unzip -Z1 "$scratch/dist/$name-demo-x64.zip" | grep -c "^$name-demo/names/.*\.dll$"; }
check "the demo holds the libraries of every naming" test "$(demo_names)" -eq 8
finish
