#!/usr/bin/env bash
# Installs, upgrades and uninstalls the installer packages under Wine, silently
# (msiexec /qn), in a scratch copy of the build's Wine prefix, and checks each
# step:
#   - an older x64 package, then the release's over it: one entry in Apps &
#     features, with the release's name, version, publisher and icon, and the
#     release's files in Program Files, every one;
#   - the Start menu shortcut and the installed tool, with the emulated
#     device's libraries beside it, checked from inside Wine by the program
#     tests' InstalledTool cases: the tool starts, finds the device and reads
#     its firmware;
#   - the older package again: refused, with its message, and nothing changed;
#   - an uninstall: the prefix's files and registry as before the first install;
#   - the x86 package (Wine's 64-bit installer runs it: it has no custom
#     action that runs code) into Program Files (x86), then the x64 package
#     of the same version over it, which replaces it; an uninstall, and again
#     nothing left;
#   - an older package installed into a folder of the user's choice, with a
#     name beyond ASCII, beside a library the user put there: the release's
#     package over it installs into that folder, a repair restores a file
#     there, and the uninstall removes its files from there and leaves the
#     user's; an upgrade given another folder moves the installation there;
#     and the x86 packages keep their folder too;
#   - under Wine 10, which runs 32-bit programs (WoW64), in a scratch copy of
#     the x86 build's Wine 10 prefix: the x86 package into Program Files
#     (x86), its Apps & features entry, icon, files and shortcut, the
#     installed x86 tool finding the device (the x86 program tests'
#     InstalledTool cases), and an uninstall that leaves nothing.
# Arguments: the x64 build folder (its program tests and Wine prefix are used),
# the x86 build folder (its program tests and Wine 10 prefix).
set -euo pipefail
# Wine reads its command line, and names its files, in the locale's character
# set: UTF-8, for a folder name beyond ASCII.
export LC_ALL=C.UTF-8
# The tool's window needs a display: one of its own unless $DISPLAY names one
# and QRT48_OWN_DISPLAY is not 1 (the tests' runs set it).
if [ -z "${DISPLAY:-}" ] || [ "${QRT48_OWN_DISPLAY:-}" = 1 ]; then
  exec env -u QRT48_OWN_DISPLAY "$(dirname "$0")/own-display.sh" "$0" "$@"
fi
source "$(dirname "$0")/package-checks.sh"
if [ ! -e "$build_x64/bin/program_tests.exe" ]; then
  echo "check-installer: $build_x64/bin/program_tests.exe is missing (scripts/build.sh x64 first)" >&2
  exit 1
fi
# The tree's prefix, made if it is not yet: the test shards that run beside
# this check may be making it at this moment.
scripts/wine8.sh scripts/wine-prefix.sh "$build_x64/wineprefix" >/dev/null

