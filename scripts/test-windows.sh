#!/usr/bin/env bash
# The Windows build of the part without Qt and libobs (settings/, diagnosis/, audio/),
# cross-compiled with mingw-w64, and its tests run as Windows programs under Wine:
# the settings suite (with its writer process started and killed the Windows way) and the
# neural filter loader's test with its stand-in library as a DLL. Headless, in a Wine
# prefix of its own that is removed afterwards. The prefix's user is named 山田, so every
# test folder lies under C:\users\山田\ (a user name outside the ANSI code page).
# Usage: scripts/test-windows.sh [build-dir]   (default: ./build-tests/windows)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-tests/windows}
jobs=$(nproc)
started=$(date +%s)

# Only the test programs and what they need; light optimisation, as the other test-only
# builds.
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1" -DCMAKE_C_FLAGS_RELEASE="-O1" >/dev/null
cmake --build "$build" -j"$jobs"
built=$(date +%s)

prefix=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-wine-XXXXXX")
shm=""
cleanup() {
  WINEPREFIX="$prefix/wine" wineserver -k 2>/dev/null || true
  # A settings test makes a file immutable (chattr +i) for a while; one killed before it
  # undid that would leave a file nothing can remove.
  chattr -R -f -i "${shm:-$prefix/wine/drive_c}" 2>/dev/null || true
  rm -rf "$prefix"
  [ -z "$shm" ] || rm -rf "$shm"
}
trap cleanup EXIT
# Wine reads the user name in the Unix locale's character set: UTF-8, whatever the CI's
# locale, so that the name stays 山田 and the ANSI code page (1252) cannot spell it.
export LC_ALL=C.UTF-8
export WINEPREFIX="$prefix/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" USER=山田
# Headless: without a display Wine opens no window anywhere.
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
if [ ! -d "$WINEPREFIX/drive_c/users/$USER" ]; then
  echo "test-windows: Wine made no profile folder for the user $USER" >&2
  exit 1
fi
# The tests' temporary folders in memory where there is memory to put them, as the Linux
# tests do: every save flushes its file.
if [ -d /dev/shm ] && shm=$(mktemp -d /dev/shm/kelvora-wine-temp-XXXXXX); then
  rm -rf "$WINEPREFIX/drive_c/users/$USER/Temp"
  ln -s "$shm" "$WINEPREFIX/drive_c/users/$USER/Temp"
fi
booted=$(date +%s)

# Verbose: the skipped tests name what does not run on Windows and why.
(cd "$build" && ctest -V -j"$jobs")
finished=$(date +%s)
echo "windows stage: build $((built - started)) s, Wine prefix $((booted - built)) s, tests $((finished - booted)) s"
