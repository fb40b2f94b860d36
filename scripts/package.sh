#!/usr/bin/env bash
# Builds the Debian package build-package/brindlewick_<version>_<arch>.deb and checks it: its
# files, desktop entry and AppStream metadata, and lintian (no errors allowed).
#   scripts/package.sh                 build and check
#   scripts/package.sh --try-install   also install it with apt-get, start the app the way the
#                                      launcher's entry does, and purge it again (root or sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
try_install=false
[ "${1:-}" = --try-install ] && try_install=true
bash scripts/setup.sh

build=build-package
# Debian's default hardening flags, as a package built by the distribution gets them.
eval "$(dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" --target brindlewick brindlewick-fetch tmutil brindlewick_icons brindlewick_docs
rm -f "$build"/brindlewick_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brindlewick_*.deb)
echo "Built $deb"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
packaging/check-files.sh "$unpacked"
dpkg-deb -f "$deb" Depends
# Warnings are printed and allowed; an error fails the script.
lintian --fail-on error "$deb"
echo "lintian: no errors"

$try_install || exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if dpkg-query -W -f='${Status}' brindlewick 2>/dev/null | grep -q 'ok installed'; then
  echo "brindlewick is installed already: not trying the package" >&2
  exit 1
fi
before=$(mktemp)
dpkg-query -W -f='${Package}\n' | sort >"$before"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" >/dev/null
# Leaves the machine as it was: the package and whatever it brought along go again.
restore() {
  "${sudo_cmd[@]}" apt-get purge -y -qq brindlewick >/dev/null || true
  local brought
  brought=$(comm -13 "$before" <(dpkg-query -W -f='${Package}\n' | sort) | tr '\n' ' ')
  [ -z "$brought" ] || "${sudo_cmd[@]}" apt-get purge -y -qq $brought >/dev/null || true
  rm -f "$before"
  rm -rf "$unpacked"
}
trap restore EXIT
echo "Installed; the dependencies it brought: $(comm -13 "$before" <(dpkg-query -W -f='${Package}\n' | sort) | tr '\n' ' ')"
bash packaging/try-installed.sh