prefix="$scratch/prefix"
cleanup() {
  WINEPREFIX="$scratch/prefix" timeout 20 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# Wine's menu builder is off: it would write the shortcut's Linux counterpart
# into the home folder.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME="$scratch/xdg-data" XDG_CONFIG_HOME="$scratch/xdg-config"

version=$(scripts/version.sh)
name="QRT48-LMX7-Settings-Tool-$version"
product="QRT48-LMX7 Settings Tool"
older=1.0.0

# The release's packages, unsigned (this is about installing), and an older
# x64 package whose README differs, so that an upgrade shows in the files.
(unset QRT48_SIGN_CERT QRT48_SIGN_KEY &&
  BUILD_DIR="$build_x64" BUILD_DIR_X86="$build_x86" DIST_DIR="$scratch/dist" scripts/package.sh >/dev/null)
for arch in x64 x86; do
  mkdir "$scratch/release-$arch"
  unzip -q "$scratch/dist/$name-$arch.zip" -d "$scratch/release-$arch"
done
for arch in x64 x86; do
  cp -r "$scratch/release-$arch/$name" "$scratch/older-$arch"
  echo "The older release's README." >"$scratch/older-$arch/README.md"
  scripts/make-msi.sh "$arch" "$scratch/older-$arch" "$scratch/older-$arch.msi" "$older"
done
current_x64="$scratch/dist/$name-x64.msi" current_x86="$scratch/dist/$name-x86.msi"

# Copied under the lock that scripts/wine-prefix.sh holds while it makes or
# changes the prefix, so that no half-made prefix is taken.
(flock -w 600 9 && cp -a "$build_x64/wineprefix" "$prefix") 9>"$build_x64/wineprefix.lock"
drive_c="$prefix/drive_c"
installed_x64="$drive_c/Program Files/$product"
installed_x86="$drive_c/Program Files (x86)/$product"

# One Wine program, bounded in time; then every Wine process of the prefix
# is waited for (and ended if it hangs), so the registry is on disk and the
# next step starts afresh. Returns the program's exit code. Wine 8 runs
# through scripts/wine8.sh, as everywhere. With wine=10 the same, all inside
# one run of scripts/wine10.sh: its wineserver lives in that run's own /tmp,
# where no later run finds it.
wine=8
wine_step() {
  local rc=0
  if [ "$wine" = 10 ]; then
    timeout 300 scripts/wine10.sh /bin/sh -c '
      rc=0
      timeout 180 wine "$@" || rc=$?
      timeout 60 wineserver -w || { wineserver -k || true; }
      exit $rc' wine_step "$@" || rc=$?
    return $rc
  fi
  timeout 180 scripts/wine8.sh wine "$@" || rc=$?
  timeout 60 wineserver -w || { wineserver -k || true; }
  return $rc
}
msiexec_step() {
  local log=$1 rc=0
  shift
  wine_step msiexec "$@" /qn /l*v "$(winpath "$log")" || rc=$?
  return $rc
}
# The Windows path of a file in the scratch folder (Wine's Z: is /).
winpath() { echo "Z:${1//\//\\}"; }

# The Apps & features entries of the product, one line each: the registry
# view, then DisplayName, DisplayVersion and Publisher. Read through Wine's own
# reg, in the 64-bit and in the 32-bit view.
entries() {
  local view
  for view in 64 32; do
    wine_step reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:$view 2>/dev/null |
      tr -d '\r' | awk -v view="$view" '
        function flush() { if (name != "") print view "|" name "|" version "|" publisher; name = version = publisher = "" }
        /^HKEY_/ { flush() }
        $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
        $1 == "DisplayVersion" { sub(/^ *DisplayVersion +REG_SZ +/, ""); version = $0 }
        $1 == "Publisher" { sub(/^ *Publisher +REG_SZ +/, ""); publisher = $0 }
        END { flush() }' | grep -F "|$product|" || true
  done
}
one_entry() {
  local view=$1 actual
  actual=$(entries)
  [ "$actual" = "$view|$product|$version|Quorvin" ] || { echo "  the entries are: ${actual:-none}"; return 1; }
}
# The entry's README, the installed one, and its line of what the tool is,
# as "Readme|Comments", in the registry view given (value names are read in
# any case: Wine writes "ReadMe").
readme_and_comments() {
  wine_step reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:"$1" 2>/dev/null |
    tr -d '\r' | awk -v product="$product" '
      function flush() { if (name == product) print readme "|" comments; name = readme = comments = "" }
      /^HKEY_/ { flush() }
      $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
      tolower($1) == "readme" { sub(/^ *[Rr]ead[Mm]e +REG_SZ +/, ""); readme = $0 }
      $1 == "Comments" { sub(/^ *Comments +REG_SZ +/, ""); comments = $0 }
      END { flush() }'
}
readme_points_at() {
  local view=$1 folder=$2 actual
  actual=$(readme_and_comments "$view")
  [[ "$actual" == "$folder\README.md|Reads and writes the settings of the QRT48-LMX7"* ]] ||
    { echo "  Readme|Comments: ${actual:-none}"; return 1; }
}
# Apps & features shows the icon that Windows Installer keeps for the product
# (ProductIcon), which must be the tool's.
product_icon() {
  local icon
  icon=$(wine_step reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *ProductIcon *REG_SZ *//p')
  [ "$(echo "$icon" | grep -c .)" -eq 1 ] || { echo "  ProductIcon values: ${icon:-none}"; return 1; }
  local file="$drive_c/${icon#[Cc]:\\}"
  cmp -s "${file//\\//}" res/QRT48Settings.ico
}
same_files() { diff -r "$1" "$2" >/dev/null; }
# The shortcut: in the all-users Start menu on Windows; Wine's installer puts
# a per-machine shortcut into the installing user's.
shortcut() { find "$drive_c/ProgramData" "$drive_c/users" -name "$product.lnk" 2>/dev/null; }
one_shortcut() { [ "$(shortcut | grep -c .)" -eq 1 ]; }
# The program tests of a build (given) check the tool installed in a folder
# of drive C (given: "Program Files" or "Program Files (x86)").
installed_tool_works() {
  local tests=$1 folder=$2 lnk
  lnk=$(shortcut)
  [ "$(echo "$lnk" | grep -c .)" -eq 1 ] || { echo "  shortcuts: ${lnk:-none}"; return 1; }
  lnk="C:${lnk#"$drive_c"}"
  QRT48_INSTALLED_TOOL="C:\\$folder\\$product\\QRT48Settings.exe" QRT48_INSTALLED_SHORTCUT="${lnk//\//\\}" \
    wine_step "$tests" --gtest_filter='InstalledTool.*' --gtest_brief=1 \
    >"$scratch/installed-tool.log" 2>&1 ||
    { sed 's/\r$//' "$scratch/installed-tool.log"; return 1; }
  # Both cases ran (not skipped).
  grep -q '\[  PASSED  \] 2 tests' "$scratch/installed-tool.log"
}

# What the prefix holds: each file and folder of drive C (files with size and
# time), and the registry (the times Wine keeps of each key left out).
snapshot() {
  (cd "$drive_c" && find . \( -type f -printf 'f %p %s %T@\n' \) -o \( ! -type f -printf '%y %p\n' \) | sort) >"$1.files"
  for hive in system user userdef; do
    sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$prefix/$hive.reg" >"$1.$hive.reg"
  done
}
# Nothing left behind: the same files and registry as before the install, but
# for what Windows Installer keeps for itself, present on every Windows and
# made by Wine's on its first install: its cache folder and its registration
# keys, empty. Wine rewrites the display adapter's driver date at each start.
installer_own='^d ./windows/Installer$
^\[Software\\\\Classes\\\\Installer\\\\(Features|Products|UpgradeCodes)\]$
^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\UpgradeCodes\]$
^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\UserData\\\\S-1-5-18\\\\(Components|Products)\]$
^\[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\]$
^"DriverDateData"=
^$'
as_before() {
  local before=$1 after="$scratch/after" left
  snapshot "$after"
  left=$(for part in files system.reg user.reg userdef.reg; do
    diff "$before.$part" "$after.$part" | grep '^[<>]' | cut -c3- | grep -Ev "$installer_own" || true
  done)
  [ -z "$left" ] || { echo "  left behind or changed:"; echo "$left" | head -40 | sed 's/^/    /'; return 1; }
}
# Refused: msiexec's exit code is 1603 (as the low byte a Linux exit code
# keeps, 67), the log shows the installed release found as newer, and the
# launch condition that stopped the install is the one with the message. (In a
# silent install Wine's installer neither shows that message nor logs it.)
refused_as_older() {
  local rc=0 message
  msiexec_step "$scratch/downgrade.log" /i "$scratch/older-x64.msi" || rc=$?
  [ "$rc" -eq $((1603 % 256)) ] || { echo "  msiexec exited with $rc"; return 1; }
  grep -q '^Property(S): WIX_DOWNGRADE_DETECTED = {' "$scratch/downgrade.log" || return 1
  grep -q '^Action ended .*: InstallFiles' "$scratch/downgrade.log" && return 1
  message=$(msiinfo export "$scratch/older-x64.msi" LaunchCondition | awk -F'\t' '$1 == "NOT WIX_DOWNGRADE_DETECTED" { print $2 }')
  [[ "$message" == "A newer version of [ProductName] is already installed."* ]]
}

