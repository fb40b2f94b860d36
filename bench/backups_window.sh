#!/usr/bin/env bash
# The backups window against what a user would otherwise do, measured side by side on one
# repository of 60 backups of a 20,000-file home (a folder of 2,000 entries among them):
#   opening that folder in the window     vs  ls -l of it through the browse mount
#   a file's versions across 60 backups   vs  restic find of that file
#   the window showing the home folder    vs  tmutil browse, then ls -l of the home folder
# Prints the median of 5 rounds of each and the ratio. Usage: bench/backups_window.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j8 --target tmutil BackupsWindowTimer >/dev/null
tmutil=$PWD/$build/tmutil/tmutil
timer=$PWD/$build/bench/BackupsWindowTimer
world=$(mktemp -d)
cleanup() { "$tmutil" browse --stop >/dev/null 2>&1 || true; rm -rf "$world"; }
trap cleanup EXIT
export HOME=$world/home XDG_CONFIG_HOME=$world/config XDG_STATE_HOME=$world/state
export XDG_CACHE_HOME=$world/cache XDG_RUNTIME_DIR=$world/run QT_QPA_PLATFORM=offscreen
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
repo=$world/repo
echo "a long bench password" >"$world/password"

python3 - "$HOME" <<'PY'
import os, sys
home = sys.argv[1]
os.makedirs(f"{home}/Big", exist_ok=True)
for i in range(2000):
    with open(f"{home}/Big/file-{i:04}.txt", "w") as f: f.write(f"big {i}\n")
for d in range(90):
    os.makedirs(f"{home}/tree/d{d:02}", exist_ok=True)
    for i in range(200):
        with open(f"{home}/tree/d{d:02}/f{i:03}.dat", "w") as f: f.write(f"{d} {i}\n")
os.makedirs(f"{home}/Documents", exist_ok=True)
with open(f"{home}/Documents/letter.txt", "w") as f: f.write("first\n")
PY
"$tmutil" setdestination -p "$repo" <"$world/password" >/dev/null
host=$(hostname)
echo "making 60 backups of $(find "$HOME" -type f | wc -l) files..." >&2
for n in $(seq 60 -1 1); do
  [ $((n % 5)) -eq 0 ] && echo "version $n" >"$HOME/Documents/letter.txt"
  restic --repo "$repo" --password-file "$world/password" --cache-dir "$world/cache/bench" -q \
    backup --tag brindlewick --host "$host" --time "$(date -d "-$n hours" '+%Y-%m-%d %H:%M:%S')" \
    --exclude "$HOME/.cache" --exclude "$HOME/.local" --exclude "$HOME/.config" "$HOME" >/dev/null
done

ms() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
report() { python3 -c 'import sys; a,b=float(sys.argv[2]),float(sys.argv[3]); print("%-34s %8.0f ms  vs %8.0f ms  ratio %.2f" % (sys.argv[1], a, b, a/b if b else 0))' "$@"; }
subject() { "$timer" "$tmutil" "$@" | cut -d' ' -f1 | cut -d. -f1; }

mount=$("$tmutil" browse)
latest=$(basename "$(readlink "$mount/snapshots/latest")")
# Warm both once: the first read of a tree through the mount loads it from the repository.
ls -l "$mount/snapshots/$latest$HOME/Big" >/dev/null; subject open "$HOME/Big" >/dev/null
a=(); b=()
for r in 1 2 3 4 5; do
  a+=("$(subject open "$HOME/Big")")
  b+=("$(ms ls -l "$mount/snapshots/$latest$HOME/Big")")
done
report "open a 2,000-entry folder" "$(median "${a[@]}")" "$(median "${b[@]}")"

find_baseline() {
  restic --repo "$repo" --password-file "$world/password" --cache-dir "$world/cache/bench" \
    find --json --no-lock --tag brindlewick --host "$host" "$HOME/Documents/letter.txt"
}
subject versions "$HOME/Documents/letter.txt" >/dev/null; find_baseline >/dev/null
a=(); b=()
for r in 1 2 3 4 5; do
  a+=("$(subject versions "$HOME/Documents/letter.txt")")
  b+=("$(ms find_baseline)")
done
report "a file's versions (60 backups)" "$(median "${a[@]}")" "$(median "${b[@]}")"

browse_and_ls() { local m; m=$("$tmutil" browse); ls -l "$m/snapshots/latest$HOME" >/dev/null; }
a=(); b=()
for r in 1 2 3 4 5; do
  "$tmutil" browse --stop >/dev/null
  a+=("$(subject home)")
  "$tmutil" browse --stop >/dev/null
  b+=("$(ms browse_and_ls)")
done
report "window showing the home folder" "$(median "${a[@]}")" "$(median "${b[@]}")"
