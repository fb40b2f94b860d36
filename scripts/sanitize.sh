#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer, into build-asan/, the tests of
# the code that reads outside input and manages memory, with what they run: the tmutil
# stand-in and all its tests, and the app's tests below its widget layers (the platform, the
# tool's client and its documents, the scheduler, statistics and health). Then runs them
# there. tests/CMakeLists.txt says which tests are left out and why; the benchmarks and the
# packaging are left out too: the sanitizers check the code the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

tmutil_path=/usr/bin/tmutil
[ "$(uname -s)" = Linux ] && tmutil_path="$PWD/build-asan/tmutil/tmutil"
# Line tables are all a sanitizer's report needs, and they make the objects and links smaller.
# clang, with the fuzzers' coverage in every object: `scripts/fuzz.sh SECONDS build-asan` then
# links the fuzz targets from these libraries instead of compiling them a third time.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DBRINDLEWICK_SANITIZE=ON -DBRINDLEWICK_FUZZ=ON \
  -DBRINDLEWICK_TMUTIL_PATH="$tmutil_path" \
  -DBRINDLEWICK_FETCH_PATH="$PWD/build-asan/fetch/brindlewick-fetch" >/dev/null
# Every test labelled for this run with what it depends on; a labelled test whose executable
# is missing fails the run below instead of being skipped.
cmake --build build-asan -j"$(nproc)" --target sanitized_tests tmutil/tests/all

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cd build-asan
ctest --output-on-failure -j"$(nproc)" -L '^sanitize$'
