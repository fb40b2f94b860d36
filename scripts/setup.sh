#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Brindlewick needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake python3 ninja-build pkg-config clang-format clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgl-dev libplist-dev libicu-dev libx11-dev libxss-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  restic libsecret-tools rclone openssh-server openssh-client fuse3
  xvfb xauth trayer x11-apps x11-utils xdotool imagemagick dbus dbus-daemon dbus-x11 openssl
  python3-dbusmock
  desktop-file-utils appstream lintian librsvg2-bin file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
