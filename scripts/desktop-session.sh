# Sourced, not run: a fuller virtual desktop than virtual-session.sh, for trying the installed
# package as a new user would: Xvfb, a window manager (xfwm4), a panel whose tray shows
# StatusNotifier items (xfce4-panel), a notification daemon (dunst), the Secret Service
# (gnome-keyring) on a private session bus, and a file manager (thunar) on demand.
# Everything runs under a fresh home folder in $work and is stopped when the script exits.
#   source scripts/desktop-session.sh; shot NAME   # a screenshot into $shots/NAME.png
work=$(mktemp -d)
shots=${shots:-$work/shots}
mkdir -p "$shots"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work/home"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_STATE_HOME=$work/home/.local/state XDG_CACHE_HOME=$work/home/.cache \
  XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Waits until a file has content, a tenth of a second at a time, ten seconds at most.
wait_for_file() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for_file "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for_file "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")

# An unlocked login keyring with an empty password, as a desktop login leaves it.
printf '' | gnome-keyring-daemon --unlock --components=secrets >"$work/keyring" 2>/dev/null
pids+=($(sed -n 's/^GNOME_KEYRING_PID=//p' "$work/keyring"))
xfwm4 >"$work/xfwm4.log" 2>&1 &
pids+=($!)
xfce4-panel >"$work/panel.log" 2>&1 &
pids+=($!)
dunst >"$work/dunst.log" 2>&1 &
pids+=($!)

# The panel's tray takes a moment to own the StatusNotifier watcher's name.
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null |
    grep -q 'boolean true' && break
  sleep 0.1
done

shot() { import -window root "$shots/$1.png"; }
