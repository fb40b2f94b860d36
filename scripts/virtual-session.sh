# Sourced, not run: a virtual desktop session of its own for a script that starts the app.
# Makes a temporary folder $work, starts Xvfb on a free display, a private session bus and a
# trayer tray host (a dark panel), exports DISPLAY and DBUS_SESSION_BUS_ADDRESS, and stops
# everything it started (and any pid the script adds to $pids) when the script exits.
# With session_bus=no set before sourcing, no bus is started and DBUS_SESSION_BUS_ADDRESS is
# unset (the stand-in then keeps passwords in its file store, not in a desktop keyring).
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
if [ "${session_bus:-yes}" = no ]; then
  unset DBUS_SESSION_BUS_ADDRESS
else
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.1; done
  export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
fi
trayer --edge top --align right --widthtype request --height 28 --transparent false \
  --tint 0x303030 >/dev/null 2>&1 &
pids+=($!)
