#!/usr/bin/env bash
# Packages into a scratch folder and checks what the packages hold: each
# release zip and installer package nothing of the emulated device, each demo
# all of it; every program of the package's architecture; every page of docs/,
# so that each link of the packed README and pages leads to a file packed
# beside it; each installer package the release zip's files, byte for byte,
# in the Program Files folder of its architecture. Arguments: the x64 build
# folder, the x86 build folder.
#
# It says which programs and packages are signed. They are signed when the
# environment names a certificate (scripts/sign.sh), and then every one must
# be; otherwise none is. With QRT48_SIGN_ROOT naming a file of trusted root
# certificates, every signature must verify against it.
source "$(dirname "$0")/package-checks.sh"

BUILD_DIR="$build_x64" BUILD_DIR_X86="$build_x86" DIST_DIR="$scratch/dist" scripts/package.sh >"$scratch/package.log" ||
  { cat "$scratch/package.log"; exit 1; }

version=$(scripts/version.sh)
name="QRT48-LMX7-Settings-Tool-$version"
# The code by which Windows Installer knows every version of the product as
# one: an installed copy is upgraded only by a package that carries the same.
upgrade_code="{2CAF2E7B-99D4-40E3-B4B0-0D5B04B9B14C}"
signing=no
[ -n "${QRT48_SIGN_CERT:-}${QRT48_SIGN_KEY:-}" ] && signing=yes

# Whether FILE carries a signature as the environment asks; with
# QRT48_SIGN_ROOT, whether it verifies against those roots. Empty when all is well.
signature_problem() {
  local file=$1 label=$2
  if osslsigncode extract-signature -in "$file" -out "$scratch/signature" >/dev/null 2>&1; then
    [ "$signing" = yes ] || { echo "$label is signed, though no certificate was named"; return; }
    if [ -n "${QRT48_SIGN_ROOT:-}" ] && ! osslsigncode verify -CAfile "$QRT48_SIGN_ROOT" -in "$file" >/dev/null 2>&1; then
      echo "$label's signature does not verify against $QRT48_SIGN_ROOT"
    fi
  else
    [ "$signing" = no ] || echo "$label is not signed"
  fi
  rm -f "$scratch/signature"
}

expect_zip() {
  local zip=$1 format=$2 expected=$3 actual wrong problems program
  actual=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  if [ "$actual" != "$(echo "$expected" | sort)" ]; then
    fail "$(basename "$zip") holds:"; echo "$actual"; echo "expected:"; echo "$expected"
    return
  fi
  # Every program and library in it is of the archive's architecture.
  rm -rf "$scratch/unzipped" && mkdir "$scratch/unzipped" && unzip -q "$zip" -d "$scratch/unzipped"
  # The README's links, and its pages', lead to what the archive holds.
  if ! scripts/check-links.py "$scratch/unzipped/${expected%%/*}" >"$scratch/links.log" 2>&1; then
    fail "$(basename "$zip")'s pages link to what it does not hold:"; cat "$scratch/links.log"
    return
  fi
  wrong=$(find "$scratch/unzipped" -name '*.exe' -o -name '*.dll' | while read -r file; do
    objdump -f "$file" | grep -q "file format $format" || echo "$file"
  done)
  if [ -n "$wrong" ]; then
    fail "$(basename "$zip") holds files of another architecture: $wrong"
    return
  fi
  problems=$(for program in QRT48Settings.exe qrt48ctl.exe; do
    signature_problem "$(find "$scratch/unzipped" -name "$program")" "$(basename "$zip"): $program"
  done)
  [ -z "$problems" ] || { fail "$problems"; return; }
  pass "$(basename "$zip")"
}

# The rows of an installer package's table, without its three lines of header.
msi_table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
# The value of column `column` (1 is the first) in the row of `table` whose
# first column is `key`.
msi_value() { msi_table "$1" "$2" | awk -F'\t' -v key="$3" -v column="$4" '$1 == key { print $column }'; }

