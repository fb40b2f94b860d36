#!/usr/bin/env bash
# Idle footprint: starts the app and a bare Qt tray icon with a seven-item menu side by side on
# a virtual X display with a tray host and a private session bus, lets both settle, and prints
# their resident memory and the ratio.
#   bench/idle_footprint.sh [BUILD_DIR]   (default build; BRINDLEWICK_SETTLE: seconds, default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
settle=${BRINDLEWICK_SETTLE:-15}
for program in "$build/brindlewick" "$build/bench/BareTrayIcon"; do
  [ -x "$program" ] || { echo "missing $program: build first (scripts/build.sh)" >&2; exit 1; }
done

# shellcheck source=../scripts/virtual-session.sh
source scripts/virtual-session.sh
sleep 0.5

# A settled user: no first-start dialogs, an empty home for the stand-in.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_STATE_HOME=$work/home/.local/state XDG_DATA_HOME=$work/home/.local/share
# A runtime folder of its own: the one-instance lock lives there, and another run's app must
# not take this one's start for a second instance.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Brindlewick"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[General]\nFirstStart=false\n' >"$XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf"

"$build/brindlewick" >/dev/null 2>&1 &
app=$!
pids+=($app)
"$build/bench/BareTrayIcon" >/dev/null 2>&1 &
bare=$!
pids+=($bare)
sleep "$settle"

kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/${3:-status}"; }
for pid in $app $bare; do
  [ -d "/proc/$pid" ] || { echo "process $pid ended early" >&2; exit 1; }
done
app_rss=$(kib $app VmRSS) bare_rss=$(kib $bare VmRSS)
app_pss=$(kib $app Pss smaps_rollup) bare_pss=$(kib $bare Pss smaps_rollup)
awk -v a="$app_rss" -v b="$bare_rss" -v ap="$app_pss" -v bp="$bare_pss" 'BEGIN {
  printf "resident  brindlewick %.1f MB  bare tray icon %.1f MB  ratio %.2f\n", a / 1024, b / 1024, a / b
  printf "PSS       brindlewick %.1f MB  bare tray icon %.1f MB  ratio %.2f\n", ap / 1024, bp / 1024, ap / bp
}'
