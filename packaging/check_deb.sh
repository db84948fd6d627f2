#!/usr/bin/env bash
# Builds the Debian package from a build directory, unpacks it into a
# throw-away root, checks that every file a Debian user expects is there
# (manual pages, bash completion, AppStream metadata, machine-readable
# copyright, the encoder module in the package's own folder) and runs the
# unpacked quorvane-cli: --version, and a mask, which loads the module.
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
metainfo=usr/share/metainfo/io.quorvane.QuorvanePro.metainfo.xml
for f in usr/bin/quorvane-pro usr/bin/quorvane-cli usr/lib/quorvane-pro/qv_image_encoder.so \
         usr/share/applications/quorvane-pro.desktop \
         usr/share/icons/hicolor/scalable/apps/quorvane-pro.svg usr/share/doc/quorvane-pro/LICENSE \
         usr/share/doc/quorvane-pro/copyright \
         usr/share/man/man1/quorvane-cli.1.gz usr/share/man/man1/quorvane-pro.1.gz \
         usr/share/bash-completion/completions/quorvane-cli "$metainfo"; do
  [[ -e "$root/root/$f" ]] || { echo "check_deb: $f missing from the package" >&2; exit 1; }
done
# The encoder module is no program: nothing but the programs in /usr/bin.
extra=$(cd "$root/root/usr/bin" && ls | grep -v -x -e quorvane-pro -e quorvane-cli || true)
[[ -z "$extra" ]] || { echo "check_deb: /usr/bin holds $extra" >&2; exit 1; }
head -n 1 "$root/root/usr/share/doc/quorvane-pro/copyright" |
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  { echo "check_deb: the copyright file is not machine-readable" >&2; exit 1; }
for page in quorvane-cli quorvane-pro; do
  # The page formats without a warning.
  warnings=$(gzip -dc "$root/root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [[ -z "$warnings" ]] || { echo "check_deb: $page.1: $warnings" >&2; exit 1; }
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/root/$metainfo" >/dev/null ||
    { appstreamcli validate --no-net "$root/root/$metainfo" >&2; exit 1; }
fi
version=$("$root/root/usr/bin/quorvane-cli" --version)
echo "$version" | head -n 1
grep -q "AGPL-3.0-or-later" <<<"$version" || { echo "check_deb: --version names no licence" >&2; exit 1; }
"$root/root/usr/bin/quorvane-cli" mask "$here/tests/data/samples/bilevel_1bit.bmp" \
  -o "$root/mask.png" ||
  { echo "check_deb: the unpacked quorvane-cli cannot write a mask" >&2; exit 1; }
echo "check_deb: $(basename "$deb") unpacks and runs"