expect_msi() {
  local msi=$1 arch=$2 zip=$3 label template program_files attributes sizes problem program
  local problems=()
  label=$(basename "$msi")
  [ -f "$msi" ] || { fail "$label was not made"; return; }
  template=Intel program_files=ProgramFilesFolder
  [ "$arch" = x64 ] && template=x64 program_files=ProgramFiles64Folder
  [ "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" = "$template;1033" ] ||
    problems+=("its template is not $template;1033")
  [ "$(msi_value "$msi" Property ProductVersion 2)" = "$version" ] || problems+=("its version is not $version")
  [ "$(msi_value "$msi" Property UpgradeCode 2)" = "$upgrade_code" ] ||
    problems+=("its UpgradeCode is not $upgrade_code, so it would not upgrade installed copies")
  [ "$(msi_value "$msi" Directory INSTALLDIR 2)" = "$program_files" ] ||
    problems+=("it does not install into $program_files")
  # Each component is marked 64-bit in the x64 package only.
  attributes=$(msi_table "$msi" Component | awk -F'\t' '{ print int($4 / 256) % 2 }' | sort -u)
  [ "$attributes" = "$([ "$arch" = x64 ] && echo 1 || echo 0)" ] || problems+=("its components are not all of its architecture")
  # The installation's folder is kept in its architecture's registry view and
  # read back from there (a RegLocator of type 2, raw, plus 16 for 64-bit).
  [ "$(msi_value "$msi" RegLocator RememberedFolder 5)" = "$([ "$arch" = x64 ] && echo 18 || echo 2)" ] &&
    [ "$(msi_table "$msi" Registry | awk -F'\t' '$4 == "InstallFolder" { print $5 }')" = "[INSTALLDIR]" ] ||
    problems+=("it does not keep its folder in its architecture's registry view")
  # Apps & features says what the tool is, and its README is the installed
  # one: its path set once the folder is known and before it is registered.
  [ -n "$(msi_value "$msi" Property ARPCOMMENTS 2)" ] || problems+=("it has no ARPCOMMENTS")
  [ "$(msi_value "$msi" CustomAction SetReadmePath 3)|$(msi_value "$msi" CustomAction SetReadmePath 4)" = \
    "ARPREADME|[INSTALLDIR]README.md" ] || problems+=("its ARPREADME is not the installed README")
  local readme_at cost_at register_at
  readme_at=$(msi_value "$msi" InstallExecuteSequence SetReadmePath 3)
  cost_at=$(msi_value "$msi" InstallExecuteSequence CostFinalize 3)
  register_at=$(msi_value "$msi" InstallExecuteSequence RegisterProduct 3)
  [ -n "$readme_at" ] && [ "$readme_at" -gt "$cost_at" ] && [ "$readme_at" -lt "$register_at" ] ||
    problems+=("its ARPREADME is set at ${readme_at:-no step}, not between CostFinalize and RegisterProduct")
  # The Start menu shortcut names the installed program itself (not advertised).
  [ "$(msi_value "$msi" Shortcut StartMenuShortcut 5)" = "[#QRT48Settings.exe]" ] ||
    problems+=("its shortcut does not point at QRT48Settings.exe")

  # The files, with the sizes the File table gives them, are the release zip's.
  rm -rf "$scratch/unzipped" "$scratch/extracted" && mkdir "$scratch/unzipped" "$scratch/extracted"
  unzip -q "$zip" -d "$scratch/unzipped"
  msiextract -C "$scratch/extracted" "$msi" >/dev/null
  # (msiextract knows Program Files only as the 32-bit folder's name.)
  local installed
  installed=$(find "$scratch/extracted" -type d -name "QRT48-LMX7 Settings Tool" | head -1)
  [ -n "$installed" ] && diff -r "$scratch/unzipped/$name" "$installed" >/dev/null ||
    problems+=("its files are not the release zip's")
  sizes=$(msi_table "$msi" File | awk -F'\t' '{ print $3, $4 }' | sort)
  [ "$sizes" = "$(cd "$scratch/unzipped/$name" && find . -type f -printf '%f %s\n' | sort)" ] ||
    problems+=("its File table's names and sizes are not the files'")

  for program in QRT48Settings.exe qrt48ctl.exe; do
    [ -f "$installed/$program" ] || continue
    problem=$(signature_problem "$installed/$program" "$program in it")
    [ -z "$problem" ] || problems+=("$problem")
  done
  problem=$(signature_problem "$msi" "it")
  [ -z "$problem" ] || problems+=("$problem")
  if [ ${#problems[@]} -gt 0 ]; then
    problem=$(printf '%s; ' "${problems[@]}")
    fail "$label: ${problem%; }"
    return
  fi
  pass "$label"
}

# The pages of docs/, as a package's folder holds them.
docs_in() { (cd docs && find . -type f | sed "s|^\./|$1/docs/|"); }
for arch in x86 x64; do
  format=pei-i386
  [ "$arch" = x64 ] && format=pei-x86-64
  expect_zip "$scratch/dist/$name-$arch.zip" "$format" "$name/QRT48Settings.exe
$name/qrt48ctl.exe
$name/res/cursor1.cur
$name/README.md
$name/LICENSE
$(docs_in "$name")"
  expect_msi "$scratch/dist/$name-$arch.msi" "$arch" "$scratch/dist/$name-$arch.zip"
  expect_zip "$scratch/dist/$name-demo-$arch.zip" "$format" "$name-demo/QRT48Settings.exe
$name-demo/qrt48ctl.exe
$name-demo/res/cursor1.cur
$name-demo/README.md
$name-demo/LICENSE
$(docs_in "$name-demo")
$name-demo/P2pdSCSICommon.dll
$name-demo/P2pdUVCCommon.dll
$name-demo/devsim.exe
$name-demo/qrt48-sim-camera.dll
$name-demo/DEMO.txt
$(for naming in cpp-cptrarray cpp-vector cpp-voidpointer stdcall; do
    echo "$name-demo/names/$naming/P2pdSCSICommon.dll"
    echo "$name-demo/names/$naming/P2pdUVCCommon.dll"
  done)"
done
if [ "$signing" = yes ]; then
  echo "signed: every program and installer package${QRT48_SIGN_ROOT:+, verified against $QRT48_SIGN_ROOT}"
else
  echo "note: the programs and installer packages are not signed (QRT48_SIGN_CERT and QRT48_SIGN_KEY are not set)"
fi
finish