# Wine's own start-up in the baseline, its display's registration included
# (made when a program first loads user32, as the test program does).
wine_step "$build_x64/bin/program_tests.exe" --gtest_list_tests >/dev/null
snapshot "$scratch/before"

check "an older package installs" msiexec_step "$scratch/older.log" /i "$scratch/older-x64.msi"
check "the release's x64 package installs over it" msiexec_step "$scratch/upgrade.log" /i "$current_x64"
check "one Apps & features entry, with the release's name, version and publisher" one_entry 64
check "Apps & features shows the tool's icon" product_icon
check "and the installed README, with a line of what the tool is" \
  readme_points_at 64 "C:\\Program Files\\$product"
check "every file of the release in Program Files, the older README replaced" \
  same_files "$scratch/release-x64/$name" "$installed_x64"
check "the shortcut opens the installed tool, which finds the device and reads its firmware" \
  installed_tool_works "$build_x64/bin/program_tests.exe" "Program Files"
snapshot "$scratch/installed"
check "the older package over the release is refused with its message" refused_as_older
check "and leaves the installation as it was" as_before "$scratch/installed"
check "the x64 package uninstalls" msiexec_step "$scratch/uninstall-x64.log" /x "$current_x64"
check "nothing of it is left" as_before "$scratch/before"

