#!/usr/bin/env bash
# Checks an installed tree (a DESTDIR, or an unpacked package) for everything the package must
# hold, and validates its desktop entry and AppStream metadata.
#   packaging/check-files.sh ROOT    (ROOT/usr/bin/brindlewick, ...)
set -euo pipefail
root=${1:?usage: packaging/check-files.sh ROOT}
id=org.brindlewick.Brindlewick
failed=0
fail() { echo "check-files: $*" >&2; failed=1; }

for file in usr/bin/brindlewick usr/libexec/brindlewick/tmutil \
  usr/libexec/brindlewick/brindlewick-fetch; do
  [ -f "$root/$file" ] && [ -x "$root/$file" ] || fail "missing executable /$file"
done
# The command users type reaches the private stand-in.
link=$root/usr/bin/brindlewick-tmutil
[ -L "$link" ] && [ "$(cd "$(dirname "$link")" && realpath -m "$(readlink "$link")")" = \
  "$(realpath -m "$root/usr/libexec/brindlewick/tmutil")" ] || fail "/usr/bin/brindlewick-tmutil does not lead to the stand-in"
[ -e "$root/usr/bin/tmutil" ] && fail "a tmutil on everyone's PATH"
for file in usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/doc/brindlewick/copyright \
  usr/share/doc/brindlewick/changelog.gz usr/share/man/man1/brindlewick.1.gz \
  usr/share/man/man1/brindlewick-tmutil.1.gz usr/share/brindlewick/translations/brindlewick_de.qm \
  usr/share/brindlewick/translations/brindlewick_fr.qm; do
  [ -s "$root/$file" ] || fail "missing /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -s "$png" ]; then
    fail "missing ${size}x${size} icon"
  elif command -v file >/dev/null && ! file "$png" | grep -q "PNG image data, $size x $size"; then
    fail "${size}x${size} icon is $(file -b "$png")"
  fi
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry not valid"
grep -qx "Exec=brindlewick" "$root/usr/share/applications/$id.desktop" || fail "launcher does not start brindlewick"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "AppStream metadata not valid: $(appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml")"
[ $failed -eq 0 ] && echo "check-files: $root holds a complete installation"
exit $failed
