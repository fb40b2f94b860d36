#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for SECONDS (default 60) from the seed corpus in fuzz/corpus.
#   scripts/fuzz.sh [SECONDS]              builds them alone into build-fuzz/
#   scripts/fuzz.sh SECONDS build-asan     links them in the sanitizer build that
#                                          scripts/sanitize.sh made, from its libraries
# Exits non-zero when any target crashes; the crashing input is kept in BUILD/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
bash scripts/setup.sh

if [ "$build" = build-fuzz ]; then
  tmutil_path=/usr/bin/tmutil
  [ "$(uname -s)" = Linux ] && tmutil_path="$PWD/build-fuzz/tmutil/tmutil"
  # libFuzzer's usual flags: -O1 and line tables only, enough for the stack of a crash, and
  # quicker to build than full debug information.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DBRINDLEWICK_FUZZ=ON -DBRINDLEWICK_TMUTIL_PATH="$tmutil_path" >/dev/null
elif ! grep -q '^BRINDLEWICK_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "$build is not a build with the fuzz targets (scripts/sanitize.sh makes one)" >&2
  exit 1
fi
cmake --build "$build" --target fuzz_all -j"$(nproc)"

crashes="$PWD/$build/crashes"
mkdir -p "$crashes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

failed=()
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$work/$name"
  echo "== $name: ${seconds} s"
  # New inputs go to the temporary folder; the committed seeds are only read.
  if ! "$target" "$work/$name" "$seeds" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0 \
      -artifact_prefix="$crashes/$name-" >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log"
    failed+=("$name")
  else
    grep -E '^(#[0-9]+.*DONE|Done [0-9]+ runs)' "$work/$name.log" | tail -n 1 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found crashes in: ${failed[*]} (inputs in $crashes)"
  exit 1
fi
echo "fuzzing: every target ran ${seconds} s without a crash"
