#!/usr/bin/env bash
# Builds the tests and what they run (the app, the fetch program, the tmutil stand-in) with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs them there. The
# benchmarks and the packaging are left out: the sanitizers check the code the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

tmutil_path=/usr/bin/tmutil
[ "$(uname -s)" = Linux ] && tmutil_path="$PWD/build-asan/tmutil/tmutil"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRINDLEWICK_SANITIZE=ON \
  -DBRINDLEWICK_TMUTIL_PATH="$tmutil_path" \
  -DBRINDLEWICK_FETCH_PATH="$PWD/build-asan/fetch/brindlewick-fetch" >/dev/null
# Every test executable with what it depends on; a test outside these folders has no
# executable here and fails the run below instead of being skipped.
cmake --build build-asan -j"$(nproc)" --target tests/all tmutil/tests/all

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cd build-asan
ctest --output-on-failure -j"$(nproc)" -E '^PackagingLayout$'
