#!/usr/bin/env bash
# With the package installed: starts Brindlewick the way the launcher's entry does, on a
# virtual display with a tray host and a private session bus, as a settled user, and checks
# that it finds the installed stand-in. Stops everything it started.
set -euo pipefail
entry=/usr/share/applications/org.brindlewick.Brindlewick.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || { echo "no Exec line in $entry" >&2; exit 1; }
brindlewick --version
brindlewick-tmutil version

# shellcheck source=../scripts/virtual-session.sh
source "$(dirname "$(readlink -f "$0")")/../scripts/virtual-session.sh"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME/Brindlewick"
printf '[General]\nFirstStart=false\n' >"$XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf"

# The entry's Exec value has no field codes and no quoting: its words are the command.
# shellcheck disable=SC2086
env PATH=/usr/local/bin:/usr/bin:/bin $exec_line 2>"$work/log" &
pids+=($!)
app=$!
found=false
for _ in $(seq 100); do
  grep -q "Symlink found at: /usr/libexec/brindlewick/tmutil" "$work/log" && { found=true; break; }
  kill -0 $app 2>/dev/null || break
  sleep 0.1
done
if ! $found; then
  echo "the app started from $entry did not find the installed stand-in:" >&2
  cat "$work/log" >&2
  exit 1
fi
echo "Started from the launcher's entry: $(grep -m1 'Symlink found at' "$work/log")"
