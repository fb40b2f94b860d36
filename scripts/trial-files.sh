#!/usr/bin/env bash
# A new user's first session with the Files and Info panes, on a virtual display against the
# built stand-in: a home with a large Videos folder, a fresh destination folder; the user
# leaves Videos out in the Files pane, backs up, and reads the Info pane. Checks that the
# estimate dropped and that `restic ls latest` holds no Videos; writes docs/standin-*.png.
#   scripts/trial-files.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tm=$PWD/$build/tmutil/tmutil
session_bus=no
# shellcheck source=virtual-session.sh
source scripts/virtual-session.sh
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
  XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME/Documents" "$HOME/Videos" "$XDG_CONFIG_HOME/Brindlewick" "$XDG_STATE_HOME" \
  "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for i in 1 2 3; do head -c 200000 /dev/urandom >"$HOME/Documents/letter$i.odt"; done
head -c 30000000 /dev/urandom >"$HOME/Videos/holiday.mkv"
printf '[General]\nFirstStart=false\n' >"$XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf"
printf 'a long trial password\n' | "$tm" setdestination -p "$work/BackupDisk" >/dev/null 2>&1

"$build/brindlewick" >"$work/app.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 60); do
  xdotool mousemove 1012 14 click 3
  sleep 1
  xdotool key Up Up Up Return # from the bottom: Quit, Start at Login, Preferences...
  window=$(xdotool search --name "Brindlewick Preferences" 2>/dev/null | head -1) && break
  sleep 1
done
[ -n "$window" ] || { echo "the settings window did not open" >&2; exit 1; }
xdotool windowmove "$window" 0 0
sleep 1
shot() { import -window "$window" "docs/standin-$1.png"; }
estimate() { # the pane's estimate line, as the stand-in counts it
  "$tm" estimate -X | sed -n '/<key>Bytes<\/key>/{n;s/.*<integer>\(.*\)<\/integer>.*/\1/p}'
}
shot Schedule
before=$(estimate)

xdotool mousemove 116 24 click 1 # Files
sleep 4
xdotool mousemove 543 215 click 1 # Add Folders... beside Leave out
sleep 2
xdotool mousemove 150 183 click 1 # Videos, the second entry of the home folder
sleep 0.5
xdotool mousemove 572 453 click 1 # Choose
sleep 5
shot Files
after=$(estimate)
echo "estimate: $before bytes, then $after bytes with Videos left out"
[ $((before - after)) -ge 30000000 ] || { echo "the estimate did not drop by Videos" >&2; exit 1; }

xdotool mousemove 50 24 click 1 # Schedule
sleep 0.7
xdotool mousemove 555 570 click 1 # Back Up Now
for _ in $(seq 120); do
  "$tm" status -X | grep -q '<key>LastSuccessDate</key>' && break
  sleep 1
done
# The app notices the end at its next status refresh and counts what was copied.
for _ in $(seq 120); do
  grep -q '^BytesLastBackup=[1-9]' "$XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf" && break
  sleep 1
done
password=$(ls "$XDG_CONFIG_HOME"/brindlewick-tmutil/passwords/*)
listing=$(restic -r "$work/BackupDisk" --password-file "$password" ls latest)
if grep -q Videos <<<"$listing"; then echo "Videos is in the backup" >&2; exit 1; fi
echo "restic ls latest: $(grep -c . <<<"$listing") entries, none under Videos"

xdotool mousemove 165 24 click 1 # Info
sleep 3
shot Info-room
echo "Screenshots written to docs/standin-{Schedule,Files,Info-room}.png"
