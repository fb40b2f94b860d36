#!/usr/bin/env bash
# Takes docs/backups-{timeline,versions,conflict}.png: the backups window on a virtual X display
# against the built stand-in, after a few backups of a small home folder in which a letter
# changes and a photo goes and comes back.   scripts/screenshots-backups.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j8 --target tmutil BackupsWindowShots >/dev/null
session_bus=no
# shellcheck source=virtual-session.sh
source scripts/virtual-session.sh
tmutil=$PWD/$build/tmutil/tmutil
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME/Documents/notes" "$HOME/Pictures" "$HOME/Music" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "a long screenshot password" >"$work/password"
"$tmutil" setdestination -p "$work/repo" <"$work/password" >/dev/null
backup() {
  restic --repo "$work/repo" --password-file "$work/password" --cache-dir "$work/cache/shots" -q \
    backup --tag brindlewick --host "$(hostname)" --time "$(date -d "$1" '+%Y-%m-%d %H:%M:%S')" \
    --exclude "$HOME/.cache" --exclude "$HOME/.local" --exclude "$HOME/.config" "$HOME" >/dev/null
}
echo "Dear Ada," >"$HOME/Documents/letter.odt"
echo "- plan" >"$HOME/Documents/notes/todo.txt"
head -c 180000 /dev/urandom >"$HOME/Pictures/holiday.jpg"
head -c 4200000 /dev/urandom >"$HOME/Music/song.ogg"
backup "-3 days 10:12"
echo "Dear Ada, thank you" >"$HOME/Documents/letter.odt"
backup "-1 day 16:40"
rm "$HOME/Pictures/holiday.jpg"
backup "-2 hours"
echo "Dear Ada, thank you again" >"$HOME/Documents/letter.odt"
backup "-20 minutes"
mkdir -p docs
status=0
"$PWD/$build/bench/BackupsWindowShots" "$tmutil" "$PWD/docs/backups" || status=$?
"$tmutil" browse --stop >/dev/null || true # before the folder it is mounted in is removed
[ "$status" -eq 0 ] || { echo "The window could not be drawn ($status)." >&2; exit 1; }
echo "Screenshots written to docs/backups-*.png"
