#!/usr/bin/env bash
# Builds the benchmarks optimised and reports, for each, the ratio of the measured operation
# (the first benchmark of an executable) to its baseline (the second).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)"
for bench in build-release/bench/*Bench; do
  "$bench" --benchmark_format=json --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    python3 -c '
import json, sys
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"]
subject, baseline = runs[0], runs[1]
print("%-18s %-22s %8.3f ms  vs %-22s %8.3f ms  ratio %.3f" % (
    sys.argv[1], subject["run_name"], subject["real_time"], baseline["run_name"],
    baseline["real_time"], subject["real_time"] / baseline["real_time"]))
' "$(basename "$bench")"
done
