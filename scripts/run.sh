#!/usr/bin/env bash
# Does all set-up, builds, and starts Brindlewick. Without a display it starts a virtual
# X display with a tray host first, so the tray item has somewhere to live.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=:77
  echo "No display found: starting Brindlewick on the virtual X display $display (Xvfb, with a trayer tray host)."
  if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/tmp/brindlewick-xvfb.log 2>&1 &
    for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  export DISPLAY=$display
  pgrep -x trayer >/dev/null || trayer --edge top --align right --widthtype request --height 28 \
    --transparent false --tint 0x303030 >/tmp/brindlewick-trayer.log 2>&1 &
  sleep 0.5
fi
exec build/brindlewick
