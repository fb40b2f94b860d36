#!/usr/bin/env bash
# The warning screenshots under docs/: the stand-in backs up once, its repository password is
# then changed behind its back, the next backup fails, and the app shows the failure.
#   scripts/screenshots-failure.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The app on a virtual X display with a tray host; no notification service runs there, so the
# tray's own message stands in for the desktop notification. No session bus either: passwords
# go to the file store, not the desktop's keyring.
session_bus=no
# shellcheck source=virtual-session.sh
source scripts/virtual-session.sh
world=$work
export HOME=$world/home XDG_CONFIG_HOME=$world/config XDG_STATE_HOME=$world/state \
  XDG_CACHE_HOME=$world/cache XDG_DATA_HOME=$world/data XDG_RUNTIME_DIR=$world/runtime
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME/Brindlewick" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo "Dear restic," >"$HOME/Documents/letter.txt"
printf '[General]\nFirstStart=false\n' >"$XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf"

tmutil=$build/tmutil/tmutil
printf 'first password\n' >"$world/old"
printf 'changed password\n' >"$world/new"
"$tmutil" setdestination -p "$world/Backups" <"$world/old"
"$tmutil" startbackup --block >/dev/null
restic -q -r "$world/Backups" --password-file "$world/old" key passwd \
  --new-password-file "$world/new"
"$tmutil" startbackup --block >/dev/null 2>&1 || true

mkdir -p docs
sleep 0.5
"$build/brindlewick" >/dev/null 2>&1 &
pids+=($!)
sleep "${BRINDLEWICK_SHOT_DELAY:-13}" # the first status refresh comes 10 s after the start
import -window root -crop 420x130+604+0 docs/failure-notification.png
sleep 12 # until the message has gone, so that the click reaches the tray item
xdotool mousemove 1012 14 click 3
sleep 1.5
import -window root -crop 700x250+324+0 docs/failure-menu.png
import -window root -crop 40x28+984+0 "$world/tray.png"
convert "$world/tray.png" -scale 400% docs/failure-tray.png
xdotool key Escape
echo "Screenshots written to docs/failure-*.png"
