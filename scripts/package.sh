#!/usr/bin/env bash
# Builds the Debian package (build-release/velkari_*.deb) from the same optimised build as the run
# command, checks it with lintian, and checks the AppStream metadata it installs together with its
# desktop entry. The package installs under /usr whatever the build's own prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
bash scripts/install-deps.sh lintian dpkg-dev file appstream
build_release
rm -f build-release/velkari_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/velkari_*.deb)
echo "built $deb"
# Built on Qt's private API: the package must ask for the very Qt it was built with.
abi=$(dpkg-query -W -f='${Provides}' libqt6core6 | grep -o 'qt6-base-abi (= [^)]*)')
dpkg-deb -f "$deb" Depends | grep -qF "$abi" ||
  { echo "FAIL: the package's Depends lack $abi: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
echo "depends on $abi"
lintian --fail-on error "$deb"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --no-net "$tree"
