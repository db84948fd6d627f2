#!/usr/bin/env bash
# Builds the Debian package from a build directory, unpacks it into a
# throw-away root and runs the unpacked quorvane-cli --version.
#
#   bash packaging/check_deb.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
(cd "$build" && cpack -G DEB -B "$root/out" >/dev/null)
deb=$(ls "$root"/out/quorvane-pro_*.deb)
# Read whole first: grep -q stopping early would break dpkg-deb's pipe (pipefail).
info=$(dpkg-deb --info "$deb")
grep -q '^ Depends:.*potrace' <<<"$info" || { echo "check_deb: no potrace dependency" >&2; exit 1; }
dpkg -x "$deb" "$root/root"
for f in usr/bin/quorvane-pro usr/bin/quorvane-cli usr/bin/qv_image_encoder.so \
         usr/share/applications/quorvane-pro.desktop \
         usr/share/icons/hicolor/scalable/apps/quorvane-pro.svg usr/share/doc/quorvane-pro/LICENSE; do
  [[ -e "$root/root/$f" ]] || { echo "check_deb: $f missing from the package" >&2; exit 1; }
done
version=$("$root/root/usr/bin/quorvane-cli" --version)
echo "$version" | head -n 1
grep -q "AGPL-3.0-or-later" <<<"$version" || { echo "check_deb: --version names no licence" >&2; exit 1; }
echo "check_deb: $(basename "$deb") unpacks and runs"
