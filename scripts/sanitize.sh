#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

tmutil_path=/usr/bin/tmutil
[ "$(uname -s)" = Linux ] && tmutil_path="$PWD/build-asan/tmutil/tmutil"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRINDLEWICK_SANITIZE=ON \
  -DBRINDLEWICK_TMUTIL_PATH="$tmutil_path" \
  -DBRINDLEWICK_FETCH_PATH="$PWD/build-asan/fetch/brindlewick-fetch" >/dev/null
cmake --build build-asan -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cd build-asan
ctest --output-on-failure -j"$(nproc)"
