#!/usr/bin/env bash
# Builds and runs every test: the whole suite in a normal build whose UI uses Qt 6 (host
# tests under a virtual X display) and each of its test programs once more as one process
# in a shuffled order, the UI and host suites again in a build whose UI uses
# Qt 5 (the Qt of Debian's OBS Studio), then the core library's tests, the window in
# the real host (opened, ticking, its filter removed, the module unloaded) and the font
# program that registers the handwriting font just after fontconfig found a new font under
# AddressSanitizer+UBSan and under ThreadSanitizer, then the Windows build of the part
# without Qt and libobs with its tests under Wine (scripts/test-windows.sh), then a short
# fuzzing run of the settings parser. Each of the two UI builds hands its module file to
# the other's front-end tests as the module built for the other Qt.
# Usage: scripts/test.sh [build-root]   (default: ./build-tests)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$here/build-tests}
jobs=$(nproc)
mkdir -p "$root"

in_x() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

# The builds that only test (the second Qt, the sanitizers) compile with light optimisation
# and line tables only: a third less compile time on two cores, and reports still name
# the file and line. The normal build keeps full optimisation for the benchmarks.
quick_flags="-O1 -g1"

echo "== builds: Qt 6 (everything) and Qt 5 (the UI, the module and their tests)"
cmake -S "$here" -B "$root/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_QT_MAJOR=6 -DKELVORA_BENCH=ON \
  -DKELVORA_OTHER_QT_MODULE="$root/qt5/Kelvora.so" >/dev/null
cmake --build "$root/normal" -j"$jobs"
# Only what the core suites do not already cover: no benchmarks, no core test programs.
cmake -S "$here" -B "$root/qt5" -DKELVORA_QT_MAJOR=5 -DKELVORA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$quick_flags -DNDEBUG" \
  -DKELVORA_OTHER_QT_MODULE="$root/normal/Kelvora.so" >/dev/null
cmake --build "$root/qt5" -j"$jobs" --target ui_tests font_fallback_tests font_rescan_tests plugin_host_tests \
  plugin_window_tests

echo "== normal build (Qt 6): every suite, the front-end tests with both module files"
in_x env QT_QPA_PLATFORM=offscreen bash -c "cd '$root/normal' && ctest --output-on-failure -j$jobs"

# ctest runs most cases in a process of their own, which hides a case that leans on what an
# earlier one left behind (a language, a font, a cache). Each GoogleTest program runs here
# once more whole, in a shuffled order, the programs side by side. The front-end tests
# start OBS Studio and are no such program; the benchmarks live in bench/.
shuffled() { # build-dir seed
  local programs=() pids=() failed=0
  for program in "$1"/tests/*_tests; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    "$program" --gtest_shuffle --gtest_random_seed="$2" >"$program.shuffled.log" 2>&1 &
    programs+=("$program")
    pids+=($!)
  done
  for i in "${!programs[@]}"; do
    if wait "${pids[$i]}"; then
      echo "$(basename "${programs[$i]}"): $(grep -E '^\[  PASSED  \]' "${programs[$i]}.shuffled.log")"
    else
      cat "${programs[$i]}.shuffled.log"
      echo "FAILED: ${programs[$i]} --gtest_shuffle --gtest_random_seed=$2"
      failed=1
    fi
  done
  return $failed
}
seed=${KELVORA_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
echo "== normal build (Qt 6): each test program as one process, shuffled with seed $seed" \
  "(KELVORA_SHUFFLE_SEED=$seed repeats the order)"
# xvfb-run is a POSIX shell script, which drops exported bash functions: the function goes
# along as text.
in_x env QT_QPA_PLATFORM=offscreen bash -c "$(declare -f shuffled); shuffled '$root/normal' $seed"

# The front-end tests of this build would run the same two module files in the same
# host again; they are there for a developer working in a Qt 5 build alone.
echo "== Qt 5 build: the UI and host suites"
in_x env QT_QPA_PLATFORM=offscreen bash -c "cd '$root/qt5' && ctest --output-on-failure -j$jobs -L 'ui|host'"

# The sanitizer builds take the core suites, the host suites (the window opened in the
# real libobs, ticking, its filter removed, the module unloaded) and the small font
# program that registers the handwriting font just after fontconfig found a new font
# (a freed read there may go unseen without a sanitizer); the widget suite's own checks
# gain little there and would double the build.
sanitized() { # build-dir sanitizer
  cmake -S "$here" -B "$1" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$quick_flags" \
    -DKELVORA_QT_MAJOR=6 -DKELVORA_SANITIZE="$2" -DKELVORA_BENCH=OFF -DKELVORA_WIDGET_TESTS=OFF >/dev/null
  cmake --build "$1" -j"$jobs"
  in_x env QT_QPA_PLATFORM=offscreen bash -c "cd '$1' && ctest --output-on-failure -j$jobs -L 'core|host|fonts'"
}

echo "== core and the window in the host under AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 sanitized "$root/asan" address

echo "== core and the window in the host under ThreadSanitizer"
# Qt starts its helper processes with a clone that shares this address space, which
# ThreadSanitizer takes for a fork of a threaded process; the suppressions pass over the
# uninstrumented Qt's own threads.
TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$here/tests/sanitizers/tsan.supp" \
  sanitized "$root/tsan" thread

echo "== Windows build (mingw-w64): the settings and neural filter loader tests under Wine"
"$here/scripts/test-windows.sh" "$root/windows"

if [ -x "$here/scripts/fuzz.sh" ]; then
  echo "== fuzzing the settings reader"
  "$here/scripts/fuzz.sh" "$root/fuzz"
fi
echo "all test stages passed"