check "the x86 package installs" msiexec_step "$scratch/install-x86.log" /i "$current_x86"
check "one Apps & features entry, in the 32-bit view" one_entry 32
check "with the README of Program Files (x86)" readme_points_at 32 "C:\\Program Files (x86)\\$product"
check "every file of the x86 release in Program Files (x86)" same_files "$scratch/release-x86/$name" "$installed_x86"
check "with its shortcut" one_shortcut
check "the x64 package of the same version installs over it" msiexec_step "$scratch/swap.log" /i "$current_x64"
replaced_by_x64() { one_entry 64 && same_files "$scratch/release-x64/$name" "$installed_x64" && [ ! -e "$installed_x86" ]; }
check "and replaces it: one entry, the x64 files, no x86 folder" replaced_by_x64
check "the x64 package uninstalls again" msiexec_step "$scratch/uninstall-again.log" /x "$current_x64"
check "nothing of either is left" as_before "$scratch/before"

# A folder of the user's choice, as msiexec takes it and as Wine's drive C
# holds it.
chosen_win='C:\Tools\QRT48 Größe' chosen="$drive_c/Tools/QRT48 Größe"
moved_win='C:\Tools\QRT48 Moved' moved="$drive_c/Tools/QRT48 Moved"
# The release's files of `arch` in `folder`, the user's library beside them,
# and none in either default folder.
release_in() {
  local arch=$1 folder=$2
  diff -r -x P2pdSCSICommon.dll "$scratch/release-$arch/$name" "$folder" >/dev/null || return 1
  [ ! -e "$installed_x64" ] && [ ! -e "$installed_x86" ] || { echo "  files in a default folder"; return 1; }
}
users_library_kept() { cmp -s "$build_x64/bin/P2pdSCSICommon.dll" "$chosen/P2pdSCSICommon.dll"; }
only_the_users_library_in() {
  [ "$(cd "$1" && find . -mindepth 1)" = "./P2pdSCSICommon.dll" ] || { echo "  left in $1:"; ls -R "$1"; return 1; }
}
upgraded_in_chosen() {
  local arch=$1 view=$2
  release_in "$arch" "$chosen" && users_library_kept && one_entry "$view"
}
moved_there() { release_in x64 "$moved" && [ ! -e "$chosen" ] && one_entry 64; }
# A repair, as msiexec /fomus makes it (Wine's msiexec /f repairs nothing).
repairs_in_chosen() {
  rm "$chosen/README.md"
  msiexec_step "$scratch/repair.log" /i "$current_x64" REINSTALL=ALL REINSTALLMODE=omus && release_in x64 "$chosen"
}

