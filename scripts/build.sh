#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
# On Linux the app runs the tmutil stand-in that this build makes; everywhere it downloads
# with the fetch program this build makes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

tmutil_path=/usr/bin/tmutil
if [ "$(uname -s)" = Linux ] && [ -d tmutil ]; then
  tmutil_path="$PWD/build/tmutil/tmutil"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLEWICK_TMUTIL_PATH="$tmutil_path" \
  -DBRINDLEWICK_FETCH_PATH="$PWD/build/fetch/brindlewick-fetch" >/dev/null
cmake --build build -j"$(nproc)"
