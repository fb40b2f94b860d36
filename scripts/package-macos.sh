#!/usr/bin/env bash
# Builds the macOS app bundle build-macos/Brindlewick.app with Qt and the Homebrew libraries
# inside it (macdeployqt), signs it and packs it into build-macos/Brindlewick-<version>.dmg.
# On a Mac with Xcode's command-line tools and Homebrew's qt, libplist and icu4c (README).
#   scripts/package-macos.sh
#   BRINDLEWICK_SIGN_IDENTITY="Developer ID Application: ..." scripts/package-macos.sh
# Without an identity the bundle is signed ad hoc: it runs on this Mac, and on others only
# after the user has allowed it (Gatekeeper); notarising is a separate step.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(uname -s)" = Darwin ] || { echo "package-macos.sh runs on macOS only" >&2; exit 1; }
for tool in brew cmake macdeployqt codesign hdiutil otool plutil; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (see the README)" >&2; exit 1; }
done

build="build-macos"
qt=$(brew --prefix qt)
icu=$(brew --prefix icu4c)
# ICU is keg-only: nothing links it into Homebrew's prefix, so it is named here.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$qt" -DICU_ROOT="$icu" >/dev/null
cmake --build "$build" --parallel --target brindlewick
app="$build/Brindlewick.app"
plutil -lint "$app/Contents/Info.plist"
[ -x "$app/Contents/MacOS/brindlewick-fetch" ] || { echo "no brindlewick-fetch in the bundle" >&2; exit 1; }
[ -s "$app/Contents/Resources/Brindlewick.icns" ] || { echo "no icon in the bundle" >&2; exit 1; }

# The download program is an executable of its own: macdeployqt is told of it, so that its Qt
# libraries are the bundle's too.
macdeployqt "$app" -always-overwrite -executable="$app/Contents/MacOS/brindlewick-fetch"

# Nothing in the bundle may still point into Homebrew or another local prefix.
leaks=""
while IFS= read -r -d '' file; do
  leaks+=$(otool -L "$file" 2>/dev/null | grep -E '^[[:space:]]+(/opt/homebrew|/usr/local)/' || true)
done < <(find "$app/Contents" -type f \( -perm -u+x -o -name '*.dylib' \) -print0)
if [ -n "$leaks" ]; then
  echo "the bundle still links outside itself:" >&2
  echo "$leaks" >&2
  exit 1
fi

identity=${BRINDLEWICK_SIGN_IDENTITY:--}
sign_options=()
[ "$identity" = - ] || sign_options=(--options runtime --timestamp)
sign() { codesign --force "${sign_options[@]}" --sign "$identity" "$1"; }
# Inside out: the libraries, frameworks and the download program first, the bundle last.
while IFS= read -r -d '' item; do
  sign "$item"
done < <(find "$app/Contents" -name '*.dylib' -type f -print0
         find "$app/Contents/Frameworks" -maxdepth 1 -name '*.framework' -print0 2>/dev/null)
sign "$app/Contents/MacOS/brindlewick-fetch"
sign "$app"
codesign --verify --strict --verbose=2 "$app"

version=$(/usr/libexec/PlistBuddy -c 'Print CFBundleShortVersionString' "$app/Contents/Info.plist")
dmg="$build/Brindlewick-$version.dmg"
rm -f "$dmg"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp -R "$app" "$staging/"
ln -s /Applications "$staging/Applications"
hdiutil create -quiet -volname Brindlewick -srcfolder "$staging" -format UDZO "$dmg"
echo "Built $dmg"