check "an older package installs into a folder of the user's choice" \
  msiexec_step "$scratch/chosen-older.log" /i "$scratch/older-x64.msi" "INSTALLDIR=$chosen_win"
mkdir -p "$chosen" && cp "$build_x64/bin/P2pdSCSICommon.dll" "$chosen/"
check "the release's package installs over it" msiexec_step "$scratch/chosen-upgrade.log" /i "$current_x64"
check "into the same folder, beside the user's library, with one entry" upgraded_in_chosen x64 64
check "a repair restores a removed file in that folder" repairs_in_chosen
check "the uninstall removes the release's files from there" \
  msiexec_step "$scratch/chosen-uninstall.log" /x "$current_x64"
check "and leaves the folder with the user's library" only_the_users_library_in "$chosen"
rm -rf "$drive_c/Tools"
check "and nothing else" as_before "$scratch/before"

check "the older package installs into the chosen folder again" \
  msiexec_step "$scratch/moved-older.log" /i "$scratch/older-x64.msi" "INSTALLDIR=$chosen_win"
check "the release's package given another folder installs over it" \
  msiexec_step "$scratch/moved-upgrade.log" /i "$current_x64" "INSTALLDIR=$moved_win"
check "into that other folder, and nothing is left in the first" moved_there
check "the moved installation uninstalls" msiexec_step "$scratch/moved-uninstall.log" /x "$current_x64"
rmdir "$drive_c/Tools" 2>/dev/null || true
check "and nothing of it is left" as_before "$scratch/before"

# The x86 package keeps its folder in the registry's 32-bit view.
check "an older x86 package installs into a folder of the user's choice" \
  msiexec_step "$scratch/chosen-older-x86.log" /i "$scratch/older-x86.msi" "INSTALLDIR=$chosen_win"
mkdir -p "$chosen" && cp "$build_x64/bin/P2pdSCSICommon.dll" "$chosen/"
check "the release's x86 package installs over it" \
  msiexec_step "$scratch/chosen-upgrade-x86.log" /i "$current_x86"
check "into the same folder, beside the user's library, with one entry" upgraded_in_chosen x86 32
check "the x86 package uninstalls" msiexec_step "$scratch/chosen-uninstall-x86.log" /x "$current_x86"
check "and leaves the folder with the user's library" only_the_users_library_in "$chosen"
rm -rf "$drive_c/Tools"
check "and nothing else" as_before "$scratch/before"

# The x86 package under Wine 10, whose x86 tool runs: a scratch copy of the
# x86 build's Wine 10 prefix (made first when the x86 tests have not made it).
wine=10
prefix="$scratch/prefix-10"
drive_c="$prefix/drive_c"
installed_x86="$drive_c/Program Files (x86)/$product"
export WINEPREFIX="$prefix"
if [ ! -f "$build_x86/wineprefix-10/.qrt48-ready" ]; then
  timeout 600 scripts/wine10.sh scripts/wine-prefix.sh "$build_x86/wineprefix-10" >/dev/null
fi
(flock -w 600 9 && cp -a "$build_x86/wineprefix-10" "$prefix") 9>"$build_x86/wineprefix-10.lock"
wine_step "$build_x86/bin/program_tests.exe" --gtest_list_tests >/dev/null
snapshot "$scratch/before-10"

check "under Wine 10, the x86 package installs" msiexec_step "$scratch/install-x86-10.log" /i "$current_x86"
check "one Apps & features entry, in the 32-bit view" one_entry 32
check "Apps & features shows the tool's icon" product_icon
check "every file of the x86 release in Program Files (x86)" same_files "$scratch/release-x86/$name" "$installed_x86"
check "the shortcut opens the installed x86 tool, which finds the device and reads its firmware" \
  installed_tool_works "$build_x86/bin/program_tests.exe" "Program Files (x86)"
check "the x86 package uninstalls" msiexec_step "$scratch/uninstall-x86-10.log" /x "$current_x86"
check "nothing of it is left" as_before "$scratch/before-10"

finish
