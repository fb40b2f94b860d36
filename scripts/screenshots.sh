#!/usr/bin/env bash
# Takes the screenshots under docs/: the app runs on a virtual X display with a tray host,
# against the tmutil it was built with, in a throw-away configuration folder.
#   scripts/screenshots.sh BUILD_DIR PREFIX   e.g. scripts/screenshots.sh build stand-in
# The app speaks the language of LANG (LANG=de_DE.UTF-8 scripts/screenshots.sh build de): the
# window is found by its program, not its title, and the panes are chosen by keyboard.
# BRINDLEWICK_SHOT_DELAY: seconds before the menu is opened; BRINDLEWICK_PANES_DELAY: seconds
# between the menu and the settings panes; BRINDLEWICK_CONFIG_HOME: a prepared configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prefix=${2:-app}
mkdir -p docs
session_bus=no
# shellcheck source=virtual-session.sh
source scripts/virtual-session.sh
config=$work/config
# A runtime folder of its own: a running copy of the app would otherwise take this start as a
# second instance.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$config/Brindlewick"
printf '[General]\nFirstStart=false\n' > "$config/Brindlewick/Brindlewick.conf"

sleep 0.5
XDG_CONFIG_HOME=${BRINDLEWICK_CONFIG_HOME:-$config} "$build/brindlewick" >/dev/null 2>&1 &
app=$!
pids+=($app)
sleep "${BRINDLEWICK_SHOT_DELAY:-12}"

# The tray item sits at the right end of the panel; its menu opens below it.
xdotool mousemove 1012 14 click 3
sleep 1.5
import -window root -crop 440x260+584+0 "docs/$prefix-menu.png"
xdotool key Escape
sleep "${BRINDLEWICK_PANES_DELAY:-0.5}"
xdotool mousemove 1012 14 click 3
sleep 1
xdotool key Up Up Up Return # from the bottom: Quit, Start at Login, Preferences...
sleep 1.5
# The settings window is the app's largest visible window (the other is its tray icon),
# whatever language its title is in.
window=
for _ in $(seq 50); do
  largest=0
  for candidate in $(xdotool search --onlyvisible --pid "$app" --name . 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    if [ $((WIDTH * HEIGHT)) -gt "$largest" ] && [ "$WIDTH" -gt 100 ]; then
      largest=$((WIDTH * HEIGHT))
      window=$candidate
    fi
  done
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "The settings window did not open" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
# The panes in the window's order, from the first (where it opens): Ctrl+Tab goes to the next.
pane=0
for shot in Schedule:0 Info:2 About:3; do
  while [ "$pane" -lt "${shot#*:}" ]; do
    xdotool key --clearmodifiers ctrl+Tab
    pane=$((pane + 1))
  done
  sleep 0.7
  import -window "$window" "docs/$prefix-${shot%:*}.png"
done
echo "Screenshots written to docs/$prefix-*.png"
