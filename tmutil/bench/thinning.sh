#!/bin/bash
# The hourly incremental backup through the stand-in against a plain `restic backup` of the same
# change (20,000-file home, median of 9 rounds side by side); prints each round and the ratio.
# Usage: tmutil/bench/thinning.sh [BUILD-FOLDER]   (default: build)
set -euo pipefail
build="${1:-build}"
cmake --build "$build" --target tmutil_incremental_bench >/dev/null
exec "$build/tmutil/bench/tmutil_incremental_bench"
