#!/usr/bin/env bash
# Builds and runs every test: the whole suite in a normal build (host tests under a
# virtual X display), then the core library's tests under AddressSanitizer+UBSan and
# under ThreadSanitizer, then a short fuzzing run of the settings parser.
# Usage: scripts/test.sh [build-root]   (default: ./build-tests)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$here/build-tests}
jobs=$(nproc)
mkdir -p "$root"

run_ctest() { (cd "$1" && ctest --output-on-failure -j"$jobs" "${@:2}"); }

echo "== normal build: every suite"
cmake -S "$here" -B "$root/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_BENCH=ON >/dev/null
cmake --build "$root/normal" -j"$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "cd '$root/normal' && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$jobs"

echo "== core under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S "$here" -B "$root/asan" -DCMAKE_BUILD_TYPE=Debug -DKELVORA_CORE_ONLY=ON -DKELVORA_SANITIZE=address >/dev/null
cmake --build "$root/asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$root/asan"

echo "== core under ThreadSanitizer"
cmake -S "$here" -B "$root/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_CORE_ONLY=ON -DKELVORA_SANITIZE=thread >/dev/null
cmake --build "$root/tsan" -j"$jobs"
TSAN_OPTIONS=halt_on_error=1 run_ctest "$root/tsan"

if [ -x "$here/scripts/fuzz.sh" ]; then
  echo "== fuzzing the settings reader"
  "$here/scripts/fuzz.sh" "$root/fuzz"
fi
echo "all test stages passed"
