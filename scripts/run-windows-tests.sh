#!/usr/bin/env bash
# The Windows installation path for real: cross-compiles tests/windows with
# mingw-w64 into its own build folder, builds the test MSI packages with
# wixl, then runs the tests under wine in a fresh prefix made once per run.
#   scripts/run-windows-tests.sh [build folder, default build-windows] [gtest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-windows}
shift || true
started=$(date +%s)
# Nothing under wine may hang the run: each step has a limit (seconds), and
# the tests' own limit covers the whole suite.
WINDOWS_TEST_SECONDS=${WINDOWS_TEST_SECONDS:-900}

# The compiler cache, where the machine has one (see the Makefile).
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
fi
cmake -S tests/windows -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build"
built=$(date +%s)

# The MSI packages, from a source written now. Each has its own product and
# component codes so that both install in the same prefix.
fixtures="$build/fixtures"
rm -rf "$fixtures" && mkdir -p "$fixtures"
printf 'Tamarel: fichier témoin\r\n' >"$fixtures/marker.txt"
cat >"$fixtures/essai.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="$(var.ProductCode)" Name="Tamarel Essai $(var.Case)" Language="1033"
           Version="1.0.1" Manufacturer="Tamarel" UpgradeCode="$(var.UpgradeCode)">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="essai.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Tamarel Essai $(var.Case)">
          <Component Id="Marker" Guid="$(var.ComponentCode)" Win64="yes">
            <File Id="MarkerFile" Name="marker.txt" Source="marker.txt" KeyPath="yes"/>
            <RegistryValue Root="HKLM" Key="Software\Tamarel Essai\$(var.Case)" Name="LaunchArgs"
                           Type="string" Value="args:[LAUNCHAPPARGS]"/>
            <RegistryValue Root="HKLM" Key="Software\Tamarel Essai\$(var.Case)" Name="AutoLaunch"
                           Type="string" Value="[AUTOLAUNCHAPP]"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1"><ComponentRef Id="Marker"/></Feature>
  </Product>
</Wix>
WXS
make_msi() {  # letter product upgrade component
  (cd "$fixtures" && wixl -a x64 -D Case="$1" -D ProductCode="$2" -D UpgradeCode="$3" \
    -D ComponentCode="$4" -o "tamarel-essai-$(echo "$1" | tr A-Z a-z).msi" essai.wxs)
}
make_msi A 7C3B6F0A-2D41-4E57-9A15-0B1C2D3E4F50 7C3B6F0A-2D41-4E57-9A15-0B1C2D3E4F51 \
  7C3B6F0A-2D41-4E57-9A15-0B1C2D3E4F52
make_msi B 8D4C7A1B-3E52-4F68-8B26-1C2D3E4F5061 8D4C7A1B-3E52-4F68-8B26-1C2D3E4F5062 \
  8D4C7A1B-3E52-4F68-8B26-1C2D3E4F5063

# A fresh prefix for this run, without display (nothing can open a dialog)
# and without the Mono and Gecko installers wineboot would otherwise offer.
scratch=$(mktemp -d /tmp/tamarel-wine.XXXXXX)
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
timeout --kill-after=10 300 wineboot -i >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log"; exit 1; }
# Let the first start settle, then start the task scheduler service, which
# Windows always runs and a fresh prefix does not (schtasks cannot connect).
timeout 120 wineserver -w || { echo "run-windows-tests: the fresh prefix did not settle" >&2; exit 1; }
timeout --kill-after=10 120 wine net start schedule >>"$scratch/wineboot.log" 2>&1 ||
  { cat "$scratch/wineboot.log"; exit 1; }
prefixed=$(date +%s)

status=0
timeout --kill-after=10 "$WINDOWS_TEST_SECONDS" wine "$build/tamarel_windows_tests.exe" --gtest_color=no "$@" \
  2> >(grep -v -E 'wine32|multiarch|dpkg --add-architecture|apt-get install wine32' >&2) || status=$?
[ "$status" -ne 124 ] || echo "run-windows-tests: stopped after $WINDOWS_TEST_SECONDS s" >&2
# What the tests left running is ended with the prefix (cleanup) if it
# does not end by itself.
timeout 60 wineserver -w || true
finished=$(date +%s)
echo "Windows tests: build $((built - started)) s, wine prefix $((prefixed - built)) s," \
  "tests $((finished - prefixed)) s, total $((finished - started)) s"
exit $status
