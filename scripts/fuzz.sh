#!/usr/bin/env bash
# Builds the settings reader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time from the seed corpus.
# Fails on any crash, sanitizer report or broken invariant.
# Usage: scripts/fuzz.sh [build-dir] [seconds]   (defaults: ./build-fuzz, 30)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-fuzz}
seconds=${2:-30}
cxx=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14)}
mkdir -p "$out"

sources=(
  "$here/settings/Json.cpp"
  "$here/settings/JsonFields.cpp"
  "$here/settings/PresetRecords.cpp"
  "$here/settings/KeyAssignments.cpp"
  "$here/settings/DiagnosisRecords.cpp"
  "$here/settings/SettingsDocument.cpp"
  "$here/tests/settings/fuzz/SettingsFuzz.cpp"
)
echo "building $out/settings_fuzz with $cxx"
"$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$here" "${sources[@]}" -o "$out/settings_fuzz"

# The fuzzer adds what it finds to the first folder; the seeds in the repo stay as they are.
rm -rf "$out/corpus"
mkdir -p "$out/corpus"
cd "$out"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ./settings_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -dict="$here/tests/settings/fuzz/settings.dict" \
  "$out/corpus" "$here/tests/settings/fuzz/corpus"
