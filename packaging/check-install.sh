#!/usr/bin/env bash
# Installs a build tree into a temporary folder as the package would (prefix /usr) and checks
# what landed there. Exit 77 (skipped) when the validators are not installed.
#   packaging/check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: packaging/check-install.sh BUILD_DIR}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
"$(dirname "$0")/check-files.sh" "$root"
